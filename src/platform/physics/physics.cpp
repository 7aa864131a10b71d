// Box2D stays inside this file: the rest of the game sees only physics.h.
#include "platform/physics/physics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include <box2d/box2d.h>

#include "platform/core/limits.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shape_check.h"
#include "platform/physics/wheel_joint.h"
#include "platform/render/sprite_renderer.h"

namespace bw {

struct ColliderImpl {
    Collider* collider = nullptr;
    b2Fixture* fixture = nullptr;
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
};

namespace {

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

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }

// Where code has put an object, as Box2D may take it: finite and within the
// world's limits (content is checked; a script or a fling can still overshoot).
float SafeCoordinate(float v) {
    if (!std::isfinite(v)) return 0;
    return std::clamp(v, -limits::kMaxCoordinate, limits::kMaxCoordinate);
}
b2Vec2 SafePoint(Vec3 p) { return {SafeCoordinate(p.x), SafeCoordinate(p.y)}; }
float SafeAngle(float degrees) { return std::isfinite(degrees) ? degrees * kDegToRad : 0.0f; }

Vec2 WorldScale(const GameObject& o) {
    Vec2 s = o.localScale;
    for (const GameObject* p = o.parent(); p; p = p->parent()) {
        s.x *= p->localScale.x;
        s.y *= p->localScale.y;
    }
    return {std::fabs(s.x), std::fabs(s.y)};
}

}  // namespace

struct Physics::Impl : public b2ContactListener {
    Engine& engine;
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
    void Flush() {
        if (dirty.empty()) return;
        std::vector<std::pair<GameObject*, std::uint64_t>> work;
        std::unordered_map<GameObject*, std::uint64_t> asked;
        work.swap(dirty);
        asked.swap(pending);
        for (auto [o, ticket] : work) {
            auto it = asked.find(o);
            if (it == asked.end() || it->second != ticket) continue;  // forgotten since
            if (!o->destroyed()) BuildBody(*o);
        }
    }

    const std::vector<ColliderImpl*>* CollidersOf(const GameObject& o) const {
        auto it = collidersOf.find(&o);
        return it == collidersOf.end() ? nullptr : &it->second;
    }

    // A collider's fixture is gone (destroyed with it or with its body).
    void LoseFixture(ColliderImpl& c) {
        sensors.erase(c.serial);
        c.fixture = nullptr;
    }

    explicit Impl(Engine& e) : engine(e) { world.SetContactListener(this); }

