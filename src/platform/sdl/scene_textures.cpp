// The scene renderer's textures: which pictures are textures now, made from
// what the decoders hand over, a share of the work each frame, and let go when
// no scene near needs them (scene_renderer.h).
#include "platform/sdl/scene_renderer.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <SDL.h>

#include "platform/core/assets.h"
#include "platform/core/diagnostics.h"
#include "platform/engine.h"
#include "platform/render/picture_plan.h"
#include "platform/sdl/browser_pictures.h"
#include "platform/sdl/picture_decoder.h"

namespace bw {

std::vector<std::string> ScenePictures(const Engine& engine) {
    std::vector<std::string> paths;
    auto add = [&](const SpriteAsset* a) {
        if (a && std::find(paths.begin(), paths.end(), a->path) == paths.end()) paths.push_back(a->path);
    };
    for (const GameObject* o : engine.Objects())
        for (auto& c : o->components()) add(c->picture());
    return paths;
}

#if !defined(__EMSCRIPTEN__)
// A native build decodes on worker threads: it never makes these.
struct BrowserPictures::Job {};
BrowserPictures::BrowserPictures(SDL_Renderer* renderer) : renderer_(renderer) {}
BrowserPictures::~BrowserPictures() = default;
bool BrowserPictures::Available() { return false; }
bool BrowserPictures::Premultiplied(SDL_Texture*) { return false; }
void BrowserPictures::StartEarly(const std::string&) {}
void BrowserPictures::Add(const std::vector<std::string>&) {}
void BrowserPictures::Keep(const std::vector<std::string>&) {}
bool BrowserPictures::Has(const std::string&) const { return false; }
void BrowserPictures::Prefer(const std::vector<std::string>&) {}
void BrowserPictures::Drop(const std::string&) {}
void BrowserPictures::Work(double, std::vector<Finished>&) {}
#endif

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, bool ahead)
    : renderer_(renderer), ahead_(ahead), plan_(std::make_unique<PicturePlan>()) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
#if defined(__EMSCRIPTEN__)
    if (ahead_ && BrowserPictures::Available()) browser_ = std::make_unique<BrowserPictures>(renderer_);
#endif
}

SceneRenderer::~SceneRenderer() {
    decoder_.reset();
    browser_.reset();
    for (auto& [path, t] : textures_)
        if (t) SDL_DestroyTexture(t);
}

void SceneRenderer::UseDecoded(std::unique_ptr<PictureDecoder> decoder) {
    decoder_ = std::move(decoder);
    // Decoding here, without threads, would hold up the first frame; the first
    // scene asks for its pictures first (EnterScene).
    if (browser_ && decoder_ && !decoder_->threaded()) decoder_->Keep({});
}

bool SceneRenderer::HasTexture(const std::string& path) const {
    auto it = textures_.find(path);
    return it != textures_.end() && it->second;
}

SDL_Texture* SceneRenderer::Make(const std::string& path, SDL_Surface* s, const std::string& why) {
    std::string error = why;
    SDL_Texture* t = nullptr;
    if (s) {
        t = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (!t) error = SDL_GetError();
    }
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    } else {
        diag::Warningf("ballworks: cannot draw %s: %s", path.c_str(), error.c_str());
    }
    textures_[path] = t;  // a broken picture is reported once
    return t;
}

SDL_Texture* SceneRenderer::Texture(const SpriteAsset* asset) {
    if (!asset) return nullptr;
    auto it = textures_.find(asset->path);
    if (it != textures_.end()) return it->second;
    std::string error;
    if (decoder_ && decoder_->Has(asset->path)) {
        SDL_Surface* s = decoder_->Take(asset->path, error);
        return Make(asset->path, s, error);
    }
    if (!PictureArrived(asset->path)) return nullptr;  // on its way: drawn once it is here
    if (browser_ && browser_->Has(asset->path)) return nullptr;  // being made ready: drawn once it is
    SDL_Surface* s = LoadPicture(asset->path, error);
    return Make(asset->path, s, error);
}

// The first frame of a scene.
void SceneRenderer::EnterScene(Engine& engine, int scene) {
    scene_ = scene;
    enteredAt_ = frame_;
    // A window's first frame draws only what is in its scene, decoded on the
    // worker threads while the window opened: the scenes that can follow are
    // planned from the next frame on, so reading their files never holds up
    // the first picture.
    planLater_ = frame_ == 0 && decoder_ && decoder_->threaded() && !browser_;
    Plan(engine);
}

