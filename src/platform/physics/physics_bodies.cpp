// Bodies and fixtures as the components say, and the step's bookkeeping:
// objects moved by the game carry their bodies, frozen axes hold, dynamic
// bodies move their objects, joints are made once both their bodies are.
#include "platform/physics/physics_impl.h"

#include "platform/physics/colliders.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shape_check.h"
#include "platform/physics/wheel_joint.h"

namespace bw {

// Both containers are swapped out before any work, so a rebuild asked for while building lands in
// fresh ones and waits for the next Flush instead of changing the list being walked. An entry
// counts only if its ticket is still the one held for its object, which weeds out entries that
// were cancelled or replaced.
void Physics::Impl::Flush() {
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

void Physics::Impl::DestroyJointsOn(b2Body* body) {
    // The joints are copied out first, because destroying one unlinks its edge from the very list
    // being walked.
    std::vector<b2Joint*> on;
    for (b2JointEdge* e = body->GetJointList(); e; e = e->next) on.push_back(e->joint);
    for (b2Joint* joint : on) {
        auto* held = reinterpret_cast<JointImpl*>(joint->GetUserData().pointer);
        // The component's record outlives the joint. With its pointer cleared, EnsureJoints or
        // EnsureHinges makes the joint anew once both bodies stand again.
        if (held && held->joint == joint) held->joint = nullptr;
        world.DestroyJoint(joint);
    }
}

// Box2D frees a body's fixtures and joints together with the body, so every pointer to them is let
// go first. Without a body this does nothing, which lets BuildBody call it blindly.
void Physics::Impl::DestroyBody(GameObject& o) {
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
    // With A, B, C in slots 0 to 2, destroying A puts C in slot 0 and shortens the list, with no
    // search and no shifting. When the body is itself the last, it is written over itself and
    // popped.
    bodyList[rec.slot] = last;
    last->slot = rec.slot;
    bodyList.pop_back();
    if (rec.constrained)
        constrainedList.erase(std::find(constrainedList.begin(), constrainedList.end(), &rec));
    orderStale = true;  // the write-back order may hold it (dynamic then, or now)
    // Must come last: `rec` refers into this map entry.
    bodies.erase(it);
}

bool Physics::Impl::HasLiveBody(const GameObject& o) {
    const RigidBody* rb = o.Get<RigidBody>();
    return rb && rb->IsLive();
}

// Builds from scratch, so a rebuilt body starts at rest and loses its joints until the next
// Simulate makes them again.
void Physics::Impl::BuildBody(GameObject& o) {
    DestroyBody(o);
    if (!NeedsBody(o)) return;
    RigidBody* rb = o.Get<RigidBody>();
    // A RigidBody that is not live counts as none: live colliders then get a static body that
    // follows the object.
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
    // bodyList and constrainedList keep the address of this record, so `bodies` must be a map
    // whose elements stay put as it grows.
    BodyRec& rec = bodies[&o];
    rec.object = &o;
    rec.body = world.CreateBody(&def);
    rec.dynamic = def.type == b2_dynamicBody;
    rec.rigidBody = rb;
    // Holding the pose just given to Box2D makes the next SyncFromObjects see no move. `frozen` is
    // the place a frozen axis is put back to after each step.
    rec.lastPosition = def.position;
    rec.lastAngle = def.angle;
    rec.frozen = def.position;
    rec.slot = bodyList.size();
    bodyList.push_back(&rec);
    // Only these bodies are visited by ApplyConstraints. Frozen rotation is not among the reasons,
    // as Box2D holds it itself through fixedRotation.
    rec.constrained = rec.dynamic && rb && (rb->freezeX() || rb->freezeY());
    if (rec.constrained) constrainedList.push_back(&rec);
    orderStale = true;
    if (auto* list = CollidersOf(o))
        for (ColliderImpl* c : *list)
            if (c->live) AddFixture(*c, rec.body);
    if (rec.dynamic && !HasLiveCollider(o)) {
        // Box2D gives a body without fixtures no mass, and so no weight: this one
        // weighs a kilogram at its origin (it falls, and it does not spin).
        b2MassData mass;
        mass.mass = 1;
        mass.center = {0, 0};
        mass.I = 0;
        rec.body->SetMassData(&mass);
    }
}

void Physics::Impl::AddFixture(ColliderImpl& ci, b2Body* body) {
    Collider& c = *ci.collider;
    Vec2 s = WorldScale(c.gameObject());
    if (!PhysicsCanBuild(c, s)) return;  // unsound at this scale: the content check names such shapes
    b2FixtureDef fd;
    fd.isSensor = c.trigger;
    fd.density = c.density;
    fd.friction = c.friction;
    fd.restitution = c.bounciness;
    // This pointer leads from a Box2D fixture back to its collider's record, so the record must
    // outlive the fixture.
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&ci);
    // The collider says what its shape is; only the Box2D form of it is made here.
    ShapeDesc shape;
    c.DescribeShape(s, shape);
    b2PolygonShape poly;
    b2CircleShape circle;
    b2ChainShape chain, reversed;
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
            // The sum is twice the area, signed by the winding, hence the fabs below: a unit
            // square from the origin gives 0 + 1 + 1 + 0 = 2.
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
                // A single segment collides from both sides by itself, so it needs no reversed
                // twin and oneSided does not change it.
                edge.SetTwoSided(pts[0], pts[1]);
                fd.shape = &edge;
            } else {
                // A Box2D chain collides from one side only, so the same points are also laid in
                // reverse for the other. CreateChain asks for a neighbour before and after the
                // line; an open line has none and gives its own ends.
                chain.CreateChain(pts.data(), static_cast<int>(pts.size()), pts.front(), pts.back());
                fd.shape = &chain;
                std::reverse(pts.begin(), pts.end());
                reversed.CreateChain(pts.data(), static_cast<int>(pts.size()), pts.front(), pts.back());
            }
            break;
        }
        case ShapeDesc::Kind::None:
            return;
    }
    // CreateFixture copies the shape, so the shapes may live on this function's stack.
    ci.fixture = body->CreateFixture(&fd);
    if (fd.shape == &chain && !fd.isSensor && !shape.oneSided) {  // the other side (a trigger needs no second)
        fd.shape = &reversed;
        ci.back = body->CreateFixture(&fd);
    }
    if (fd.isSensor) sensors[ci.serial] = &ci;
}