    static ColliderImpl* Of(b2Fixture* f) { return reinterpret_cast<ColliderImpl*>(f->GetUserData().pointer); }

    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (a->IsSensor() || b->IsSensor()) return;  // triggers are found by overlap tests
        ColliderImpl* ca = Of(a);
        ColliderImpl* cb = Of(b);
        if (ca && cb) solidBegun.push_back({ca->collider, cb->collider, false});
    }

    BodyRec* Body(GameObject& o) {
        auto it = bodies.find(&o);
        return it == bodies.end() ? nullptr : &it->second;
    }

    // The joints on a body, found from the body itself (each joint knows its WheelJoint).
    void DestroyJointsOn(b2Body* body) {
        std::vector<b2Joint*> on;
        for (b2JointEdge* e = body->GetJointList(); e; e = e->next) on.push_back(e->joint);
        for (b2Joint* joint : on) {
            auto* j = reinterpret_cast<WheelJoint*>(joint->GetUserData().pointer);
            if (j && j->impl && j->impl->joint == joint) j->impl->joint = nullptr;
            world.DestroyJoint(joint);
        }
    }

    void DestroyBody(GameObject& o) {
        auto it = bodies.find(&o);
        if (it == bodies.end()) return;
        if (auto* list = CollidersOf(o))
            for (ColliderImpl* c : *list)
                if (c->fixture) LoseFixture(*c);
        BodyRec& rec = it->second;
        DestroyJointsOn(rec.body);
        world.DestroyBody(rec.body);
        // Out of the frame's list: the last one takes its place.
        BodyRec* last = bodyList.back();
        bodyList[rec.slot] = last;
        last->slot = rec.slot;
        bodyList.pop_back();
        if (rec.constrained)
            constrainedList.erase(std::find(constrainedList.begin(), constrainedList.end(), &rec));
        orderStale = true;  // the write-back order may hold it (dynamic then, or now)
        bodies.erase(it);
    }

    bool HasLiveCollider(const GameObject& o) const {
        if (auto* list = CollidersOf(o))
            for (ColliderImpl* c : *list)
                if (c->live) return true;
        return false;
    }

    // The body of `o` as its components say it should be now, or none without live colliders.
    void BuildBody(GameObject& o) {
        DestroyBody(o);
        if (!HasLiveCollider(o)) return;
        RigidBody* rb = o.Get<RigidBody>();
        if (rb && !rb->IsLive()) rb = nullptr;
        b2BodyDef def;
        def.type = b2_staticBody;
        if (rb) {
            BodyType t = rb->bodyType();
            def.type = t == BodyType::Dynamic ? b2_dynamicBody : t == BodyType::Kinematic ? b2_kinematicBody
                                                                                          : b2_staticBody;
            def.gravityScale = rb->gravityScale;
            def.linearDamping = rb->linearDamping;
            def.angularDamping = rb->angularDamping;
            def.fixedRotation = rb->freezeRotation();
            def.bullet = false;
        }
        Vec3 p = o.position();
        def.position = SafePoint(p);
        def.angle = SafeAngle(o.rotation());
        BodyRec& rec = bodies[&o];
        rec.object = &o;
        rec.body = world.CreateBody(&def);
        rec.dynamic = def.type == b2_dynamicBody;
        rec.rigidBody = rb;
        rec.lastPosition = def.position;
        rec.lastAngle = def.angle;
        rec.frozen = def.position;
        rec.slot = bodyList.size();
        bodyList.push_back(&rec);
        rec.constrained = rec.dynamic && rb && (rb->freezeX() || rb->freezeY());
        if (rec.constrained) constrainedList.push_back(&rec);
        orderStale = true;
        for (ColliderImpl* c : *CollidersOf(o))
            if (c->live) AddFixture(*c, rec.body);
    }

    void AddFixture(ColliderImpl& ci, b2Body* body) {
        Collider& c = *ci.collider;
        Vec2 s = WorldScale(c.gameObject());
        if (!PhysicsCanBuild(c, s)) return;  // unsound at this scale: the content check names such shapes
        b2FixtureDef fd;
        fd.isSensor = c.trigger;
        fd.density = c.density;
        fd.friction = c.friction;
        fd.restitution = c.bounciness;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&ci);
        // The collider says what its shape is; only the Box2D form of it is made here.
        ShapeDesc shape;
        c.DescribeShape(s, shape);
        b2PolygonShape poly;
        b2CircleShape circle;
        b2ChainShape chain;
        b2EdgeShape edge;
        switch (shape.kind) {
            case ShapeDesc::Kind::Box:
                poly.SetAsBox(shape.halfSize.x, shape.halfSize.y, ToB2(shape.centre), 0);
                fd.shape = &poly;
                break;
            case ShapeDesc::Kind::Circle:
                circle.m_radius = shape.radius;
                circle.m_p = ToB2(shape.centre);
                fd.shape = &circle;
                break;
            case ShapeDesc::Kind::Polygon: {
                b2Vec2 pts[b2_maxPolygonVertices];
                int n = 0;
                for (auto& v : shape.points)
                    if (n < b2_maxPolygonVertices) pts[n++] = ToB2(v);
                if (n < 3) return;
                float area = 0;
                for (int i = 0; i < n; ++i) area += b2Cross(pts[i], pts[(i + 1) % n]);
                if (std::fabs(area) < 1e-4f) return;  // degenerate: the checker reports it
                poly.Set(pts, n);
                fd.shape = &poly;
                break;
            }
            case ShapeDesc::Kind::Chain: {
                std::vector<b2Vec2> pts;
                for (auto& v : shape.points) pts.push_back(ToB2(v));
                if (pts.size() < 2) return;
                if (pts.size() == 2) {
                    edge.SetTwoSided(pts[0], pts[1]);
                    fd.shape = &edge;
                } else {
                    chain.CreateChain(pts.data(), static_cast<int>(pts.size()), pts.front(), pts.back());
                    fd.shape = &chain;
                }
                break;
            }
            case ShapeDesc::Kind::None:
                return;
        }
        ci.fixture = body->CreateFixture(&fd);
        if (fd.isSensor) sensors[ci.serial] = &ci;
    }

    // The trigger pairs that `serial` is in go: those where it is first, then where it is second.
    void ForgetPairs(std::uint64_t serial) {
        constexpr auto kAll = std::numeric_limits<std::uint64_t>::max();
        auto first = overlapping.lower_bound({serial, 0});
        auto firstEnd = overlapping.upper_bound({serial, kAll});
        for (auto it = first; it != firstEnd; ++it) overlappingBySecond.erase({it->second, it->first});
        overlapping.erase(first, firstEnd);
        auto second = overlappingBySecond.lower_bound({serial, 0});
        auto secondEnd = overlappingBySecond.upper_bound({serial, kAll});
        for (auto it = second; it != secondEnd; ++it) overlapping.erase({it->second, it->first});
        overlappingBySecond.erase(second, secondEnd);
    }

    // Objects moved by the game (drags, placed instances) carry their bodies along.
    void SyncFromObjects() {
        std::vector<RigidBody*> riders;
        for (BodyRec* recp : bodyList) {
            BodyRec& rec = *recp;
            GameObject* obj = rec.object;
            if (obj->awaitsRide() && obj->ParentMovedSinceAdoption()) {
                // An adopted dynamic body rides with its parent from the parent's first move on.
                obj->EndRideWait();
                if (rec.dynamic) {
                    rec.body->SetType(b2_kinematicBody);
                    rec.body->SetLinearVelocity({0, 0});
                    rec.body->SetAngularVelocity(0);
                    rec.dynamic = false;
                    orderStale = true;  // out of the write-back order, which must not keep it
                    if (rec.rigidBody) riders.push_back(rec.rigidBody);
                }
            }
            Vec3 p = obj->position();
            b2Vec2 want = SafePoint(p);
            float angle = SafeAngle(obj->rotation());
            if (want.x != rec.lastPosition.x || want.y != rec.lastPosition.y || angle != rec.lastAngle) {
                rec.body->SetTransform(want, angle);
                rec.lastPosition = want;
                rec.lastAngle = angle;
                rec.frozen = want;
                rec.body->SetAwake(true);
            }
        }
        for (RigidBody* rb : riders) rb->SetType(BodyType::Kinematic);  // so a rebuild keeps it riding
    }

    void ApplyConstraints(bool afterStep) {
        for (BodyRec* recp : constrainedList) {
            BodyRec& rec = *recp;
            if (!rec.dynamic || !rec.rigidBody) continue;
            RigidBody* rb = rec.rigidBody;
            bool fx = rb->freezeX(), fy = rb->freezeY();
            if (!fx && !fy) continue;
            b2Vec2 v = rec.body->GetLinearVelocity();
            if (fx) v.x = 0;
            if (fy) v.y = 0;
            rec.body->SetLinearVelocity(v);
            if (afterStep) {
                b2Vec2 p = rec.body->GetPosition();
                if (fx) p.x = rec.frozen.x;
                if (fy) p.y = rec.frozen.y;
                rec.body->SetTransform(p, rec.body->GetAngle());
            }
        }
    }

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
    void SortWriteOrder() {
        writeOrder.clear();
        for (BodyRec* rec : bodyList)
            if (rec->dynamic) writeOrder.push_back({Depth(rec->object), rec->object, rec, true});
        std::sort(writeOrder.begin(), writeOrder.end(), [](const WriteBack& x, const WriteBack& y) {
            return x.depth != y.depth ? x.depth < y.depth : x.object->id() < y.object->id();
        });
        orderStale = false;
    }
    void WriteBackDynamic() {
        if (!orderStale)
            for (const WriteBack& w : writeOrder)
                if (!w.rec->dynamic || Depth(w.object) != w.depth) {
                    orderStale = true;
                    break;
                }
        if (orderStale) SortWriteOrder();
        // Only what moved is written; the read-back below goes over the same bodies.
        // (A body that fell asleep in this step still moved in it.)
        for (WriteBack& w : writeOrder) {
            const bool awake = w.rec->body->IsAwake();
            w.write = w.depth > 0 || w.rec->constrained || awake || w.rec->awakeWhenWritten;
            w.rec->awakeWhenWritten = awake;
        }
        auto moved = [](const WriteBack& w) { return w.write; };
        for (const WriteBack& w : writeOrder) {
            if (!moved(w)) continue;
            BodyRec& rec = *w.rec;
            GameObject* obj = w.object;
            b2Vec2 p = rec.body->GetPosition();
            obj->SetPosition({p.x, p.y, obj->position().z});
            float parentRot = obj->parent() ? obj->parent()->rotation() : 0;
            obj->localRotation = rec.body->GetAngle() / kDegToRad - parentRot;
        }
        for (const WriteBack& w : writeOrder) {
            if (!moved(w)) continue;
            BodyRec& rec = *w.rec;
            // Reading back through float transforms can drift a hair; compare like with like.
            Vec3 back = w.object->position();
            rec.lastPosition = {back.x, back.y};
            rec.lastAngle = w.object->rotation() * kDegToRad;
        }
    }

    void EnsureJoints() {
        for (WheelJoint* j : joints) {
            if (!j->impl || j->impl->joint || !j->IsLive() || !j->connected) continue;
            BodyRec* a = Body(j->gameObject());
            BodyRec* b = Body(*j->connected);
            if (!a || !b) continue;
            b2WheelJointDef def;
            JointImpl& held = *j->impl;
            if (!held.placed) {
                Vec3 anchor = j->gameObject().TransformPoint({j->anchor.x, j->anchor.y, 0});
                b2Vec2 axis = ToB2(j->axis);
                if (axis.Length() < 1e-4f) axis = {0, 1};
                axis.Normalize();
                def.Initialize(a->body, b->body, {anchor.x, anchor.y}, axis);
                held.placed = true;
                held.localAnchorA = def.localAnchorA;
                held.localAnchorB = def.localAnchorB;
                held.localAxisA = def.localAxisA;
            } else {
                def.bodyA = a->body;
                def.bodyB = b->body;
                def.localAnchorA = held.localAnchorA;
                def.localAnchorB = held.localAnchorB;
                def.localAxisA = held.localAxisA;
            }
            def.userData.pointer = reinterpret_cast<uintptr_t>(j);
            def.enableMotor = j->useMotor;
            def.motorSpeed = j->motorSpeed * kDegToRad;
            def.maxMotorTorque = j->maxMotorTorque;
            b2LinearStiffness(def.stiffness, def.damping, j->frequency, j->dampingRatio, a->body, b->body);
            j->impl->joint = world.CreateJoint(&def);
        }
    }

    void FindTriggerOverlaps(std::vector<Contact>& begun) {
        std::set<std::pair<std::uint64_t, std::uint64_t>> now;
        for (auto& [serial, t] : sensors) {
            if (!t->live || !t->fixture || !t->collider->trigger) continue;
            FixturesFound q;
            for (int child = 0; child < t->fixture->GetShape()->GetChildCount(); ++child)
                world.QueryAABB(&q, t->fixture->GetAABB(child));
            std::vector<ColliderImpl*> others;
            for (b2Fixture* f : q.found) {
                ColliderImpl* o = Of(f);
                if (!o || o == t || !o->live) continue;
                if (&o->collider->gameObject() == &t->collider->gameObject()) continue;
                if (std::find(others.begin(), others.end(), o) == others.end()) others.push_back(o);
            }
            std::sort(others.begin(), others.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
            for (ColliderImpl* o : others) {
                if (!Touching(*t, *o)) continue;
                auto key = std::minmax(t->serial, o->serial);
                if (now.count(key)) continue;  // a trigger-trigger pair is seen from both sides
                now.insert(key);
                if (!overlapping.count(key)) begun.push_back({t->collider, o->collider, true});
            }
        }
        FindCrossedOnPaths(now, begun);
        overlapping.swap(now);
        overlappingBySecond.clear();
        for (auto& [a, b] : overlapping) overlappingBySecond.insert({b, a});
    }

    // A collider moved along a path this frame (CountPath) enters what it
    // touched on the way though it touches it at neither end: a quick flick
    // across a target. The path is sampled no farther apart than a quarter of
    // the moving shape's smaller side, so nothing it crossed is stepped over.
    void FindCrossedOnPaths(const std::set<std::pair<std::uint64_t, std::uint64_t>>& now,
                            std::vector<Contact>& begun) {
        std::vector<Path> work;
        work.swap(paths);
        for (const Path& path : work) {
            const auto* list = CollidersOf(*path.object);
            if (!list) continue;
            for (ColliderImpl* m : *list) {
                if (!m->live || !m->fixture || m->collider->gameObject().id() != path.id) continue;
                const b2Vec2 from = path.from;
                const b2Shape* ms = m->fixture->GetShape();
                const b2Transform end = m->fixture->GetBody()->GetTransform();
                b2Vec2 delta = ToB2(m->collider->gameObject().position().xy()) - from;  // the body sits at its object
                float length = delta.Length();
                if (!std::isfinite(length) || length <= 0) continue;
                b2AABB box;
                ms->ComputeAABB(&box, end, 0);
                for (int i = 1; i < ms->GetChildCount(); ++i) {
                    b2AABB more;
                    ms->ComputeAABB(&more, end, i);
                    box.Combine(more);
                }
                b2Vec2 extent = box.upperBound - box.lowerBound;
                float spacing = std::max(0.01f, 0.25f * std::min(extent.x, extent.y));
                int samples = std::clamp(static_cast<int>(std::ceil(length / spacing)), 2, 4096);
                b2AABB swept = box;
                swept.lowerBound -= b2Vec2(std::max(delta.x, 0.0f), std::max(delta.y, 0.0f));
                swept.upperBound -= b2Vec2(std::min(delta.x, 0.0f), std::min(delta.y, 0.0f));
                FixturesFound q;
                world.QueryAABB(&q, swept);
                std::vector<std::pair<float, ColliderImpl*>> crossed;
                for (b2Fixture* f : q.found) {
                    ColliderImpl* o = Of(f);
                    if (!o || o == m || !o->live || !o->fixture) continue;
                    if (&o->collider->gameObject() == &m->collider->gameObject()) continue;
                    if (!m->collider->trigger && !o->collider->trigger) continue;
                    auto key = std::minmax(m->serial, o->serial);
                    if (now.count(key) || overlapping.count(key)) continue;  // in it at an end, or already
                    if (std::any_of(crossed.begin(), crossed.end(), [&](auto& c) { return c.second == o; })) continue;
                    auto touches = [&](float s) {  // s: 0 at the path's start, 1 at its end
                        b2Transform xf = end;
                        xf.p -= b2Vec2(delta.x * (1 - s), delta.y * (1 - s));
                        return Touching(*ms, xf, *o);
                    };
                    if (touches(0)) continue;
                    for (int n = 1; n < samples; ++n) {
                        float s = static_cast<float>(n) / static_cast<float>(samples);
                        if (touches(s)) {
                            crossed.push_back({s, o});
                            break;
                        }
                    }
                }
                std::sort(crossed.begin(), crossed.end(), [](auto& x, auto& y) {
                    return x.first != y.first ? x.first < y.first : x.second->serial < y.second->serial;
                });
                for (auto& [s, o] : crossed) {
                    bool mTrigger = m->collider->trigger;
                    begun.push_back({mTrigger ? m->collider : o->collider, mTrigger ? o->collider : m->collider, true});
                }
            }
        }
    }

    static bool Touching(const b2Shape& sa, const b2Transform& xa, const ColliderImpl& b) {
        const b2Shape* sb = b.fixture->GetShape();
        const b2Transform& xb = b.fixture->GetBody()->GetTransform();
        for (int i = 0; i < sa.GetChildCount(); ++i)
            for (int k = 0; k < sb->GetChildCount(); ++k)
                if (b2TestOverlap(&sa, i, sb, k, xa, xb)) return true;
        return false;
    }

    static bool Touching(const ColliderImpl& a, const ColliderImpl& b) {
        const b2Shape* sa = a.fixture->GetShape();
        const b2Shape* sb = b.fixture->GetShape();
        const b2Transform& xa = a.fixture->GetBody()->GetTransform();
        const b2Transform& xb = b.fixture->GetBody()->GetTransform();
        for (int i = 0; i < sa->GetChildCount(); ++i)
            for (int k = 0; k < sb->GetChildCount(); ++k)
                if (b2TestOverlap(sa, i, sb, k, xa, xb)) return true;
        return false;
    }
};

