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

float Camera::ViewHalfHeight() const {
    const Engine& e = engine();
    float aspect = static_cast<float>(WorldScreenWidth(e)) / static_cast<float>(WorldScreenHeight(e));
    // Narrower than the design: grow the view until the design width fits.
    return aspect < kDesignAspect ? halfHeight * kDesignAspect / aspect : halfHeight;
}

float Camera::PixelsPerUnit() const {
    return static_cast<float>(WorldScreenHeight(engine())) / (2 * ViewHalfHeight());
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Engine& e = engine();
    float ppu = PixelsPerUnit();
    Vec3 c = gameObject().position();
    return {c.x + (screen.x - WorldScreenWidth(e) * 0.5f) / ppu, c.y - (screen.y - WorldScreenHeight(e) * 0.5f) / ppu,
            c.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Engine& e = engine();
    float ppu = PixelsPerUnit();
    Vec3 c = gameObject().position();
    return {WorldScreenWidth(e) * 0.5f + (world.x - c.x) * ppu, WorldScreenHeight(e) * 0.5f - (world.y - c.y) * ppu,
            world.z - c.z};
}

}  // namespace bw
