/*
 * Converts between screen pixels and world units for the camera. Both directions take their scale
 * from PixelsPerUnit, which rests on ViewHalfHeight, so they stay inverses of each other. Screen y
 * grows downwards and world y upwards, hence the opposite signs.
 */
#include "platform/render/camera.h"

#include "platform/core/world.h"

namespace bw {

namespace {
constexpr float kDesignAspect = 16.0f / 9.0f;
}

void Camera::Fields(FieldBinder& f) {
    f("halfHeight", halfHeight, {0.01, limits::kMaxCoordinate, "m"});
    f("background", background);
}

// With halfHeight 5, a 1200x900 screen has aspect 1.333, so the result is 5 * 1.778 / 1.333, about
// 6.67, giving 67.5 pixels per unit.
float Camera::ViewHalfHeight() const {
    const World& e = gameObject().world();
    float aspect = static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight());
    // Narrower than the design: grow the view until the design width fits.
    return aspect < kDesignAspect ? halfHeight * kDesignAspect / aspect : halfHeight;
}

float Camera::PixelsPerUnit() const {
    return static_cast<float>(world().screenHeight()) / (2 * ViewHalfHeight());
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const World& e = gameObject().world();
    float ppu = PixelsPerUnit();
    Vec3 c = gameObject().position();
    return {c.x + (screen.x - e.screenWidth() * 0.5f) / ppu, c.y - (screen.y - e.screenHeight() * 0.5f) / ppu,
            c.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const World& e = gameObject().world();
    float ppu = PixelsPerUnit();
    Vec3 c = gameObject().position();
    return {e.screenWidth() * 0.5f + (world.x - c.x) * ppu, e.screenHeight() * 0.5f - (world.y - c.y) * ppu,
            world.z - c.z};
}

}  // namespace bw