Physics::Physics(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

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
}

int Physics::BodyCount() const { return impl_->world.GetBodyCount(); }
int Physics::JointCount() const { return impl_->world.GetJointCount(); }

void Physics::AddCollider(Collider& c) {
    if (c.impl) return;
    auto* ci = new ColliderImpl;
    ci->collider = &c;
    ci->serial = impl_->nextSerial++;
    c.impl = ci;
    impl_->collidersOf[&c.gameObject()].push_back(ci);
}

void Physics::RemoveCollider(Collider& c) {
    ColliderImpl* ci = c.impl;
    if (!ci) return;
    if (ci->fixture) {
        ci->fixture->GetBody()->DestroyFixture(ci->fixture);
        impl_->LoseFixture(*ci);
    }
    ci->live = false;
    impl_->ForgetPairs(ci->serial);
    auto at = impl_->collidersOf.find(&c.gameObject());
    if (at != impl_->collidersOf.end()) {
        auto& v = at->second;
        v.erase(std::remove(v.begin(), v.end(), ci), v.end());
        if (v.empty()) impl_->collidersOf.erase(at);
    }
    c.impl = nullptr;
    delete ci;
    // An object left with no colliders keeps no body.
    if (!impl_->HasLiveCollider(c.gameObject())) impl_->DestroyBody(c.gameObject());
}

