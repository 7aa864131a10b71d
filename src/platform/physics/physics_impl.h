// Inside the physics: the Box2D side of physics.h, shared by its files
// (physics.cpp: the public calls; physics_bodies.cpp: bodies, fixtures and
// the step's bookkeeping; physics_triggers.cpp: the trigger and contact pass;
// physics_queries.cpp: points, picks and boxes). Nothing outside src/platform/physics
// includes it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "platform/core/limits.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"

namespace bw {

struct ColliderImpl {
    Collider* collider = nullptr;
    b2Fixture* fixture = nullptr;
    // An edge of more than two points is a chain each way round: Box2D's chains
    // block from one side, so the second, reversed, blocks from the other.
    b2Fixture* back = nullptr;
    std::uint64_t serial = 0;  // registration order, for deterministic event order
    bool live = false;
};

struct JointImpl {
    b2Joint* joint = nullptr;
    // Where the joint first took hold, in each body's own space: a joint that is
    // made again (after a body rebuild: new constraints, a collider changed)
    // holds the same points, not wherever a sagging wheel happens to be then.
    bool placed = false;
    b2Vec2 localAnchorA{0, 0}, localAnchorB{0, 0}, localAxisA{0, 1};
    float referenceAngle = 0;  // a hinge's: the bodies' angle apart where it took hold, radians
};

namespace physics_detail {

// Every fixture whose box a query meets, in the order Box2D reports them.
struct FixturesFound : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        return true;
    }
};

struct BodyRec {
    GameObject* object = nullptr;
    b2Body* body = nullptr;
    RigidBody* rigidBody = nullptr;  // the live RigidBody the body was built from, if any
    bool dynamic = false;
    b2Vec2 lastPosition{0, 0};  // what we last wrote to the object, to notice teleports
    float lastAngle = 0;
    b2Vec2 frozen{0, 0};        // held coordinates for frozen axes
    size_t slot = 0;            // where it stands in Impl::bodyList
    bool constrained = false;   // in Impl::constrainedList (a frozen axis)
    bool awakeWhenWritten = true;  // awake at the last write-back: it may have moved since the one before
};

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }

// Where code has put an object, as Box2D may take it: finite and within the
// world's limits (content is checked; a script or a fling can still overshoot).
inline float SafeCoordinate(float v) {
    if (!std::isfinite(v)) return 0;
    return std::clamp(v, -limits::kMaxCoordinate, limits::kMaxCoordinate);
}
inline b2Vec2 SafePoint(Vec3 p) { return {SafeCoordinate(p.x), SafeCoordinate(p.y)}; }
inline float SafeAngle(float degrees) { return std::isfinite(degrees) ? degrees * kDegToRad : 0.0f; }

inline Vec2 WorldScale(const GameObject& o) {
    Vec2 s = o.localScale;
    for (const GameObject* p = o.parent(); p; p = p->parent()) {
        s.x *= p->localScale.x;
        s.y *= p->localScale.y;
    }
    return {std::fabs(s.x), std::fabs(s.y)};
}

}  // namespace physics_detail
using namespace physics_detail;  // the physics files' own helpers

struct Physics::Impl : public b2ContactListener {
    b2World world{b2Vec2(0, -9.81f)};
    // Everything is found by a map from what it belongs to: setting up and
    // tearing down a body or a collider costs the same in a world of ten
    // things as in one of ten thousand.
    std::unordered_map<GameObject*, BodyRec> bodies;  // node-based: a BodyRec never moves
    std::vector<BodyRec*> bodyList;                    // the same bodies, to walk them each frame
    std::vector<BodyRec*> constrainedList;             // those with a frozen axis
    // Each object's colliders, in the order they were registered.
    std::unordered_map<const GameObject*, std::vector<ColliderImpl*>> collidersOf;
    std::map<std::uint64_t, ColliderImpl*> sensors;  // colliders with a trigger fixture, by serial
    std::vector<WheelJoint*> joints;
    std::vector<HingeJoint*> hinges;
    // Every collider by serial, to name both sides of a trigger pair that ends.
    std::unordered_map<std::uint64_t, ColliderImpl*> bySerial;
    // Trigger pairs by serial (lower, higher), and the same pairs the other way
    // round, so the pairs of one collider are found without a walk over all.
    std::set<std::pair<std::uint64_t, std::uint64_t>> overlapping, overlappingBySecond;
    // Objects whose move counts as a path this frame, with its start. The id
    // tells the object from a later one at the same address.
    struct Path {
        const GameObject* object;
        std::uint64_t id;
        b2Vec2 from;
    };
    std::vector<Path> paths;
    std::vector<Contact> solidBegun;
    // Bodies to rebuild before the next query or step, in the order they were
    // asked for; an entry counts while `pending` holds its ticket.
    std::vector<std::pair<GameObject*, std::uint64_t>> dirty;
    std::unordered_map<GameObject*, std::uint64_t> pending;
    std::uint64_t nextTicket = 1;
    std::uint64_t nextSerial = 1;
    float accumulator = 0;
    // Write-back order of the dynamic bodies (parents first), kept between frames.
    bool orderStale = true;

