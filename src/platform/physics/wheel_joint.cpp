#include "platform/physics/wheel_joint.h"

#include "platform/engine.h"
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
    engine().physics().UpdateJoint(*this);
}

void WheelJoint::SetMotorSpeed(float degreesPerSecond) {
    motorSpeed = degreesPerSecond;
    engine().physics().UpdateJoint(*this);
}

void WheelJoint::OnLiveChanged(bool live) {
    if (live) engine().physics().AddJoint(*this);
    else engine().physics().RemoveJoint(*this);
}

void WheelJoint::OnRemoved() { engine().physics().RemoveJoint(*this); }

}  // namespace bw
