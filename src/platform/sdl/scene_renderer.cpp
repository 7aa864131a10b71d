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

#include "platform/core/assets.h"
#include "platform/core/diagnostics.h"
#include "platform/core/files.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/inspector.h"
#include "platform/render/picture_plan.h"
#include "platform/render/ui_layout.h"
#include "platform/sdl/browser_pictures.h"
#include "platform/sdl/media.h"
#include "platform/sdl/window.h"

namespace bw {

namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void SetColour(SDL_Texture* t, Color c) {
    // A texture whose colours are multiplied by their alpha fades its colours with its alpha.
    const float k = BrowserPictures::Premultiplied(t) ? std::clamp(c.a, 0.0f, 1.0f) : 1.0f;
    SDL_SetTextureColorMod(t, Channel(std::clamp(c.r, 0.0f, 1.0f) * k), Channel(std::clamp(c.g, 0.0f, 1.0f) * k),
                           Channel(std::clamp(c.b, 0.0f, 1.0f) * k));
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
    // Never handed to the decoder unchecked: one cut short can keep it reading for ever.
    int width = 0, height = 0;
    if (!ReadPngHeader(path, width, height, error)) return nullptr;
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
    SDL_LockSurface(s);
    BleedEdges(static_cast<Uint8*>(s->pixels), s->w, s->h, s->pitch);
    SDL_UnlockSurface(s);
    return s;
}

bool sdl::ReadPictureRgba(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    std::string why;
    if (!ReadPngHeader(path, width, height, why)) return false;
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
    enum State { kWaiting, kRunning, kDone };
    std::string path;
    State state = kWaiting;
    bool dropped = false;  // let go while being decoded: freed when done
    SDL_Surface* surface = nullptr;
    std::string error;
};

int PictureDecoder::DefaultThreads() {
#if defined(__EMSCRIPTEN__)
    return 0;  // the browser build has no threads
#else
    // Half the cores at most (the game's own frame and the sound keep theirs), and never more than 4.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::clamp(cores / 2, 1u, 4u));
#endif
}

PictureDecoder::PictureDecoder(int threads) {
#if !defined(__EMSCRIPTEN__)
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
#else
    (void)threads;
#endif
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& w : workers_) w.join();
    for (auto& j : jobs_)
        if (j->surface) SDL_FreeSurface(j->surface);
}

PictureDecoder::Job* PictureDecoder::Find(const std::string& path) const {
    for (auto& j : jobs_)
        if (j->path == path && !j->dropped) return j.get();
    return nullptr;
}

void PictureDecoder::Add(const std::vector<std::string>& paths) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (const std::string& p : paths) {
            if (Find(p)) continue;
            jobs_.push_back(std::make_unique<Job>());
            jobs_.back()->path = p;
        }
    }
    changed_.notify_all();
}

void PictureDecoder::Keep(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> guard(lock_);
    std::erase_if(jobs_, [&](const std::unique_ptr<Job>& j) {
        if (std::find(paths.begin(), paths.end(), j->path) != paths.end()) return false;
        if (j->state == Job::kRunning) {  // its worker frees it when done
            j->dropped = true;
            return false;
        }
        if (j->surface) SDL_FreeSurface(j->surface);
        return true;
    });
}

bool PictureDecoder::Has(const std::string& path) const {
    std::lock_guard<std::mutex> guard(lock_);
    return Find(path) != nullptr;
}

// Decodes `job` on this thread, with the lock let go meanwhile.
void PictureDecoder::Run(Job& job, std::unique_lock<std::mutex>& guard) {
    job.state = Job::kRunning;
    std::string path = job.path, error;
    guard.unlock();
    SDL_Surface* s = LoadPicture(path, error);
    guard.lock();
    job.surface = s;
    job.error = std::move(error);
    job.state = Job::kDone;
    if (job.dropped) {
        if (job.surface) SDL_FreeSurface(job.surface);
        std::erase_if(jobs_, [&](const std::unique_ptr<Job>& j) { return j.get() == &job; });
    }
    changed_.notify_all();
}

void PictureDecoder::Work() {
    // Decoding ahead gives way to the game's own frame when the machine is busy.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        Job* next = nullptr;
        changed_.wait(guard, [&] {
            if (stopping_) return true;
            for (auto& j : jobs_)
                if (j->state == Job::kWaiting) return (next = j.get()) != nullptr;
            return false;
        });
        if (stopping_) break;
        Run(*next, guard);
    }
    guard.unlock();
    SDL_TLSCleanup();  // SDL's own per-thread data (its error text) goes with the thread
}