void Physics::SetColliderLive(Collider& c, bool live) {
    ColliderImpl* ci = c.impl;
    if (!ci || ci->live == live) return;
    ci->live = live;
    GameObject& o = c.gameObject();
    if (live) {
        BodyRec* rec = impl_->Body(o);
        if (rec && !impl_->IsDirty(o)) impl_->AddFixture(*ci, rec->body);
        else impl_->MarkDirty(o);
    } else {
        if (ci->fixture) {
            ci->fixture->GetBody()->DestroyFixture(ci->fixture);
            impl_->LoseFixture(*ci);
        }
        impl_->ForgetPairs(ci->serial);
        if (!impl_->HasLiveCollider(o)) impl_->DestroyBody(o);
    }
}

void Physics::RebuildBody(GameObject& object) {
    if (impl_->Body(object) || object.activeInScene()) impl_->MarkDirty(object);
}

void Physics::ForgetObject(GameObject& object) {
    impl_->Undirty(object);
    impl_->DestroyBody(object);
}

void Physics::AddJoint(WheelJoint& j) {
    if (!j.impl) j.impl = new JointImpl;
    if (std::find(impl_->joints.begin(), impl_->joints.end(), &j) == impl_->joints.end())
        impl_->joints.push_back(&j);
}

void Physics::RemoveJoint(WheelJoint& j) {
    if (j.impl && j.impl->joint) impl_->world.DestroyJoint(j.impl->joint);
    delete j.impl;
    j.impl = nullptr;
    auto& v = impl_->joints;
    v.erase(std::remove(v.begin(), v.end(), &j), v.end());
}

