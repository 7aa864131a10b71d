#pragma once

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace bw {

// The main camera: orthographic, showing `halfHeight` world units above and
// below its position; wider screens see more at the sides. A screen narrower
// than 16:9 sees more above and below instead, so the 16:9 design area
// (halfHeight * 16/9 units either side) is never cut.
class Camera : public Component {
public:
    using KindClass = Camera;
    static constexpr ComponentKind kKind = ComponentKind::Camera;
    Camera() : Component(kKind) {}
    static constexpr const char* kTypeName = "Camera";
    const char* TypeName() const override { return kTypeName; }
    void Fields(FieldBinder& f) override;

    float halfHeight = 5;    // m, seen above and below its position at 16:9
    Color background{0.55f, 0.8f, 0.95f, 1};

    // Screen points are pixels from the top-left corner; z of a screen point is
    // the depth in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    float PixelsPerUnit() const;
    // Half the height of the view in world units on the current screen (at least halfHeight).
    float ViewHalfHeight() const;
};

}  // namespace bw
