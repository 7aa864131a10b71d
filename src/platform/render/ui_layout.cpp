/*
 * Turns an image's anchor, offset and size into a pixel rectangle, scaling by screen height alone,
 * so a wider screen spreads the anchors but leaves sizes unchanged.
 */
#include "platform/render/ui_layout.h"

#include <iterator>

#include "platform/core/world.h"
#include "platform/render/ui_image.h"

namespace bw {

Vec2 AnchorPoint(Anchor anchor) {
    // In the order of Anchor's values.
    static const Vec2 kPoints[] = {{0.5f, 0.5f}, {0.5f, 0}, {0.5f, 1}, {0, 0.5f}, {1, 0.5f},
                                   {0, 0},       {1, 0},    {0, 1},    {1, 1}};
    int i = static_cast<int>(anchor);
    // A value outside the table gives the screen's centre.
    return i >= 0 && i < static_cast<int>(std::size(kPoints)) ? kPoints[i] : Vec2{0.5f, 0.5f};
}

bool UiAnchor(const char* name, Vec2& out) {
    Anchor a = Anchor::Center;
    // On failure `out` is left untouched.
    if (!name || !ParseChoice(name, a)) return false;
    out = AnchorPoint(a);
    return true;
}

ScreenRect UiRect(const UiImage& image, float screenW, float screenH) {
    Vec2 a = AnchorPoint(image.anchor);
    float scale = screenH / kUiHeight;
    float cx = a.x * screenW + image.offset.x * scale;
    // Offsets count upward, pixels downward: on a 540-pixel-high screen, Top with offset y -100
    // puts the centre at 50.
    float cy = a.y * screenH - image.offset.y * scale;
    float w = image.size.x * scale, h = image.size.y * scale;
    return {cx - w / 2, cy - h / 2, w, h};
}

ScreenRect UiRect(const UiImage& image, const World& world) {
    return UiRect(image, static_cast<float>(world.screenWidth()), static_cast<float>(world.screenHeight()));
}

}  // namespace bw