// Carries the game's moves to the bodies. A body is touched only when its object differs from the
// pose last recorded, so a dynamic body whose object was left alone keeps its simulated motion.
void Physics::Impl::SyncFromObjects() {
    std::vector<RigidBody*> riders;
    for (BodyRec* recp : bodyList) {
        BodyRec& rec = *recp;
        GameObject* obj = rec.object;
        if (obj->awaitsRide() && obj->ParentMovedSinceAdoption()) {
            // An adopted dynamic body rides with its parent from the parent's first move on.
            obj->EndRideWait();
            if (rec.dynamic) {
                rec.body->SetType(b2_kinematicBody);
                // A kinematic body goes on moving at whatever velocity it has, so the speed from
                // its dynamic life is taken away; from here its object's transform places it.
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
            // Moving an object by hand moves the place its frozen axes hold to; without this the
            // next step would pull it back.
            rec.frozen = want;
            // SetTransform does not wake a sleeping body, which would then hang where it was put.
            rec.body->SetAwake(true);
        }
    }
    // Kept for after the loop, so that nothing SetType sets off can alter bodyList while it is
    // being walked.
    for (RigidBody* rb : riders) rb->SetType(BodyType::Kinematic);  // so a rebuild keeps it riding
}

// Before the step, clearing the velocity stops motion along a frozen axis. After it, the speed
// gained from collisions is cleared and the position restored: with y frozen at 2, a body pushed
// to 2.03 returns to 2, while its x stays as simulated.
void Physics::Impl::ApplyConstraints(bool afterStep) {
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

void Physics::Impl::SortWriteOrder() {
    writeOrder.clear();
    for (BodyRec* rec : bodyList)
        if (rec->dynamic) writeOrder.push_back({Depth(rec->object), rec->object, rec, true});
    // Parents come before their children, because moving a parent afterwards would carry along a
    // child already written. The id settles ties, so the order is the same each time.
    std::sort(writeOrder.begin(), writeOrder.end(), [](const WriteBack& x, const WriteBack& y) {
        return x.depth != y.depth ? x.depth < y.depth : x.object->id() < y.object->id();
    });
    orderStale = false;
}

void Physics::Impl::WriteBackDynamic() {
    // The sorted order is kept between frames and checked cheaply here, which catches an object
    // that changed depth by getting another parent.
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
        // A child is written even when asleep, as its parent may have moved under it. A root body
        // that fell asleep in this step is written once more through awakeWhenWritten, and then
        // skipped until it wakes.
        w.write = w.depth > 0 || w.rec->constrained || awake || w.rec->awakeWhenWritten;
        w.rec->awakeWhenWritten = awake;
    }
    auto moved = [](const WriteBack& w) { return w.write; };
    for (const WriteBack& w : writeOrder) {
        if (!moved(w)) continue;
        BodyRec& rec = *w.rec;
        GameObject* obj = w.object;
        b2Vec2 p = rec.body->GetPosition();
        // Box2D knows no depth, so the object keeps its own z.
        obj->SetPosition({p.x, p.y, obj->position().z});
        // The body's angle is in world terms: at 90 degrees under a parent at 30, the local
        // rotation is 60. The parent's own new rotation is already in place, thanks to the order.
        float parentRot = obj->parent() ? obj->parent()->rotation() : 0;
        obj->localRotation = rec.body->GetAngle() / kDegToRad - parentRot;
    }
    // A second pass, so the poses are recorded once all objects are written. Were they not,
    // SyncFromObjects would take the step's own motion for a move by the game and set the bodies
    // again.
    for (const WriteBack& w : writeOrder) {
        if (!moved(w)) continue;
        BodyRec& rec = *w.rec;
        // Reading back through float transforms can drift a hair; compare like with like.
        Vec3 back = w.object->position();
        rec.lastPosition = {back.x, back.y};
        rec.lastAngle = w.object->rotation() * kDegToRad;
    }
}

// Runs in every Simulate, so a joint whose other body comes later, or whose body was rebuilt, is
// made as soon as both are there.
void Physics::Impl::EnsureJoints() {
    for (WheelJoint* j : joints) {
        if (!j->impl || j->impl->joint || !j->IsLive() || !j->connected) continue;
        BodyRec* a = Body(j->gameObject());
        BodyRec* b = Body(*j->connected);
        if (!a || !b) continue;
        b2WheelJointDef def;
        JointImpl& held = *j->impl;
        // The first time, the anchors come from where the bodies stand and are kept in each body's
        // own space. A later joint reuses them, so a rebuild does not shift the attachment to
        // wherever the bodies have got to since.
        if (!held.placed) {
            Vec3 anchor = j->gameObject().TransformPoint({j->anchor.x, j->anchor.y, 0});
            b2Vec2 axis = ToB2(j->axis);
            // An axis of no length has no direction to normalize, so the wheel's travel falls back
            // to straight up.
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
        def.userData.pointer = reinterpret_cast<uintptr_t>(j->impl);
        def.enableMotor = j->useMotor;
        def.motorSpeed = j->motorSpeed * kDegToRad;
        def.maxMotorTorque = j->maxMotorTorque;
        // Turns frequency and damping ratio into spring constants using the masses of both bodies,
        // so their fixtures must be in place already.
        b2LinearStiffness(def.stiffness, def.damping, j->frequency, j->dampingRatio, a->body, b->body);
        j->impl->joint = world.CreateJoint(&def);
    }
}

void Physics::Impl::EnsureHinges() {
    for (HingeJoint* j : hinges) {
        if (!j->impl || j->impl->joint || !j->IsLive() || !j->connected) continue;
        BodyRec* a = Body(j->gameObject());
        BodyRec* b = Body(*j->connected);
        // Box2D cannot join a body to itself, as when 'connected' is the hinge's own object.
        if (!a || !b || a == b) continue;
        b2RevoluteJointDef def;
        JointImpl& held = *j->impl;
        if (!held.placed) {
            Vec3 anchor = j->gameObject().TransformPoint({j->anchor.x, j->anchor.y, 0});
            def.Initialize(a->body, b->body, SafePoint(anchor));
            held.placed = true;
            held.localAnchorA = def.localAnchorA;
            held.localAnchorB = def.localAnchorB;
            // Kept so that the angle and the limits go on counting from the first hold. If the
            // connected body has turned 30 degrees when its body is rebuilt, the hinge still reads
            // 30; a fresh Initialize would call that 0.
            held.referenceAngle = def.referenceAngle;
        } else {
            def.bodyA = a->body;
            def.bodyB = b->body;
            def.localAnchorA = held.localAnchorA;
            def.localAnchorB = held.localAnchorB;
            def.referenceAngle = held.referenceAngle;
        }
        def.userData.pointer = reinterpret_cast<uintptr_t>(j->impl);
        def.enableMotor = j->useMotor;
        def.motorSpeed = SafeAngle(j->motorSpeed);
        def.maxMotorTorque = j->maxMotorTorque;
        def.enableLimit = j->useLimits;
        def.lowerAngle = SafeAngle(std::min(j->lowerAngle, j->upperAngle));
        def.upperAngle = SafeAngle(std::max(j->lowerAngle, j->upperAngle));
        // Hinged bodies usually overlap at the pivot, and contacts between them would push against
        // the joint.
        def.collideConnected = false;
        j->impl->joint = world.CreateJoint(&def);
    }
}

}  // namespace bw
