// The built-in components, known to the registry by their type names. The
// registry itself is core/registry.cpp; this list sits above the subsystems
// whose components it names.
#include "platform/components.h"

#include <memory>

#include "platform/core/registry.h"

namespace bw {

template <class T>
static Registry::Factory Make() {
    return [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
}

void RegisterBuiltInComponents() {
    static const bool done = [] {
        Registry& r = Registry::Global();
        r.Add(SpriteRenderer::kTypeName, Make<SpriteRenderer>(), false);
        r.Add(LineRenderer::kTypeName, Make<LineRenderer>(), false);
        r.Add(UiImage::kTypeName, Make<UiImage>(), false);
        r.Add(UiButton::kTypeName, Make<UiButton>(), false);
        r.Add(BoxCollider::kTypeName, Make<BoxCollider>(), false);
        r.Add(CircleCollider::kTypeName, Make<CircleCollider>(), false);
        r.Add(PolygonCollider::kTypeName, Make<PolygonCollider>(), false);
        r.Add(EdgeCollider::kTypeName, Make<EdgeCollider>(), false);
        r.Add(RigidBody::kTypeName, Make<RigidBody>(), false);
        r.Add(WheelJoint::kTypeName, Make<WheelJoint>(), false);
        r.Add(AudioSource::kTypeName, Make<AudioSource>(), false);
        r.Add(Animator::kTypeName, Make<Animator>(), false);
        r.Add(ParticleEmitter::kTypeName, Make<ParticleEmitter>(), false);
        r.Add(Camera::kTypeName, Make<Camera>(), false);
        return true;
    }();
    (void)done;
}

}  // namespace bw