void Physics::UpdateJoint(WheelJoint& j) {
    if (!j.impl || !j.impl->joint) return;
    auto* w = static_cast<b2WheelJoint*>(j.impl->joint);
    w->EnableMotor(j.useMotor);
    w->SetMotorSpeed(j.motorSpeed * kDegToRad);
    w->SetMaxMotorTorque(j.maxMotorTorque);
    w->GetBodyA()->SetAwake(true);
    w->GetBodyB()->SetAwake(true);
}

Vec2 Physics::Velocity(const GameObject& object) const {
    impl_->Flush();
    auto it = impl_->bodies.find(const_cast<GameObject*>(&object));
    if (it == impl_->bodies.end()) return {};
    b2Vec2 v = it->second.body->GetLinearVelocity();
    return {v.x, v.y};
}

void Physics::SetVelocity(GameObject& object, Vec2 v) {
    impl_->Flush();
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
    if (BodyRec* rec = impl_->Body(object)) {
        rec->body->SetLinearVelocity(ToB2(v));
        rec->body->SetAwake(true);
    }
}

void Physics::Simulate(float dt, std::vector<Contact>& begun) {
    Impl& m = *impl_;
    m.world.SetGravity(ToB2(gravity));
    m.Flush();
    m.SyncFromObjects();
    m.EnsureJoints();
    m.accumulator += dt;
    int steps = 0;
    // Box2D's own steps are timed, and nothing of ours around them: a benchmark
    // holds this figure against a program that times world.Step alone.
    std::chrono::steady_clock::duration stepping{};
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
    if (m.accumulator < 0) m.accumulator = 0;
    if (steps) m.WriteBackDynamic();
    begun.insert(begun.end(), m.solidBegun.begin(), m.solidBegun.end());
    m.solidBegun.clear();
    m.FindTriggerOverlaps(begun);
}

