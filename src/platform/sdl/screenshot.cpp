// Screenshots: the scene renderer drawing into a surface of the engine's
// screen size, written out as a PNG.
#include <map>
#include <memory>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/files.h"
#include "platform/engine.h"
#include "platform/sdl/media.h"
#include "platform/sdl/picture_decoder.h"
#include "platform/sdl/scene_renderer.h"

namespace bw {

namespace {

// A software renderer over a surface of the engine's screen size, kept per
// engine so a run of many shots decodes each picture once.
struct ShotTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    ~ShotTarget() {
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

struct ShotEntry {
    std::unique_ptr<ShotTarget> target;
    bool hooked = false;  // the engine lets go of it when it shuts down
};

// A PNG made in memory (SDL_image writes through these), so the file is written
// whole, aside and renamed, with every failure seen (core/files.h).
size_t PutBytes(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
}
Sint64 BytesSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size()); }
Sint64 BytesSeek(SDL_RWops* rw, Sint64, int) { return BytesSize(rw); }
int BytesClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

std::map<const Engine*, ShotEntry>& ShotTargets() {
    static std::map<const Engine*, ShotEntry> targets;
    return targets;
}

}  // namespace

bool sdl::WriteScreenshot(Engine& engine, const std::string& path, std::string& error) {
    ShotEntry& entry = ShotTargets()[&engine];
    if (!entry.hooked) {
        entry.hooked = true;
        const Engine* key = &engine;
        engine.onShutdown.push_back([key] { ShotTargets().erase(key); });
    }
    auto& slot = entry.target;
    const int w = engine.screenWidth(), h = engine.screenHeight();
    if (slot && (slot->surface->w != w || slot->surface->h != h)) slot.reset();
    if (!slot) {
        auto t = std::make_unique<ShotTarget>();
        t->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (t->surface) t->renderer = SDL_CreateSoftwareRenderer(t->surface);
        if (!t->renderer) {
            error = std::string("cannot make a drawing surface: ") + SDL_GetError();
            return false;
        }
        t->scene = std::make_unique<SceneRenderer>(t->renderer, false);
        // A first shot decodes the scene's pictures side by side, as a window does.
        auto decoder = std::make_unique<PictureDecoder>(PictureDecoder::DefaultThreads());
        decoder->Add(ScenePictures(engine));
        t->scene->UseDecoded(std::move(decoder));
        slot = std::move(t);
    }
    slot->scene->Draw(engine);
    SDL_RenderFlush(slot->renderer);
    std::string png;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        error = std::string("cannot make the picture: ") + SDL_GetError();
        return false;
    }
    rw->write = PutBytes;
    rw->size = BytesSize;
    rw->seek = BytesSeek;
    rw->close = BytesClose;
    rw->hidden.unknown.data1 = &png;
    if (IMG_SavePNG_RW(slot->surface, rw, 1) != 0) {
        error = std::string("cannot make the picture: ") + IMG_GetError();
        return false;
    }
    std::string why;
    if (!WriteFile(path, png, &why)) {
        error = "cannot write " + path + " (" + why + ")";
        return false;
    }
    return true;
}

}  // namespace bw
