// 2D physics on Box2D, behind a small interface of our own.
//
// Every object with colliders gets one body: the RigidBody's type when it has
// one (a RigidBody without colliders makes a body too: a hinge's pivot), otherwise a body that follows the object's transform every frame (a
// dragged piece, a wall, a trigger zone). Trigger overlaps are found by the
// engine itself, so a trigger reports any collider entering it, with or
// without bodies on either side. A dynamic body given a new parent by
// GameObject::SetParent turns kinematic when that parent first moves, and
// from then on rides with it (the rule is spelled out at SetParent).
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace bw {

class Collider;
class RigidBody;
class WheelJoint;
class HingeJoint;
class GameObject;

struct Contact {
    Collider* a;
    Collider* b;
    bool trigger;  // a trigger overlap, else two solids touching
};

class Physics {
public:
    Physics();
    ~Physics();

    Vec2 gravity{0, -9.81f};
    static constexpr float kStep = 1.0f / 60.0f;
    // Wall time the last Simulate spent in Box2D's steps, seconds (for benchmarks).
    double lastStepSeconds = 0;

    // The collider that contains `point`: the topmost in drawing order when
    // several do (drawing order as the world says, World::DrawOrder, then
    // nearer depth, then later in the scene).
    Collider* OverlapPoint(Vec2 point) const;
    // Every collider that contains `point`, topmost first.
    std::vector<Collider*> OverlapPointAll(Vec2 point) const;
    // The order of the point cast: true when `a` is hit before `b` where both contain a point.
    static bool DrawsAbove(const Collider& a, const Collider& b);
    // A world point inside a live collider (its centre of mass), where a tap hits it;
    // none for a collider that is not live or contains no point (an edge).
    std::optional<Vec2> InsidePoint(const Collider& c) const;
    // The world box around a live collider's shape: lowest and highest corner.
    std::optional<std::pair<Vec2, Vec2>> Bounds(const Collider& c) const;
    // The move `object` makes from `from` (a world point: where it was) to where
    // it is at the next step counts as a path: whatever it touches on the way,
    // though at neither end, is entered in that step, so a quick flick across a
    // trigger reports it as a slow drag does. The first start given in a frame holds.
    void CountPath(const GameObject& object, Vec2 from);

    // Engine-side: advance by scaled time, collect begin events, and when
    // `ended` is given the trigger pairs that stopped overlapping (both colliders
    // still there; one that goes away or stops being live ends nothing).
    void Simulate(float dt, std::vector<Contact>& begun, std::vector<Contact>* ended = nullptr);

    // Component bookkeeping.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void SetColliderLive(Collider& c, bool live);
    void RebuildBody(GameObject& object);  // a rigid body was added, removed or changed
    void ForgetObject(GameObject& object);  // the object is gone: drop its body now
    void AddJoint(WheelJoint& j);
    void RemoveJoint(WheelJoint& j);
    void UpdateJoint(WheelJoint& j);
    void AddJoint(HingeJoint& j);
    void RemoveJoint(HingeJoint& j);
    void UpdateJoint(HingeJoint& j);
    // How far a hinge has turned from where it took hold, degrees counter-clockwise (0 before).
    float HingeAngle(const HingeJoint& j) const;
    Vec2 Velocity(const GameObject& object) const;
    void SetVelocity(GameObject& object, Vec2 v);
    int BodyCount() const;
    int JointCount() const;  // joints alive in the simulation

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace bw
