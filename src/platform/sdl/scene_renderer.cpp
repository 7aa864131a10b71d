#include "platform/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/ui_layout.h"
#include "platform/sdl/media.h"
#include "platform/sdl/window.h"

namespace bw {

namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void SetColour(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, Channel(c.r), Channel(c.g), Channel(c.b));
    SDL_SetTextureAlphaMod(t, Channel(c.a));
}

void Blit(SDL_Renderer* r, SDL_Texture* t, const Placement& p, Color c, float screenW, float screenH) {
    if (p.width <= 0 || p.height <= 0 || c.a <= 0) return;
    float px = p.pivot.x * p.width, py = (1 - p.pivot.y) * p.height;  // pivot from the top-left corner
    if (p.flipX) px = p.width - px;
    if (p.flipY) py = p.height - py;
    // Off-screen pictures cost nothing: test a circle around the pivot that holds any rotation.
    float reach = std::max(px, p.width - px) + std::max(py, p.height - py);
    if (p.anchor.x + reach < 0 || p.anchor.y + reach < 0 || p.anchor.x - reach > screenW ||
        p.anchor.y - reach > screenH)
        return;
    SDL_FRect dst{p.anchor.x - px, p.anchor.y - py, p.width, p.height};
    SDL_FPoint centre{px, py};
    int flip = (p.flipX ? SDL_FLIP_HORIZONTAL : 0) | (p.flipY ? SDL_FLIP_VERTICAL : 0);
    SetColour(t, c);
    // SDL turns clockwise on a screen whose y points down; the world turns counter-clockwise.
    SDL_RenderCopyExF(r, t, nullptr, &dst, -p.rotation, &centre, static_cast<SDL_RendererFlip>(flip));
}

// A polyline through screen points, one pixel wide.
void DrawLines(SDL_Renderer* r, const std::vector<SDL_FPoint>& points, Color c) {
    if (points.size() < 2 || c.a <= 0) return;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
    SDL_RenderDrawLinesF(r, points.data(), static_cast<int>(points.size()));
}

void FillRect(SDL_Renderer* r, float x, float y, float w, float h, Color c) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
    SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(r, &rect);
}

}  // namespace

SDL_Surface* LoadPicture(const std::string& path, std::string& error) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        error = IMG_GetError();
        return nullptr;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        error = SDL_GetError();
        return nullptr;
    }
    // Bleed colour into the invisible pixels next to visible ones (two pixels deep:
    // enough for any bilinear sample that reaches over an edge).
    SDL_LockSurface(s);
    auto* px = static_cast<Uint8*>(s->pixels);
    const int w = s->w, h = s->h, pitch = s->pitch;
    std::vector<Uint8> known(static_cast<size_t>(w) * static_cast<size_t>(h));
    bool anyHidden = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool visible = px[y * pitch + x * 4 + 3] != 0;
            known[static_cast<size_t>(y * w + x)] = visible;
            anyHidden = anyHidden || !visible;
        }
    for (int pass = 0; pass < 2 && anyHidden; ++pass) {
        std::vector<Uint8> next = known;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (known[static_cast<size_t>(y * w + x)]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[static_cast<size_t>(ny * w + nx)]) continue;
                        const Uint8* q = px + ny * pitch + nx * 4;
                        sum[0] += q[0], sum[1] += q[1], sum[2] += q[2];
                        ++n;
                    }
                if (!n) continue;
                Uint8* p = px + y * pitch + x * 4;
                for (int c = 0; c < 3; ++c) p[c] = static_cast<Uint8>(sum[c] / n);
                next[static_cast<size_t>(y * w + x)] = 1;
            }
        known.swap(next);
    }
    SDL_UnlockSurface(s);
    return s;
}

