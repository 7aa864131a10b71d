// Screen-space UI layout: where a UiImage lands on a screen of a given size.
#pragma once

#include "platform/core/math.h"

namespace bw {

class World;
class UiImage;
enum class Anchor;

constexpr float kUiHeight = 1080;  // UI units from the bottom to the top of any screen

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;  // pixels, top-left corner
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Vec2 Centre() const { return {x + w / 2, y + h / 2}; }
};

ScreenRect UiRect(const UiImage& image, float screenW, float screenH);
ScreenRect UiRect(const UiImage& image, const World& world);
// Anchor point of an anchor, normalised (0,0 top-left); and of a named one, false if unknown.
Vec2 AnchorPoint(Anchor anchor);
bool UiAnchor(const char* name, Vec2& out);

}  // namespace bw
