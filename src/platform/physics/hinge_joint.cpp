/*
 * Carries a hinge's settings from its content to the physics. Each setter stores its value first
 * and then calls UpdateJoint, which reads the values back from the component. Coming to life only
 * enters the hinge in the physics' list; the Box2D joint is made in a later Simulate, and leaving
 * life or being removed takes both away.
 */
#include "platform/physics/hinge_joint.h"

#include "platform/core/content_check.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/physics.h"

namespace bw {

void HingeJoint::Fields(FieldBinder& f) {
    f("connected", connected, required);
    f("anchor", anchor, {-limits::kMaxCoordinate, limits::kMaxCoordinate, "m"});
    f("useLimits", useLimits);
    f("lowerAngle", lowerAngle, {-kMaxLimitAngle, kMaxLimitAngle, "deg"});
    f("upperAngle", upperAngle, {-kMaxLimitAngle, kMaxLimitAngle, "deg"});
    f("useMotor", useMotor);
    f("motorSpeed", motorSpeed, {-limits::kMaxMotorSpeed, limits::kMaxMotorSpeed, "deg/s"});
    f("maxMotorTorque", maxMotorTorque, {0, limits::kMaxTorque, "N*m"});
}

HingeJoint::~HingeJoint() = default;

// A null 'connected' must be caught first, as the later branches dereference it. The hinge's own
// object is checked in every case, so one hinge can get two messages. A collider alone passes,
// because the physics makes a body for it too.
void HingeJoint::CheckContent(ContentCheck& c) const {
    auto hasBody = [](const GameObject& o) { return o.Get<RigidBody>() || o.Get<Collider>(); };
    if (!connected) c.Fail("HingeJoint: 'connected' names no object: the hinge would hold nothing");
    else if (connected == &gameObject()) c.Fail("HingeJoint: 'connected' is the hinge's own object");
    else if (!hasBody(*connected))
        c.Fail("HingeJoint: '" + connected->name + "' has no body to hinge to (give it a RigidBody)");
    if (!hasBody(gameObject())) c.Fail("HingeJoint: the hinge's own object has no body (give it a RigidBody)");
}

void HingeJoint::SetMotorEnabled(bool on) {
    useMotor = on;
    world().physics().UpdateJoint(*this);
}

void HingeJoint::SetMotorSpeed(float degreesPerSecond) {
    motorSpeed = degreesPerSecond;
    world().physics().UpdateJoint(*this);
}

void HingeJoint::SetLimits(bool on, float lower, float upper) {
    useLimits = on;
    lowerAngle = lower;
    upperAngle = upper;
    world().physics().UpdateJoint(*this);
}

float HingeJoint::angle() const { return world().physics().HingeAngle(*this); }

void HingeJoint::OnLiveChanged(bool live) {
    if (live) world().physics().AddJoint(*this);
    else world().physics().RemoveJoint(*this);
}

// Harmless after OnLiveChanged(false): the record is null by then and the list no longer holds the
// hinge.
void HingeJoint::OnRemoved() { world().physics().RemoveJoint(*this); }

}  // namespace bw
