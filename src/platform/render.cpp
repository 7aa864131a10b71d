/*
 * Decodes pictures and draws the engine's world, its UI and the ad overlay through SDL, to a
 * window or to a PNG file. Worker threads can decode surfaces ahead; SceneRenderer takes those or
 * loads its own, and keeps the resulting textures by path. Each Draw gathers the visible
 * components, sorts them and paints from back to front. Screenshots run the same Draw on a
 * software renderer kept per engine. A decoded surface belongs to whoever receives it, and must be
 * freed once its texture is made.
 */
#include "render.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "components.h"
#include "engine.h"
#include "media.h"
#include "ui.h"
#include "window.h"

namespace bw {

namespace {

// Clamping first keeps a colour outside 0 to 1 from wrapping round in the byte. Halves round up:
// 0.5 gives 127.5, stored as 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color Mix(Color a, Color b, float k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

// The product of the scales from the object up through its parents.
Vec2 WorldScale(const GameObject& o) {
    // Signs multiply as well, so two mirrored levels cancel out. The parents' rotation plays no
    // part.
    Vec2 s = o.localScale;
    for (const GameObject* p = o.parent(); p; p = p->parent()) s = {s.x * p->localScale.x, s.y * p->localScale.y};
    return s;
}

// Something of the world to draw, with the keys that order it.
struct WorldItem {
    int order;
    float depth;
    size_t sceneIndex;
    // Draw sets just one of `sprite`, `emitter` and `line` and picks the drawing path by which is
    // not null. The pointers are borrowed from components and serve for one Draw only.
    const SpriteRenderer* sprite;
    const ParticleEmitter* emitter;
    const LineRenderer* line = nullptr;
};

struct UiItem {
    int order;
    size_t sceneIndex;
    const UiImage* image;
    bool pressed;
};

// A picture placed on the screen: `anchor` (pixels) is where its pivot lands.
struct Placement {
    Vec2 anchor;
    float width = 0, height = 0;  // pixels, before flips
    Vec2 pivot{0.5f, 0.5f};       // normalised, (0,0) bottom-left
    float rotation = 0;           // degrees counter-clockwise
    bool flipX = false, flipY = false;
};

void SetColour(SDL_Texture* t, Color c) {
    // The tint stays on the texture, and textures are shared by path, so it has to be set again
    // before each copy or the last user's colour would show.
    SDL_SetTextureColorMod(t, Channel(c.r), Channel(c.g), Channel(c.b));
    SDL_SetTextureAlphaMod(t, Channel(c.a));
}

void Blit(SDL_Renderer* r, SDL_Texture* t, const Placement& p, Color c, float screenW, float screenH) {
    if (p.width <= 0 || p.height <= 0 || c.a <= 0) return;
    // For a 100 by 50 picture with pivot (0.25, 0), px is 25 and py is 50, the bottom edge. SDL
    // mirrors a picture inside its rectangle, so a flip must mirror the pivot too: flipX makes px
    // 75.
    float px = p.pivot.x * p.width, py = (1 - p.pivot.y) * p.height;  // pivot from the top-left corner
    if (p.flipX) px = p.width - px;
    if (p.flipY) py = p.height - py;
    // Off-screen pictures cost nothing: test a circle around the pivot that holds any rotation.
    float reach = std::max(px, p.width - px) + std::max(py, p.height - py);
    if (p.anchor.x + reach < 0 || p.anchor.y + reach < 0 || p.anchor.x - reach > screenW ||
        p.anchor.y - reach > screenH)
        return;
    SDL_FRect dst{p.anchor.x - px, p.anchor.y - py, p.width, p.height};
    // SDL measures the centre of rotation from the rectangle's own top-left corner, which is why
    // the pivot is given here and not the anchor.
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

// Returns a surface the caller must free, or null with `error` filled in. It works on local data
// and its arguments only, since the decoder's threads run it at the same time for different
// pictures.
SDL_Surface* LoadPicture(const std::string& path, std::string& error) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        error = IMG_GetError();
        return nullptr;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A whatever the machine's byte order, so the
    // code below can take byte 3 of a pixel as its alpha.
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
    // Holds 1 for each pixel whose colour may be used as a source: at first the visible ones,
    // later also those filled by a pass.
    std::vector<Uint8> known(static_cast<size_t>(w) * static_cast<size_t>(h));
    bool anyHidden = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool visible = px[y * pitch + x * 4 + 3] != 0;
            known[static_cast<size_t>(y * w + x)] = visible;
            anyHidden = anyHidden || !visible;
        }
    for (int pass = 0; pass < 2 && anyHidden; ++pass) {
        // New marks go into a copy, so a pixel filled in this pass is no source until the next.
        // Otherwise colour would run on along the scan direction, right and down, well past one
        // pixel a pass.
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
                // Averages the known neighbours, up to eight of them: reds of 200 and 101 give
                // 150. Alpha is left at 0, so the pixel stays invisible.
                for (int c = 0; c < 3; ++c) p[c] = static_cast<Uint8>(sum[c] / n);
                next[static_cast<size_t>(y * w + x)] = 1;
            }
        known.swap(next);
    }
    SDL_UnlockSurface(s);
    return s;
}

