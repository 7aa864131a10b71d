#include "platform/physics/hinge_joint.h"

#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace bw {

void HingeJoint::Fields(FieldBinder& f) {
    f("connected", connected);
    f("anchor", anchor, {-limits::kMaxCoordinate, limits::kMaxCoordinate, "m"});
    f("useLimits", useLimits);
    f("lowerAngle", lowerAngle, {-kMaxLimitAngle, kMaxLimitAngle, "deg"});
    f("upperAngle", upperAngle, {-kMaxLimitAngle, kMaxLimitAngle, "deg"});
    f("useMotor", useMotor);
    f("motorSpeed", motorSpeed, {-limits::kMaxMotorSpeed, limits::kMaxMotorSpeed, "deg/s"});
    f("maxMotorTorque", maxMotorTorque, {0, limits::kMaxTorque, "N*m"});
}

HingeJoint::~HingeJoint() = default;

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

void HingeJoint::OnRemoved() { world().physics().RemoveJoint(*this); }

}  // namespace bw