bool sdl::ReadPictureRgba(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    width = s->w;
    height = s->h;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    SDL_LockSurface(s);
    for (int y = 0; y < height; ++y)
        std::copy_n(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch, width * 4,
                    rgba.begin() + static_cast<long>(y) * width * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

// ---- pictures decoded ahead -------------------------------------------------

struct PictureDecoder::Job {
    std::string path;
    SDL_Surface* surface = nullptr;
    std::string error;
    bool done = false;
    std::mutex lock;
    std::condition_variable ready;
};

PictureDecoder::PictureDecoder(std::vector<std::string> paths) {
    for (auto& p : paths) {
        jobs_.push_back(std::make_unique<Job>());
        jobs_.back()->path = std::move(p);
    }
#if !defined(__EMSCRIPTEN__)  // a browser build without threads decodes each when it is taken
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    size_t count = std::min<size_t>({jobs_.size(), static_cast<size_t>(cores), 4});
    for (size_t i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
#endif
}

PictureDecoder::~PictureDecoder() {
    next_ = jobs_.size();  // nothing new is started
    for (auto& w : workers_) w.join();
    for (auto& j : jobs_)
        if (j->surface) SDL_FreeSurface(j->surface);
}

void PictureDecoder::Work() {
    for (size_t i = next_++; i < jobs_.size(); i = next_++) {
        Job& j = *jobs_[i];
        std::string error;
        SDL_Surface* s = LoadPicture(j.path, error);
        std::lock_guard<std::mutex> guard(j.lock);
        j.surface = s;
        j.error = std::move(error);
        j.done = true;
        j.ready.notify_all();
    }
    SDL_TLSCleanup();  // SDL's own per-thread data (its error text) goes with the thread
}

bool PictureDecoder::Has(const std::string& path) const {
    for (auto& j : jobs_)
        if (j->path == path) return true;
    return false;
}

SDL_Surface* PictureDecoder::Take(const std::string& path, std::string& error) {
    for (auto& j : jobs_) {
        if (j->path != path) continue;
        std::unique_lock<std::mutex> guard(j->lock);
        if (workers_.empty() && !j->done) {
            j->surface = LoadPicture(j->path, j->error);
            j->done = true;
        }
        j->ready.wait(guard, [&] { return j->done; });
        SDL_Surface* s = j->surface;
        j->surface = nullptr;
        error = j->error;
        return s;
    }
    error = "not among the pictures decoded ahead";
    return nullptr;
}

std::vector<std::string> ScenePictures(const Engine& engine) {
    std::vector<std::string> paths;
    auto add = [&](const SpriteAsset* a) {
        if (a && std::find(paths.begin(), paths.end(), a->path) == paths.end()) paths.push_back(a->path);
    };
    for (const GameObject* o : engine.Objects())
        for (auto& c : o->components()) add(c->picture());
    return paths;
}

// ---- the scene renderer -------------------------------------------------------

void SceneRenderer::UseDecoded(std::unique_ptr<PictureDecoder> decoder, int scene) {
    decoded_ = std::move(decoder);
    decodedScene_ = scene;
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
}

SceneRenderer::~SceneRenderer() {
    for (auto& [path, t] : textures_)
        if (t) SDL_DestroyTexture(t);
}

SDL_Texture* SceneRenderer::Texture(const SpriteAsset* asset) {
    if (!asset) return nullptr;
    auto it = textures_.find(asset->path);
    if (it != textures_.end()) return it->second;
    std::string error;
    SDL_Texture* t = nullptr;
    SDL_Surface* s = decoded_ && decoded_->Has(asset->path) ? decoded_->Take(asset->path, error)
                                                           : LoadPicture(asset->path, error);
    if (s) {
        t = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (!t) error = SDL_GetError();
    }
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    } else {
        std::fprintf(stderr, "ballworks: cannot draw %s: %s\n", asset->path.c_str(), error.c_str());
    }
    textures_[asset->path] = t;  // a broken picture is reported once
    return t;
}

void SceneRenderer::Draw(Engine& engine) {
    if (decoded_ && engine.CurrentSceneIndex() != decodedScene_) decoded_.reset();
    const float screenW = static_cast<float>(engine.screenWidth());
    const float screenH = static_cast<float>(engine.screenHeight());
    Camera* camera = engine.mainCamera();
    Color bg = camera ? camera->background : Color{0, 0, 0, 1};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
    SDL_RenderClear(renderer_);

    // Every drawable component says what it shows; the order on the screen is decided here.
    std::vector<GameObject*> objects = engine.Objects();
    DrawList list(camera, screenW, screenH);
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = objects[i];
        if (!o->activeInScene()) continue;
        list.SetSceneIndex(i);
        for (auto& c : o->components())
            if (c->enabled()) c->Draw(list);
    }

    const SpriteAsset* lastAsset = nullptr;  // runs of one picture (particles) look their texture up once
    SDL_Texture* lastTexture = nullptr;
    auto put = [&](const DrawQuad& q) {
        if (q.sprite != lastAsset) {
            lastAsset = q.sprite;
            lastTexture = q.sprite ? Texture(q.sprite) : nullptr;
        }
        if (lastTexture) Blit(renderer_, lastTexture, q.place, q.color, screenW, screenH);
        else if (q.fill) FillRect(renderer_, q.fillX, q.fillY, q.fillW, q.fillH, q.color);
    };

    if (camera) {
        auto& world = list.world();
        std::stable_sort(world.begin(), world.end(), [](const DrawList::WorldItem& a, const DrawList::WorldItem& b) {
            if (a.order != b.order) return a.order < b.order;
            if (a.depth != b.depth) return a.depth > b.depth;  // farther first, so nearer lands on top
            return a.sceneIndex < b.sceneIndex;
        });
        std::vector<SDL_FPoint> linePoints;
        for (const DrawList::WorldItem& item : world) {
            if (!item.isLine) {
                put(item.quad);
                continue;
            }
            linePoints.clear();
            for (Vec2 p : item.line.points) linePoints.push_back({p.x, p.y});
            DrawLines(renderer_, linePoints, item.line.color);
        }
    }

    auto& ui = list.ui();
    std::stable_sort(ui.begin(), ui.end(), [](const DrawList::UiItem& a, const DrawList::UiItem& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.sceneIndex < b.sceneIndex;
    });
    for (const DrawList::UiItem& item : ui) put(item.quad);

    if (AdClient* ads = engine.ads()) {
        std::vector<OverlayQuad> quads;
        ads->Overlay(screenW, screenH, quads);
        for (const OverlayQuad& q : quads) {
            if (SDL_Texture* t = q.sprite ? Texture(q.sprite) : nullptr) {
                SetColour(t, q.color);
                SDL_FRect dst{q.x, q.y, q.w, q.h};
                SDL_RenderCopyF(renderer_, t, nullptr, &dst);
            } else if (!q.sprite) {
                FillRect(renderer_, q.x, q.y, q.w, q.h, q.color);
            }
        }
    }
}

// ---- screenshots ------------------------------------------------------------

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
        t->scene = std::make_unique<SceneRenderer>(t->renderer);
        // A first shot decodes the scene's pictures side by side, as a window does.
        t->scene->UseDecoded(std::make_unique<PictureDecoder>(ScenePictures(engine)), engine.CurrentSceneIndex());
        slot = std::move(t);
    }
    slot->scene->Draw(engine);
    SDL_RenderFlush(slot->renderer);
    if (IMG_SavePNG(slot->surface, path.c_str()) != 0) {
        error = std::string("cannot write the picture: ") + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace bw
