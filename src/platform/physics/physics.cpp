// Box2D stays inside src/platform/physics: the rest of the game sees only physics.h.
#include "platform/physics/physics.h"

#include <chrono>

#include "platform/physics/colliders.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics_impl.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_joint.h"

namespace bw {


Physics::Physics() : impl_(std::make_unique<Impl>()) {}

// The records are owned here though the components point at them, so each back pointer is cleared
// along with its record. Bodies and joints are not destroyed one by one; they go with the Box2D
// world in impl_.
Physics::~Physics() {
    for (auto& [object, list] : impl_->collidersOf)
        for (ColliderImpl* c : list) {
            c->collider->impl = nullptr;
            delete c;
        }
    for (WheelJoint* j : impl_->joints) {
        delete j->impl;
        j->impl = nullptr;
    }
    for (HingeJoint* j : impl_->hinges) {
        delete j->impl;
        j->impl = nullptr;
    }
}

int Physics::BodyCount() const { return impl_->world.GetBodyCount(); }
int Physics::JointCount() const { return impl_->world.GetJointCount(); }

// Only registers the collider: it gets no fixture until SetColliderLive. A second call changes
// nothing.
void Physics::AddCollider(Collider& c) {
    if (c.impl) return;
    auto* ci = new ColliderImpl;
    ci->collider = &c;
    ci->serial = impl_->nextSerial++;
    c.impl = ci;
    impl_->collidersOf[&c.gameObject()].push_back(ci);
    impl_->bySerial[ci->serial] = ci;
}

// The fixtures must go before the record is deleted, as their user data points at it. The serial
// is read from the record too, so pairs and bySerial are cleared before the delete.
void Physics::RemoveCollider(Collider& c) {
    ColliderImpl* ci = c.impl;
    if (!ci) return;
    if (ci->fixture) impl_->DestroyFixtures(*ci);
    ci->live = false;
    impl_->ForgetPairs(ci->serial);
    impl_->bySerial.erase(ci->serial);
    auto at = impl_->collidersOf.find(&c.gameObject());
    if (at != impl_->collidersOf.end()) {
        auto& v = at->second;
        v.erase(std::remove(v.begin(), v.end(), ci), v.end());
        if (v.empty()) impl_->collidersOf.erase(at);
    }
    c.impl = nullptr;
    delete ci;
    // An object left with no colliders keeps no body, unless its RigidBody makes one.
    if (!impl_->HasLiveCollider(c.gameObject())) {
        if (impl_->HasLiveBody(c.gameObject())) impl_->MarkDirty(c.gameObject());
        else impl_->DestroyBody(c.gameObject());
    }
}

void Physics::SetColliderLive(Collider& c, bool live) {
    ColliderImpl* ci = c.impl;
    if (!ci || ci->live == live) return;
    ci->live = live;
    GameObject& o = c.gameObject();
    if (live) {
        BodyRec* rec = impl_->Body(o);
        // A body that stands and awaits no rebuild takes the fixture at once. Otherwise the
        // rebuild adds it, since BuildBody goes through all live colliders.
        if (rec && !impl_->IsDirty(o)) impl_->AddFixture(*ci, rec->body);
        else impl_->MarkDirty(o);
    } else {
        if (ci->fixture) impl_->DestroyFixtures(*ci);
        impl_->ForgetPairs(ci->serial);
        if (!impl_->HasLiveCollider(o)) {
            // A RigidBody left without fixtures is rebuilt, not just stripped, because BuildBody
            // is where such a dynamic body gets its mass.
            if (impl_->HasLiveBody(o)) impl_->MarkDirty(o);
            else impl_->DestroyBody(o);
        }
    }
}

void Physics::RebuildBody(GameObject& object) {
    if (impl_->Body(object) || object.activeInScene()) impl_->MarkDirty(object);
}

void Physics::ForgetObject(GameObject& object) {
    // The queued rebuild is cancelled first, so that the next Flush does not reach for an object
    // that is gone.
    impl_->Undirty(object);
    impl_->DestroyBody(object);
}

namespace {

// Either kind of joint: kept in its list with a record of its own, and let go
// with its Box2D joint.
template <class J>
void TrackJoint(std::vector<J*>& list, J& j) {
    // A hinge or wheel added again keeps its record, and with it the anchors already placed. The
    // joint itself waits for EnsureJoints or EnsureHinges.
    if (!j.impl) j.impl = new JointImpl;
    if (std::find(list.begin(), list.end(), &j) == list.end()) list.push_back(&j);
}

template <class J>
void UntrackJoint(b2World& world, std::vector<J*>& list, J& j) {
    // The joint may already be gone, if DestroyJointsOn took it along with one of its bodies.
    if (j.impl && j.impl->joint) world.DestroyJoint(j.impl->joint);
    delete j.impl;
    j.impl = nullptr;
    list.erase(std::remove(list.begin(), list.end(), &j), list.end());
}

}  // namespace

void Physics::AddJoint(WheelJoint& j) { TrackJoint(impl_->joints, j); }

void Physics::RemoveJoint(WheelJoint& j) { UntrackJoint(impl_->world, impl_->joints, j); }

void Physics::UpdateJoint(WheelJoint& j) {
    // A change made before the joint exists is not lost: EnsureJoints reads the same fields when
    // it makes it.
    if (!j.impl || !j.impl->joint) return;
    auto* w = static_cast<b2WheelJoint*>(j.impl->joint);
    w->EnableMotor(j.useMotor);
    w->SetMotorSpeed(j.motorSpeed * kDegToRad);
    w->SetMaxMotorTorque(j.maxMotorTorque);
    // Box2D does not solve sleeping bodies, so a new motor speed would do nothing until something
    // woke them.
    w->GetBodyA()->SetAwake(true);
    w->GetBodyB()->SetAwake(true);
}

void Physics::AddJoint(HingeJoint& j) { TrackJoint(impl_->hinges, j); }

void Physics::RemoveJoint(HingeJoint& j) { UntrackJoint(impl_->world, impl_->hinges, j); }

void Physics::UpdateJoint(HingeJoint& j) {
    if (!j.impl || !j.impl->joint) return;
    auto* h = static_cast<b2RevoluteJoint*>(j.impl->joint);
    h->EnableMotor(j.useMotor);
    h->SetMotorSpeed(SafeAngle(j.motorSpeed));
    h->SetMaxMotorTorque(j.maxMotorTorque);
    h->EnableLimit(j.useLimits);
    // Box2D wants the lower limit first: 45 and -30 are passed as -30 and 45.
    h->SetLimits(SafeAngle(std::min(j.lowerAngle, j.upperAngle)), SafeAngle(std::max(j.lowerAngle, j.upperAngle)));
    h->GetBodyA()->SetAwake(true);
    h->GetBodyB()->SetAwake(true);
}

float Physics::HingeAngle(const HingeJoint& j) const {
    if (!j.impl || !j.impl->joint) return 0;
    return static_cast<const b2RevoluteJoint*>(j.impl->joint)->GetJointAngle() / kDegToRad;
}

Vec2 Physics::Velocity(const GameObject& object) const {
    // A body asked for earlier in this frame is built now, so that it can answer.
    impl_->Flush();
    auto it = impl_->bodies.find(const_cast<GameObject*>(&object));
    if (it == impl_->bodies.end()) return {};
    b2Vec2 v = it->second.body->GetLinearVelocity();
    return {v.x, v.y};
}

void Physics::SetVelocity(GameObject& object, Vec2 v) {
    impl_->Flush();
    // One NaN or infinity would spread through the solver to whatever the body touches, so the
    // call is dropped and the old velocity stays.
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
    if (BodyRec* rec = impl_->Body(object)) {
        rec->body->SetLinearVelocity(ToB2(v));
        rec->body->SetAwake(true);
    }
}

void Physics::Simulate(float dt, std::vector<Contact>& begun, std::vector<Contact>* ended) {
    Impl& m = *impl_;
    m.world.SetGravity(ToB2(gravity));
    // The order matters: bodies are built, then moved to where their objects are, and only then
    // joined, since a joint's anchors are worked out from the bodies' places at that moment.
    m.Flush();
    m.SyncFromObjects();
    m.EnsureJoints();
    m.EnsureHinges();
    m.accumulator += dt;
    int steps = 0;
    // Box2D's own steps are timed, and nothing of ours around them: a benchmark
    // holds this figure against a program that times world.Step alone.
    std::chrono::steady_clock::duration stepping{};
    // The small slack lets a frame that falls short of a step by rounding still take it. A dt of
    // 0.05 runs three steps; a dt of 0.2 holds twelve, of which five run and the rest is dropped
    // below.
    while (m.accumulator >= kStep - 1e-6f && steps < 5) {
        m.ApplyConstraints(false);
        auto stepStart = std::chrono::steady_clock::now();
        m.world.Step(kStep, 8, 3);
        stepping += std::chrono::steady_clock::now() - stepStart;
        m.ApplyConstraints(true);
        m.accumulator -= kStep;
        ++steps;
    }
    lastStepSeconds = std::chrono::duration<double>(stepping).count();
    if (m.accumulator > kStep) m.accumulator = 0;  // a long stall is not made up for
    // The slack can leave the remainder just under zero.
    if (m.accumulator < 0) m.accumulator = 0;
    if (steps) m.WriteBackDynamic();
    // The list is emptied once copied, so a touch is reported by one Simulate only. Trigger
    // overlaps are looked for even in a frame that took no step.
    begun.insert(begun.end(), m.solidBegun.begin(), m.solidBegun.end());
    m.solidBegun.clear();
    m.FindTriggerOverlaps(begun, ended);
}

}  // namespace bw