std::vector<Collider*> Physics::OverlapPointAll(Vec2 point) const {
    struct Query : b2QueryCallback {
        b2Vec2 p;
        std::vector<ColliderImpl*> hits;
        bool ReportFixture(b2Fixture* f) override {
            if (f->TestPoint(p))
                if (auto* c = Impl::Of(f); c && c->live) hits.push_back(c);
            return true;
        }
    } q;
    q.p = ToB2(point);
    impl_->Flush();
    impl_->SyncFromObjects();  // a tap sees objects where they are drawn this frame
    b2AABB box;
    box.lowerBound = {point.x - 1e-3f, point.y - 1e-3f};
    box.upperBound = {point.x + 1e-3f, point.y + 1e-3f};
    impl_->world.QueryAABB(&q, box);
    std::sort(q.hits.begin(), q.hits.end(),
              [](ColliderImpl* a, ColliderImpl* b) { return DrawsAbove(*a->collider, *b->collider); });
    std::vector<Collider*> out;
    for (auto* c : q.hits) out.push_back(c->collider);
    return out;
}

bool Physics::DrawsAbove(const Collider& a, const Collider& b) {
    auto order = [](const Collider& c) {
        auto* r = c.gameObject().Get<SpriteRenderer>();
        return r ? r->order : 0;
    };
    int oa = order(a), ob = order(b);
    if (oa != ob) return oa > ob;
    float za = a.gameObject().position().z, zb = b.gameObject().position().z;
    if (za != zb) return za < zb;
    std::uint64_t ia = a.gameObject().id(), ib = b.gameObject().id();
    if (ia != ib) return ia > ib;
    return a.impl && b.impl && a.impl->serial > b.impl->serial;
}

