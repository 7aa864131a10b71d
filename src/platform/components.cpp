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

Registry::Registry() {
    Add(SpriteRenderer::kTypeName, Make<SpriteRenderer>(), false);
    Add(LineRenderer::kTypeName, Make<LineRenderer>(), false);
    Add(UiImage::kTypeName, Make<UiImage>(), false);
    Add(UiButton::kTypeName, Make<UiButton>(), false);
    Add(BoxCollider::kTypeName, Make<BoxCollider>(), false);
    Add(CircleCollider::kTypeName, Make<CircleCollider>(), false);
    Add(PolygonCollider::kTypeName, Make<PolygonCollider>(), false);
    Add(EdgeCollider::kTypeName, Make<EdgeCollider>(), false);
    Add(RigidBody::kTypeName, Make<RigidBody>(), false);
    Add(WheelJoint::kTypeName, Make<WheelJoint>(), false);
    Add(AudioSource::kTypeName, Make<AudioSource>(), false);
    Add(Animator::kTypeName, Make<Animator>(), false);
    Add(ParticleEmitter::kTypeName, Make<ParticleEmitter>(), false);
    Add(Camera::kTypeName, Make<Camera>(), false);
    for (auto& [name, factory] : factories_) builtIn_.push_back(name);
}

}  // namespace bw
