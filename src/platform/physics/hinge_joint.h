#pragma once

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace bw {

struct JointImpl;

// A hinge between this object's body and the `connected` object's body: the two
// turn about one point (a seesaw on its pivot, a door on its frame), as far as
// the limits let them, driven by a motor when it is on. It goes on the part
// that holds (a pivot, a frame), connected to the part that turns, as a wheel
// joint goes on the cart; the pivot may be an object with a RigidBody and no
// collider. Angles are the connected body's turn from where the hinge took
// hold, counter-clockwise positive.
class HingeJoint : public Component {
public:
    static constexpr const char* kTypeName = "HingeJoint";
    const char* TypeName() const override { return kTypeName; }
    // The widest a limit may be set: ten turns either way.
    static constexpr float kMaxLimitAngle = 3600;
    ~HingeJoint() override;
    void Fields(FieldBinder& f) override;
    // A hinge that could never take hold: nothing connected, itself, or an end without a body.
    void CheckContent(ContentCheck& c) const override;

    GameObject* connected = nullptr;  // the other object, with its body
    Vec2 anchor;                 // m, in this object's space: the point both turn about
    bool useLimits = false;
    float lowerAngle = 0;        // deg, how far the connected body may turn clockwise (negative)...
    float upperAngle = 0;        // deg, ...and counter-clockwise (either order is taken)
    bool useMotor = false;
    float motorSpeed = 0;        // deg/s, positive counter-clockwise
    float maxMotorTorque = 1000; // N*m, the most the motor turns with

    void SetMotorEnabled(bool on);
    void SetMotorSpeed(float degreesPerSecond);
    void SetLimits(bool on, float lower, float upper);
    // How far the connected body has turned about the hinge since it took hold, deg.
    float angle() const;

    JointImpl* impl = nullptr;  // owned by Physics

protected:
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;
};

}  // namespace bw