std::optional<Vec2> Physics::InsidePoint(const Collider& c) const {
    impl_->Flush();
    impl_->SyncFromObjects();
    if (!c.impl || !c.impl->live || !c.impl->fixture) return std::nullopt;
    b2Fixture* f = c.impl->fixture;
    // The centre of mass of a circle or a convex polygon lies inside it; an edge contains no point.
    b2MassData md;
    f->GetShape()->ComputeMass(&md, 1.0f);
    b2Vec2 w = f->GetBody()->GetWorldPoint(md.center);
    if (!f->TestPoint(w)) return std::nullopt;
    return Vec2{w.x, w.y};
}

std::optional<std::pair<Vec2, Vec2>> Physics::Bounds(const Collider& c) const {
    impl_->Flush();
    impl_->SyncFromObjects();
    if (!c.impl || !c.impl->live || !c.impl->fixture) return std::nullopt;
    b2Fixture* f = c.impl->fixture;
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
    for (int i = 1; i < f->GetShape()->GetChildCount(); ++i) {
        b2AABB more;
        f->GetShape()->ComputeAABB(&more, f->GetBody()->GetTransform(), i);
        box.Combine(more);
    }
    return std::pair<Vec2, Vec2>{{box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y}};
}

void Physics::CountPath(const GameObject& object, Vec2 from) {
    for (const auto& path : impl_->paths)
        if (path.id == object.id()) return;  // the first start of the frame holds
    impl_->paths.push_back({&object, object.id(), ToB2(from)});
}

Collider* Physics::OverlapPoint(Vec2 point) const {
    auto all = OverlapPointAll(point);
    return all.empty() ? nullptr : all.front();
}

}  // namespace bw
