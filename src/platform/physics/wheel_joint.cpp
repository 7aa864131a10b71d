#include "platform/physics/wheel_joint.h"

#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace bw {

void WheelJoint::Fields(FieldBinder& f) {
    f("connected", connected);
    f("anchor", anchor);
    f("axis", axis);
    f("useMotor", useMotor);
    f("motorSpeed", motorSpeed);
    f("maxMotorTorque", maxMotorTorque);
    f("frequency", frequency);
    f("dampingRatio", dampingRatio);
}

WheelJoint::~WheelJoint() = default;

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
