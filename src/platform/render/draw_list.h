// What components ask to have drawn this frame, in our own terms: pictures and
// lines placed on the screen in pixels. Each component fills it from its Draw
// hook; the renderer sorts it and turns it into calls of the drawing library.
//
// World pictures are drawn by order (higher on top), then depth (farther
// first), then scene order, then the order they were asked for; UI pictures
// by order, then scene order, over the world.
#pragma once

#include <vector>

#include "platform/core/asset_handles.h"
#include "platform/core/math.h"

namespace bw {

class Camera;

// A picture placed on the screen: `anchor` (pixels) is where its pivot lands.
struct Placement {
    Vec2 anchor;
    float width = 0, height = 0;  // pixels, before flips
    Vec2 pivot{0.5f, 0.5f};       // normalised, (0,0) bottom-left
    float rotation = 0;           // degrees counter-clockwise
    bool flipX = false, flipY = false;
};

struct DrawQuad {
    const SpriteAsset* sprite = nullptr;  // the picture; nullptr for none
    Placement place;
    Color color;
    // Filled in `color` when there is no picture to show (none, or one that
    // cannot be read); otherwise such a quad shows nothing.
    bool fill = false;
    float fillX = 0, fillY = 0, fillW = 0, fillH = 0;  // pixels, top-left corner
};

struct DrawLine {
    std::vector<Vec2> points;  // pixels, one pixel wide through them
    Color color;
};

class DrawList {
public:
    struct WorldItem {
        int order;
        float depth;
        size_t sceneIndex;
        bool isLine;
        DrawQuad quad;
        DrawLine line;
    };
    struct UiItem {
        int order;
        size_t sceneIndex;
        DrawQuad quad;
    };

    DrawList(const Camera* camera, float screenW, float screenH) : camera_(camera), screenW_(screenW), screenH_(screenH) {}

    // The main camera, or nullptr: without one no world picture is drawn.
    const Camera* camera() const { return camera_; }
    float screenWidth() const { return screenW_; }
    float screenHeight() const { return screenH_; }

    void World(int order, float depth, const DrawQuad& q) { world_.push_back({order, depth, scene_, false, q, {}}); }
    void WorldLine(int order, float depth, DrawLine l) {
        world_.push_back({order, depth, scene_, true, {}, std::move(l)});
    }
    void Ui(int order, const DrawQuad& q) { ui_.push_back({order, scene_, q}); }

    // For the renderer.
    void SetSceneIndex(size_t i) { scene_ = i; }
    std::vector<WorldItem>& world() { return world_; }
    std::vector<UiItem>& ui() { return ui_; }

private:
    const Camera* camera_;
    float screenW_, screenH_;
    size_t scene_ = 0;
    std::vector<WorldItem> world_;
    std::vector<UiItem> ui_;
};

}  // namespace bw