// What the scene playing and those that can follow want is kept or asked for; the rest goes.
void SceneRenderer::Plan(Engine& engine) {
    wanted_ = ScenePictures(engine);  // what is in the scene now comes first
    if (!planLater_)
        for (std::string& p : plan_->Wanted(engine, scene_))
            if (std::find(wanted_.begin(), wanted_.end(), p) == wanted_.end()) wanted_.push_back(std::move(p));
    auto wanted = [&](const std::string& p) {
        return std::find(wanted_.begin(), wanted_.end(), p) != wanted_.end() ||
               std::find(overlay_.begin(), overlay_.end(), p) != overlay_.end();
    };
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second && !wanted(it->first)) {
            SDL_DestroyTexture(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    if (!decoder_) decoder_ = std::make_unique<PictureDecoder>(PictureDecoder::DefaultThreads());
    decoder_->Keep(wanted_);
    if (browser_) browser_->Keep(wanted_);
    notYet_.clear();
    for (const std::string& p : wanted_)
        if (!textures_.count(p) && !decoder_->Has(p) && !(browser_ && browser_->Has(p))) notYet_.push_back(p);
    AskForArrived();
}

// The plan a first frame left for later, made now.
void SceneRenderer::PlanIfLater(Engine& engine) {
    if (!planLater_) return;
    planLater_ = false;
    Plan(engine);
}

// Asks for the wanted pictures whose files are here now.
void SceneRenderer::AskForArrived() {
    std::vector<std::string> here;
    std::erase_if(notYet_, [&](const std::string& p) {
        if (!PictureArrived(p)) return false;
        here.push_back(p);
        return true;
    });
    if (here.empty()) return;
    if (browser_) browser_->Add(here);
    else decoder_->Add(here);
}

void SceneRenderer::Ahead(bool wait, double budgetMs, bool readPlans) {
    ++frame_;
    // The plans of the scenes two changes away, one a frame, so a change never
    // reads one; not in a scene's first half second either, which has enough to
    // do building it and drawing it for the first time.
    constexpr long kSettleFrames = 30;
    if (!wait && readPlans && frame_ > 1 && frame_ - enteredAt_ > kSettleFrames && plan_->ReadAhead(*engine_, scene_))
        return;
    // The rest of a browser's content arriving: looked for each frame while a
    // scene change waits, and soon after a package of it has come (looked at
    // every tenth frame), so the next scene's pictures are made ready while
    // this one plays.
    bool came = false;
    if (!notYet_.empty() && engine_ && frame_ % 10 == 0) {
        const size_t left = engine_->assets().FilesOnTheirWay();
        came = left != onTheirWay_;
        onTheirWay_ = left;
    }
    if (!notYet_.empty() && (wait || came || frame_ % 30 == 0 || (engine_ && engine_->WaitingScene() >= 0)))
        AskForArrived();
    if (browser_ && !wait) {
        std::vector<BrowserPictures::Finished> done;
        browser_->Work(budgetMs, done);
        for (auto& f : done) {
            if (!f.texture) {
                // The game's own decoder may read what the browser's cannot, at a
                // cost to the frames: said, so it is not missed.
                diag::Warningf("ballworks: the browser cannot make %s ready (%s); the game decodes it itself",
                             f.path.c_str(), f.error.c_str());
                decoder_->Add({f.path});
            } else if (textures_.count(f.path)) {
                SDL_DestroyTexture(f.texture);
            } else {
                textures_[f.path] = f.texture;  // blended and scaled as the browser's pictures are
            }
        }
        if (!browser_->Idle()) return;
    }
    // Uploads take the drawing thread too: a few milliseconds' worth a frame.
    const Uint64 start = SDL_GetPerformanceCounter();
    const auto budget = static_cast<Uint64>(static_cast<double>(SDL_GetPerformanceFrequency()) * budgetMs / 1000.0);
    bool uploaded = false;
    for (;;) {
        std::string path, error;
        SDL_Surface* s = nullptr;
        if (!decoder_->TakeDone(path, s, error)) {
            if (!wait || decoder_->Idle()) break;
            if (!decoder_->threaded()) decoder_->Step();
            else SDL_Delay(1);
            continue;
        }
        if (textures_.count(path)) {
            if (s) SDL_FreeSurface(s);
        } else {
            Make(path, s, error);
        }
        uploaded = true;
        if (!wait && SDL_GetPerformanceCounter() - start > budget) break;
    }
    // Without threads, one picture is decoded here in a frame that uploaded none.
    if (!wait && !uploaded && !decoder_->threaded()) decoder_->Step();
}

bool SceneRenderer::ReadyFor(Engine& engine, int index) {
    constexpr Uint32 kLongestHoldMs = 1200;
    if (!ahead_ || index < 0) return true;
    if (holding_ != index) {
        holding_ = index;
        holdingSince_ = static_cast<long>(SDL_GetTicks());
        if (decoder_ && !notYet_.empty()) AskForArrived();  // its files may have come just now
        const auto& pictures = plan_->ScenePictures(engine, index);
        std::vector<std::string> missing;
        for (const std::string& p : pictures)
            if (!textures_.count(p)) missing.push_back(p);
        if (browser_) browser_->Prefer(missing);
    }
    bool ready = true;
    for (const std::string& p : plan_->ScenePictures(engine, index))
        if (!textures_.count(p) && PictureArrived(p) &&
            ((decoder_ && decoder_->Has(p)) || (browser_ && browser_->Has(p)))) {
            ready = false;
            break;
        }
    if (ready || static_cast<long>(SDL_GetTicks()) - holdingSince_ > static_cast<long>(kLongestHoldMs)) {
        holding_ = -1;
        return true;
    }
    return false;
}

bool SceneRenderer::FirstSceneReady(Engine& engine) {
    if (!ahead_) return true;
    engine_ = &engine;
    // The scene's pictures are asked for in one frame and made ready from the
    // next: on a slow phone each is a long step.
    if (engine.CurrentSceneIndex() != scene_) {
        EnterScene(engine, engine.CurrentSceneIndex());
        return false;
    }
    // Nothing moves yet (the page shows its loading screen): much of the frame
    // may go to it, but not so much that a slow phone's page stops taking input.
    Ahead(false, 20, false);
    return ReadyFor(engine, scene_);
}

void SceneRenderer::FinishAhead(Engine& engine) {
    if (!ahead_) return;
    engine_ = &engine;
    if (engine.CurrentSceneIndex() != scene_) EnterScene(engine, engine.CurrentSceneIndex());
    PlanIfLater(engine);
    Ahead(true);
}

}  // namespace bw
