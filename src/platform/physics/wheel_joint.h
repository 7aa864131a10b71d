#pragma once

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace bw {

struct JointImpl;

// A wheel joint between this object's body and the `connected` object's body,
// with a motor that can be switched on and off.
class WheelJoint : public Component {
public:
    static constexpr const char* kTypeName = "WheelJoint";
    const char* TypeName() const override { return kTypeName; }
    ~WheelJoint() override;
    void Fields(FieldBinder& f) override;

    GameObject* connected = nullptr;  // the wheel's object, with its body
    Vec2 anchor;                 // m, in this object's space
    Vec2 axis{0, 1};             // suspension axis, world space (a direction, any length)
    bool useMotor = false;
    float motorSpeed = 0;        // deg/s, positive counter-clockwise
    float maxMotorTorque = 1000; // N*m, the most the motor turns the wheel with
    float frequency = 4;         // Hz, suspension stiffness
    float dampingRatio = 0.7f;   // suspension damping: 0 none, 1 critical

    void SetMotorEnabled(bool on);
    void SetMotorSpeed(float degreesPerSecond);

    JointImpl* impl = nullptr;  // owned by Physics

protected:
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;
};

}  // namespace bw