SDL_Surface* PictureDecoder::Take(const std::string& path, std::string& error) {
    std::unique_lock<std::mutex> guard(lock_);
    Job* j = Find(path);
    if (!j) {
        error = "not among the pictures decoded ahead";
        return nullptr;
    }
    if (j->state == Job::kWaiting) Run(*j, guard);  // sooner here than behind the others
    changed_.wait(guard, [&] { return j->state == Job::kDone; });
    SDL_Surface* s = j->surface;
    error = j->error;
    std::erase_if(jobs_, [&](const std::unique_ptr<Job>& k) { return k.get() == j; });
    return s;
}

bool PictureDecoder::TakeDone(std::string& path, SDL_Surface*& surface, std::string& error) {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
        Job& j = **it;
        if (j.state != Job::kDone || j.dropped) continue;
        path = j.path;
        surface = j.surface;
        error = j.error;
        jobs_.erase(it);
        return true;
    }
    return false;
}

bool PictureDecoder::Step() {
    std::unique_lock<std::mutex> guard(lock_);
    for (auto& j : jobs_)
        if (j->state == Job::kWaiting) {
            Run(*j, guard);
            return true;
        }
    return false;
}

bool PictureDecoder::Idle() const {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& j : jobs_)
        if (j->state != Job::kDone) return false;
    return true;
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

// The first frame of a scene: what it and the scenes after it want is kept or
// asked for; the rest goes.
void SceneRenderer::EnterScene(Engine& engine, int scene) {
    scene_ = scene;
    enteredAt_ = frame_;
    wanted_ = ScenePictures(engine);  // what is in the scene now comes first
    for (std::string& p : plan_->Wanted(engine, scene))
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
    // The rest of a browser's content arriving: looked for each frame while a scene change waits.
    if (!notYet_.empty() && (wait || frame_ % 30 == 0 || (engine_ && engine_->WaitingScene() >= 0))) AskForArrived();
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
    if (engine.CurrentSceneIndex() != scene_) EnterScene(engine, engine.CurrentSceneIndex());
    // Nothing moves yet (the page shows its loading screen): much of the frame
    // may go to it, but not so much that a slow phone's page stops taking input.
    Ahead(false, 20, false);
    return ReadyFor(engine, scene_);
}

void SceneRenderer::FinishAhead(Engine& engine) {
    if (!ahead_) return;
    engine_ = &engine;
    if (engine.CurrentSceneIndex() != scene_) EnterScene(engine, engine.CurrentSceneIndex());
    Ahead(true);
}

void SceneRenderer::Draw(Engine& engine) {
    if (engine.CurrentSceneIndex() != scene_) {
        if (ahead_) EnterScene(engine, engine.CurrentSceneIndex());
        else if (decoder_) decoder_->Keep({});  // pictures decoded for a scene that has gone
        scene_ = engine.CurrentSceneIndex();
    }
    // Before any drawing is queued, so a texture made here never meets a half-sent frame.
    // A scene change held for its pictures gets more of the frame.
    engine_ = &engine;
    if (ahead_) Ahead(false, engine.WaitingScene() >= 0 && engine.WaitingScene() == holding_ ? 24 : 4);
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
            if (q.sprite && std::find(overlay_.begin(), overlay_.end(), q.sprite->path) == overlay_.end())
                overlay_.push_back(q.sprite->path);
            if (SDL_Texture* t = q.sprite ? Texture(q.sprite) : nullptr) {
                SetColour(t, q.color);
                SDL_FRect dst{q.x, q.y, q.w, q.h};
                int tw = 0, th = 0;
                bool whole = q.u0 == 0 && q.v0 == 0 && q.u1 == 1 && q.v1 == 1;
                if (!whole && SDL_QueryTexture(t, nullptr, nullptr, &tw, &th) == 0) {
                    auto at = [](float share, int size) { return static_cast<int>(std::lround(share * size)); };
                    SDL_Rect src{at(q.u0, tw), at(q.v0, th), std::max(1, at(q.u1, tw) - at(q.u0, tw)),
                                 std::max(1, at(q.v1, th) - at(q.v0, th))};
                    SDL_RenderCopyF(renderer_, t, &src, &dst);
                } else {
                    SDL_RenderCopyF(renderer_, t, nullptr, &dst);
                }
            } else if (!q.sprite) {
                FillRect(renderer_, q.x, q.y, q.w, q.h, q.color);
            }
        }
    }
    if (engine.inspectorOn()) DrawInspector(engine, false);
    if (!engine.contentProblems.empty()) DrawInspector(engine, true);
}

void SceneRenderer::DrawInspector(Engine& engine, bool problems) {
    InspectorPicture picture;
    if (problems) BuildProblems(engine, picture);
    else BuildInspector(engine, picture);
    std::vector<SDL_FPoint> points;
    for (const OverlayLine& line : picture.lines) {
        points.clear();
        for (Vec2 p : line.points) points.push_back({p.x, p.y});
        DrawLines(renderer_, points, line.color);
    }
    for (const OverlayBox& b : picture.boxes) FillRect(renderer_, b.x, b.y, b.w, b.h, b.color);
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
