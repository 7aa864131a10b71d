/*
 * Ties a wheel joint's settings to the physics world. Going live adds the joint, while going out
 * of life or being removed takes it out again. The motor setters change one field and have physics
 * update the joint at once.
 */
#include "platform/physics/wheel_joint.h"

#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace bw {

void WheelJoint::Fields(FieldBinder& f) {
    f("connected", connected);
    f("anchor", anchor, {-limits::kMaxCoordinate, limits::kMaxCoordinate, "m"});
    f("axis", axis);
    f("useMotor", useMotor);
    f("motorSpeed", motorSpeed, {-limits::kMaxMotorSpeed, limits::kMaxMotorSpeed, "deg/s"});
    f("maxMotorTorque", maxMotorTorque, {0, limits::kMaxTorque, "N*m"});
    f("frequency", frequency, {0, limits::kMaxFrequency, "Hz"});
    f("dampingRatio", dampingRatio, {0, limits::kMaxDampingRatio});
}

WheelJoint::~WheelJoint() = default;

// The field is written before the call because UpdateJoint is handed only the component, not the
// new value.
void WheelJoint::SetMotorEnabled(bool on) {
    useMotor = on;
    world().physics().UpdateJoint(*this);
}

void WheelJoint::SetMotorSpeed(float degreesPerSecond) {
    motorSpeed = degreesPerSecond;
    world().physics().UpdateJoint(*this);
}

void WheelJoint::OnLiveChanged(bool live) {
    if (live) world().physics().AddJoint(*this);
    else world().physics().RemoveJoint(*this);
}

void WheelJoint::OnRemoved() { world().physics().RemoveJoint(*this); }

}  // namespace bw
