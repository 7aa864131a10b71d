/*
 * Draws a frame in two stages: textures are first brought up to date for the scene playing, then
 * components fill a DrawList that is sorted and sent to SDL item by item. Call order alone decides
 * what covers what. Texture work comes first because planning may destroy textures, and the
 * pointers looked up while drawing must hold to the end of the frame. Ad and inspector shapes
 * bypass the list and follow it.
 */
#include "platform/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL.h>

#include "platform/core/assets.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/inspector.h"
#include "platform/render/ui_layout.h"
#include "platform/sdl/browser_pictures.h"

namespace bw {

namespace {

// Clamping comes before the cast, or 1.2 would become 306 and wrap to 50 in a Uint8; 0.5 gives
// 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// SDL keeps both mods on the texture, so they are set before each copy; otherwise the last quad's
// tint would colour the next one sharing the picture.
void SetColour(SDL_Texture* t, Color c) {
    // A texture whose colours are multiplied by their alpha fades its colours with its alpha.
    const float k = BrowserPictures::Premultiplied(t) ? std::clamp(c.a, 0.0f, 1.0f) : 1.0f;
    SDL_SetTextureColorMod(t, Channel(std::clamp(c.r, 0.0f, 1.0f) * k), Channel(std::clamp(c.g, 0.0f, 1.0f) * k),
                           Channel(std::clamp(c.b, 0.0f, 1.0f) * k));
    SDL_SetTextureAlphaMod(t, Channel(c.a));
}

void Blit(SDL_Renderer* r, SDL_Texture* t, const Placement& p, Color c, float screenW, float screenH) {
    if (p.width <= 0 || p.height <= 0 || c.a <= 0) return;
    // The pivot is a share of the size, y up; px and py are pixels, y down. A 100 by 50 picture
    // with pivot (0.25, 0.2) gets px = 25, py = 40.
    float px = p.pivot.x * p.width, py = (1 - p.pivot.y) * p.height;  // pivot from the top-left corner
    // SDL mirrors the picture inside dst, so the pivot is mirrored too (25 becomes 75) to keep the
    // same point on the anchor.
    if (p.flipX) px = p.width - px;
    if (p.flipY) py = p.height - py;
    // Off-screen pictures cost nothing: test a circle around the pivot that holds any rotation.
    float reach = std::max(px, p.width - px) + std::max(py, p.height - py);
    // For px = 25, py = 40 above, reach is 75 + 40 = 115, beyond the farthest corner at 85, so no
    // visible part is skipped at any angle.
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
void SceneRenderer::Draw(Engine& engine) {
    if (engine.CurrentSceneIndex() != scene_) {
        if (ahead_) EnterScene(engine, engine.CurrentSceneIndex());
        else if (decoder_) decoder_->Keep({});  // pictures decoded for a scene that has gone
        // EnterScene has already stored this; without ahead_ it is stored here, so the decoder is
        // emptied once per change and not every frame.
        scene_ = engine.CurrentSceneIndex();
    } else {
        PlanIfLater(engine);
    }
    // Before any drawing is queued, so a texture made here never meets a half-sent frame.
    // A scene change held for its pictures gets more of the frame.
    engine_ = &engine;
    // Ahead reads engine_, so that is set first. holding_ is -1 while ReadyFor holds nothing, and
    // the >= 0 test keeps a waiting scene of -1 from matching it.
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
    // A quad whose sprite has no texture, still on its way or broken, falls back to its fill if it
    // has one.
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
        // Order 0 at depth 10 is drawn before order 0 at depth 5, and order 1 at depth 50 after
        // both. Quads of one object that tie on everything keep the order they were added in,
        // hence the stable sort.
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
            // Plan destroys textures that neither wanted_ nor overlay_ names; remembering the path
            // keeps an ad's picture through scene changes.
            if (q.sprite && std::find(overlay_.begin(), overlay_.end(), q.sprite->path) == overlay_.end())
                overlay_.push_back(q.sprite->path);
            if (SDL_Texture* t = q.sprite ? Texture(q.sprite) : nullptr) {
                SetColour(t, q.color);
                SDL_FRect dst{q.x, q.y, q.w, q.h};
                int tw = 0, th = 0;
                bool whole = q.u0 == 0 && q.v0 == 0 && q.u1 == 1 && q.v1 == 1;
                if (!whole && SDL_QueryTexture(t, nullptr, nullptr, &tw, &th) == 0) {
                    auto at = [](float share, int size) { return static_cast<int>(std::lround(share * size)); };
                    // Edges are rounded first and the size is their difference: u 0.25 to 0.75 of
                    // 200 pixels gives x = 50, w = 100. The minimum of 1 keeps a very thin slice
                    // from having an empty source.
                    SDL_Rect src{at(q.u0, tw), at(q.v0, th), std::max(1, at(q.u1, tw) - at(q.u0, tw)),
                                 std::max(1, at(q.v1, th) - at(q.v0, th))};
                    SDL_RenderCopyF(renderer_, t, &src, &dst);
                } else {
                    SDL_RenderCopyF(renderer_, t, nullptr, &dst);
                }
            } else if (!q.sprite) {
                // Unlike in put, a sprite without a texture draws nothing here; only quads with no
                // sprite are filled.
                FillRect(renderer_, q.x, q.y, q.w, q.h, q.color);
            }
        }
    }
    if (engine.inspectorOn()) DrawInspector(engine, false);
    // Problems show even with the inspector off, and lie over it when both are drawn.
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

}  // namespace bw