// Gives the colours without the bleeding that LoadPicture does. On failure the output arguments
// are left untouched.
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
    // Rows are copied one by one because a surface's pitch may exceed width * 4, while the output
    // is packed without gaps.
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
    // Owned by the job until Take hands it over and clears the pointer; the destructor frees what
    // was never taken.
    SDL_Surface* surface = nullptr;
    std::string error;
    // Set after a failed decode too, with a null surface and the error text, so that a waiting
    // Take always wakes.
    bool done = false;
    std::mutex lock;
    std::condition_variable ready;
};

PictureDecoder::PictureDecoder(std::vector<std::string> paths) {
    for (auto& p : paths) {
        // All jobs are in place before the first thread starts, so the list does not change while
        // workers read it. Each job is held by pointer because a mutex cannot be moved when the
        // vector grows.
        jobs_.push_back(std::make_unique<Job>());
        jobs_.back()->path = std::move(p);
    }
#if !defined(__EMSCRIPTEN__)  // a browser build without threads decodes each when it is taken
    // hardware_concurrency may return 0 when the count is unknown. With 8 cores, ten pictures get
    // 4 workers and two pictures get 2.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    size_t count = std::min<size_t>({jobs_.size(), static_cast<size_t>(cores), 4});
    for (size_t i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
#endif
}

PictureDecoder::~PictureDecoder() {
    // A worker finishes the picture it is on, then finds its next index past the end and leaves.
    // The joins must come before the surfaces are freed, as a worker may still be storing one.
    next_ = jobs_.size();  // nothing new is started
    for (auto& w : workers_) w.join();
    for (auto& j : jobs_)
        if (j->surface) SDL_FreeSurface(j->surface);
}

void PictureDecoder::Work() {
    for (size_t i = next_++; i < jobs_.size(); i = next_++) {
        Job& j = *jobs_[i];
        std::string error;
        // Decoding is done before the lock is taken, so a worker holds the lock only while it
        // stores the result.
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

// Blocks until the picture is decoded, then passes the surface to the caller. It can be taken only
// once: a second call for the same path returns null.
SDL_Surface* PictureDecoder::Take(const std::string& path, std::string& error) {
    for (auto& j : jobs_) {
        if (j->path != path) continue;
        std::unique_lock<std::mutex> guard(j->lock);
        // With no workers the decoding happens right here, and the wait below returns at once
        // because `done` is already set.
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

// Lists each path once, in scene order. Inactive objects and disabled components are included, so
// pictures that appear later in the scene can be decoded ahead as well.
std::vector<std::string> ScenePictures(const Engine& engine) {
    std::vector<std::string> paths;
    auto add = [&](const SpriteAsset* a) {
        if (a && std::find(paths.begin(), paths.end(), a->path) == paths.end()) paths.push_back(a->path);
    };
    for (const GameObject* o : engine.Objects())
        for (auto& c : o->components()) {
            if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get())) add(s->sprite.asset);
            else if (auto* u = dynamic_cast<const UiImage*>(c.get())) add(u->sprite.asset);
            else if (auto* e = dynamic_cast<const ParticleEmitter*>(c.get())) add(e->sprite.asset);
        }
    return paths;
}

// ---- the scene renderer -------------------------------------------------------

void SceneRenderer::UseDecoded(std::unique_ptr<PictureDecoder> decoder, int scene) {
    decoded_ = std::move(decoder);
    decodedScene_ = scene;
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    // SDL reads this hint when a texture is created, so it is set before any texture is made here.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
}

SceneRenderer::~SceneRenderer() {
    for (auto& [path, t] : textures_)
        if (t) SDL_DestroyTexture(t);
}

SDL_Texture* SceneRenderer::Texture(const SpriteAsset* asset) {
    if (!asset) return nullptr;
    auto it = textures_.find(asset->path);
    // The entry may be null, which marks a picture that failed earlier; it is not tried again.
    if (it != textures_.end()) return it->second;
    std::string error;
    SDL_Texture* t = nullptr;
    SDL_Surface* s = decoded_ && decoded_->Has(asset->path) ? decoded_->Take(asset->path, error)
                                                           : LoadPicture(asset->path, error);
    if (s) {
        t = SDL_CreateTextureFromSurface(renderer_, s);
        // The texture has its own copy of the pixels, so the surface is freed at once, whether or
        // not the texture could be made.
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
    // The decoder was filled for one scene. Dropping it frees the pictures nobody took, but waits
    // for any that are being decoded at that moment.
    if (decoded_ && engine.CurrentSceneIndex() != decodedScene_) decoded_.reset();
    const float screenW = static_cast<float>(engine.screenWidth());
    const float screenH = static_cast<float>(engine.screenHeight());
    Camera* camera = engine.mainCamera();
    Color bg = camera ? camera->background : Color{0, 0, 0, 1};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
    SDL_RenderClear(renderer_);

    std::vector<GameObject*> objects = engine.Objects();
    std::vector<WorldItem> world;
    std::vector<UiItem> ui;
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = objects[i];
        if (!o->activeInScene()) continue;
        for (auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get())) {
                // Sprites that test false are left out here, and the drawing loop relies on that
                // when it dereferences the asset.
                if (s->sprite) world.push_back({s->order, o->position().z, i, s, nullptr});
            } else if (auto* l = dynamic_cast<const LineRenderer*>(c.get())) {
                world.push_back({l->order, o->position().z, i, nullptr, nullptr, l});
            } else if (auto* e = dynamic_cast<const ParticleEmitter*>(c.get())) {
                if (e->liveParticles() > 0) world.push_back({e->order, o->position().z, i, nullptr, e});
            } else if (auto* u = dynamic_cast<const UiImage*>(c.get())) {
                auto* b = o->Get<UiButton>();
                // The pressed look needs an enabled button on the same object as the image.
                ui.push_back({u->order, i, u, b && b->enabled() && b->pressed});
            }
        }
    }

    // Without a camera there is no mapping to the screen, so the world is skipped, while the UI
    // and the ads are still drawn.
    if (camera) {
        // A higher order wins over depth: order 1 at depth 9 covers order 0 at depth 2. Several
        // components of one object can tie on all three keys, and the stable sort then keeps their
        // component order.
        std::stable_sort(world.begin(), world.end(), [](const WorldItem& a, const WorldItem& b) {
            if (a.order != b.order) return a.order < b.order;
            if (a.depth != b.depth) return a.depth > b.depth;  // farther first, so nearer lands on top
            return a.sceneIndex < b.sceneIndex;
        });
        const float ppu = camera->PixelsPerUnit();
        std::vector<SDL_FPoint> linePoints;
        for (const WorldItem& item : world) {
            if (item.line) {
                const GameObject& o = item.line->gameObject();
                linePoints.clear();
                for (Vec2 p : item.line->points) {
                    // Points are in the object's own space and go through its transform to the
                    // world, then through the camera to the screen.
                    Vec3 at = camera->WorldToScreenPoint(o.TransformPoint({p.x, p.y, 0}));
                    linePoints.push_back({at.x, at.y});
                }
                DrawLines(renderer_, linePoints, item.line->color);
            } else if (item.sprite) {
                const SpriteRenderer& s = *item.sprite;
                const SpriteAsset& a = *s.sprite.asset;
                SDL_Texture* t = Texture(&a);
                if (!t) continue;
                const GameObject& o = s.gameObject();
                Vec2 scale = WorldScale(o);
                Vec3 at = camera->WorldToScreenPoint(o.position());
                Placement p;
                p.anchor = at.xy();
                // Pixels to world units to screen pixels: a picture 200 wide at 100 per unit,
                // scaled by 1.5 and seen at 40 pixels per unit, is 200 / 100 * 1.5 * 40 = 120
                // wide. The sign of the scale goes into the flips, as Blit draws nothing of
                // negative size.
                p.width = static_cast<float>(a.width) / a.ppu * std::fabs(scale.x) * ppu;
                p.height = static_cast<float>(a.height) / a.ppu * std::fabs(scale.y) * ppu;
                p.pivot = a.pivot;
                p.rotation = o.rotation();
                // A mirrored scale and the sprite's own flip cancel each other, hence the
                // comparison.
                p.flipX = (scale.x < 0) != s.flipX;
                p.flipY = scale.y < 0;
                Blit(renderer_, t, p, s.color, screenW, screenH);
            } else {
                const ParticleEmitter& e = *item.emitter;
                // Null both for an emitter without a sprite and for a picture that could not be
                // loaded; either way the particles become filled squares.
                SDL_Texture* t = e.sprite ? Texture(e.sprite.asset) : nullptr;
                float aspect = e.sprite ? static_cast<float>(e.sprite.asset->height) /
                                              static_cast<float>(std::max(1, e.sprite.asset->width))
                                        : 1.0f;
                for (const Particle& q : e.particles()) {
                    float k = q.Progress();
                    // From 0.2 to 0.6 units, halfway through at 100 pixels per unit, gives 40
                    // pixels. This is the width; the height follows from the picture's aspect.
                    float size = (e.sizeStart + (e.sizeEnd - e.sizeStart) * k) * ppu;
                    Color c = Mix(e.colorStart, e.colorEnd, k);
                    // Particle positions are used as world positions, without going through the
                    // emitter's transform.
                    Vec3 at = camera->WorldToScreenPoint({q.position.x, q.position.y, 0});
                    if (!t) {
                        FillRect(renderer_, at.x - size / 2, at.y - size / 2, size, size, c);
                        continue;
                    }
                    Placement p;
                    p.anchor = at.xy();
                    p.width = size;
                    p.height = size * aspect;
                    p.rotation = q.rotation;
                    Blit(renderer_, t, p, c, screenW, screenH);
                }
            }
        }
    }

    std::stable_sort(ui.begin(), ui.end(), [](const UiItem& a, const UiItem& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.sceneIndex < b.sceneIndex;
    });
    for (const UiItem& item : ui) {
        const UiImage& u = *item.image;
        const GameObject& o = u.gameObject();
        ScreenRect r = UiRect(u, screenW, screenH);
        Vec2 scale = WorldScale(o);
        Color c = u.color;
        if (item.pressed) {
            // Held down: a touch smaller and darker, so the finger sees the button give.
            scale = scale * 0.92f;
            c = Multiply(c, {0.82f, 0.82f, 0.82f, 1});
        }
        Placement p;
        // The default pivot puts the middle of the picture on this point, so a pressed button
        // shrinks evenly: 100 pixels become 92, 4 less on each side.
        p.anchor = r.Centre();
        p.width = r.w * std::fabs(scale.x);
        p.height = r.h * std::fabs(scale.y);
        p.rotation = o.rotation();
        p.flipX = scale.x < 0;
        p.flipY = scale.y < 0;
        // There are three outcomes: a loaded picture is drawn, a missing sprite gives a panel, and
        // a sprite whose picture failed to load draws nothing.
        if (SDL_Texture* t = u.sprite ? Texture(u.sprite.asset) : nullptr) {
            Blit(renderer_, t, p, c, screenW, screenH);
        } else if (!u.sprite) {
            // A UiImage without a picture is a plain panel of its colour.
            FillRect(renderer_, p.anchor.x - p.width / 2, p.anchor.y - p.height / 2, p.width, p.height, c);
        }
    }

    // Drawn last, so the overlay covers both the world and the UI. Its quads are placed directly
    // in screen pixels and painted in the order given.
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
        // The textures must go before their renderer, and the renderer before the surface it draws
        // on. Left to the member's own destructor, the scene would go last, after this body has
        // run.
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

struct ShotEntry {
    std::unique_ptr<ShotTarget> target;
    bool hooked = false;  // the engine lets go of it when it shuts down
};

// Keyed by the engine's address. The shutdown hook removes the entry, so a later engine at the
// same address does not inherit old textures.
std::map<const Engine*, ShotEntry>& ShotTargets() {
    static std::map<const Engine*, ShotEntry> targets;
    return targets;
}

}  // namespace

bool sdl::WriteScreenshot(Engine& engine, const std::string& path, std::string& error) {
    ShotEntry& entry = ShotTargets()[&engine];
    // The hook is added once per engine. The flag sits in the entry and not in the target, because
    // the target is replaced when the screen size changes.
    if (!entry.hooked) {
        entry.hooked = true;
        const Engine* key = &engine;
        engine.onShutdown.push_back([key] { ShotTargets().erase(key); });
    }
    auto& slot = entry.target;
    const int w = engine.screenWidth(), h = engine.screenHeight();
    // The surface cannot be resized, so a new screen size discards the whole target with its
    // textures, and the pictures are decoded again.
    if (slot && (slot->surface->w != w || slot->surface->h != h)) slot.reset();
    if (!slot) {
        auto t = std::make_unique<ShotTarget>();
        t->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (t->surface) t->renderer = SDL_CreateSoftwareRenderer(t->surface);
        // Covers both failures, since the renderer stays null when the surface could not be made.
        // `t` has not reached the slot yet, so it cleans up after itself and the next call starts
        // afresh.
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
    // SDL may queue drawing commands; the flush makes sure they have reached the surface before
    // its pixels are saved.
    SDL_RenderFlush(slot->renderer);
    if (IMG_SavePNG(slot->surface, path.c_str()) != 0) {
        error = std::string("cannot write the picture: ") + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace bw