    void MarkDirty(GameObject& o) {
        if (pending.try_emplace(&o, nextTicket).second) dirty.push_back({&o, nextTicket++});
    }
    bool IsDirty(GameObject& o) const { return pending.count(&o) != 0; }
    void Undirty(GameObject& o) { pending.erase(&o); }
    // Bodies are rebuilt once, when next needed, however many components changed.
    void Flush();

    const std::vector<ColliderImpl*>* CollidersOf(const GameObject& o) const {
        auto it = collidersOf.find(&o);
        return it == collidersOf.end() ? nullptr : &it->second;
    }

    // A collider's fixture is gone (destroyed with it or with its body).
    void LoseFixture(ColliderImpl& c) {
        sensors.erase(c.serial);
        c.fixture = nullptr;
        c.back = nullptr;
    }
    // Takes a collider's fixtures off their body.
    void DestroyFixtures(ColliderImpl& c) {
        if (c.back) c.back->GetBody()->DestroyFixture(c.back);
        if (c.fixture) c.fixture->GetBody()->DestroyFixture(c.fixture);
        LoseFixture(c);
    }

    Impl() { world.SetContactListener(this); }

    static ColliderImpl* Of(b2Fixture* f) { return reinterpret_cast<ColliderImpl*>(f->GetUserData().pointer); }

    void BeginContact(b2Contact* contact) override;

    BodyRec* Body(GameObject& o) {
        auto it = bodies.find(&o);
        return it == bodies.end() ? nullptr : &it->second;
    }

    // The joints on a body, found from the body itself (each joint knows its JointImpl).
    void DestroyJointsOn(b2Body* body);

    void DestroyBody(GameObject& o);

    // A live RigidBody makes a body of its own, with or without colliders (a hinge's pivot).
    static bool HasLiveBody(const GameObject& o);
    bool NeedsBody(const GameObject& o) const { return HasLiveCollider(o) || HasLiveBody(o); }

    bool HasLiveCollider(const GameObject& o) const {
        if (auto* list = CollidersOf(o))
            for (ColliderImpl* c : *list)
                if (c->live) return true;
        return false;
    }

    // The body of `o` as its components say it should be now, or none without
    // live colliders or a live RigidBody.
    void BuildBody(GameObject& o);

    void AddFixture(ColliderImpl& ci, b2Body* body);

    // The trigger pairs that `serial` is in go: those where it is first, then where it is second.
    void ForgetPairs(std::uint64_t serial);

    // Objects moved by the game (drags, placed instances) carry their bodies along.
    void SyncFromObjects();

    void ApplyConstraints(bool afterStep);

    // Dynamic bodies move their objects; the others are driven by their objects.
    // Parents are placed before their children (a car before its wheels), and
    // what was written is read back only once all are placed, so a body on a
    // moving parent lands where its body is, not where the parent was.
    // The order is kept from frame to frame and sorted again only when the
    // dynamic bodies or their depths in the hierarchy have changed; a body
    // asleep on an object of its own has not moved and is passed over.
    struct WriteBack {
        int depth;
        GameObject* object;
        BodyRec* rec;  // stable: nothing is added to or taken from `bodies` while writing back
        bool write = true;  // this frame
    };
    std::vector<WriteBack> writeOrder;
    static int Depth(const GameObject* o) {
        int depth = 0;
        for (const GameObject* p = o->parent(); p; p = p->parent()) ++depth;
        return depth;
    }
    void SortWriteOrder();
    void WriteBackDynamic();

    void EnsureJoints();

    void EnsureHinges();

    // Trigger pairs that begin this step go to `begun`; those that end (both
    // colliders still there, no longer touching) to `ended` when it is given.
    void FindTriggerOverlaps(std::vector<Contact>& begun, std::vector<Contact>* ended);

    // A collider moved along a path this frame (CountPath) enters what it
    // touched on the way though it touches it at neither end: a quick flick
    // across a target. The path is sampled no farther apart than a quarter of
    // the moving shape's smaller side, so nothing it crossed is stepped over.
    void FindCrossedOnPaths(const std::set<std::pair<std::uint64_t, std::uint64_t>>& now,
                            std::vector<Contact>& begun, std::vector<Contact>* ended);

    static bool Touching(const b2Shape& sa, const b2Transform& xa, const ColliderImpl& b);

    static bool Touching(const ColliderImpl& a, const ColliderImpl& b);
};

}  // namespace bw
