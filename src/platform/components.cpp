// The built-in components, known to the registry by their type names. The
// registry itself is core/registry.cpp; this list sits above the subsystems
// whose components it names.
#include "platform/components.h"

#include <memory>

#include "platform/core/registry.h"

namespace bw {

// Each call of the returned factory makes a new T, owned by the caller. The explicit conversion to
// unique_ptr<Component> makes that the lambda's return type, whatever T is, and compiles only if T
// derives from Component.
template <class T>
static Registry::Factory Make() {
    return [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
}

void RegisterBuiltInComponents() {
    // The static's initializer runs once per process, and the language makes other threads wait
    // for it, so later calls register nothing again. The returned value only gives the static
    // something to hold.
    static const bool done = [] {
        Registry& r = Registry::Global();
        r.AddBuiltIn(SpriteRenderer::kTypeName, Make<SpriteRenderer>());
        r.AddBuiltIn(LineRenderer::kTypeName, Make<LineRenderer>());
        r.AddBuiltIn(UiImage::kTypeName, Make<UiImage>());
        r.AddBuiltIn(UiButton::kTypeName, Make<UiButton>());
        r.AddBuiltIn(BoxCollider::kTypeName, Make<BoxCollider>());
        r.AddBuiltIn(CircleCollider::kTypeName, Make<CircleCollider>());
        r.AddBuiltIn(PolygonCollider::kTypeName, Make<PolygonCollider>());
        r.AddBuiltIn(EdgeCollider::kTypeName, Make<EdgeCollider>());
        r.AddBuiltIn(RigidBody::kTypeName, Make<RigidBody>());
        r.AddBuiltIn(WheelJoint::kTypeName, Make<WheelJoint>());
        r.AddBuiltIn(HingeJoint::kTypeName, Make<HingeJoint>());
        r.AddBuiltIn(AudioSource::kTypeName, Make<AudioSource>());
        r.AddBuiltIn(Animator::kTypeName, Make<Animator>());
        r.AddBuiltIn(ParticleEmitter::kTypeName, Make<ParticleEmitter>());
        r.AddBuiltIn(Camera::kTypeName, Make<Camera>());
        return true;
    }();
    (void)done;
}

}  // namespace bw
