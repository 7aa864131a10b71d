/*
 * Holds a body's settings and passes changes on to the world's physics, which owns the simulated
 * body. The setters for type and constraints store the new value before they ask for a rebuild,
 * and attaching, removal and a change of liveness ask for one too. Velocity is not kept here: it
 * is read from and written to the physics by game object.
 */
#include "platform/physics/rigid_body.h"

#include "platform/core/dump_writer.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace bw {

void RigidBody::Fields(FieldBinder& f) {
    f("bodyType", type);  // "type" names the component itself in content
    f("constraints", constraints);
    f("gravityScale", gravityScale, {-limits::kMaxGravityScale, limits::kMaxGravityScale});
    f("linearDamping", linearDamping, {0, limits::kMaxDamping, "1/s"});
    f("angularDamping", angularDamping, {0, limits::kMaxDamping, "1/s"});
}

void RigidBody::Dump(DumpWriter& w) const {
    if (w.Has("body")) return;
    w.Begin("body");
    w.Text("type", ChoiceText(type));
    w.Text("constraints", ChoiceText(constraints));
    w.End();
}

int RigidBody::dumpRank() const { return dump_rank::kBody; }

void RigidBody::SetType(BodyType t) {
    type = t;
    world().physics().RebuildBody(gameObject());
}

void RigidBody::SetConstraints(Constraints c) {
    constraints = c;
    world().physics().RebuildBody(gameObject());
}

// Parses into a copy, so a rejected name leaves the field alone and asks for no rebuild.
bool RigidBody::SetConstraints(const std::string& names) {
    Constraints c = constraints;
    if (!ParseChoice(names, c)) return false;
    SetConstraints(c);
    return true;
}

Vec2 RigidBody::velocity() const { return world().physics().Velocity(gameObject()); }

void RigidBody::SetVelocity(Vec2 v) { world().physics().SetVelocity(gameObject(), v); }

void RigidBody::OnAttached() { world().physics().RebuildBody(gameObject()); }

void RigidBody::OnLiveChanged(bool) { world().physics().RebuildBody(gameObject()); }

void RigidBody::OnRemoved() { world().physics().RebuildBody(gameObject()); }

// A name that does not parse equals no set, not even None.
bool operator==(Constraints c, const std::string& names) {
    Constraints named = Constraints::None;
    return ParseChoice(names, named) && named == c;
}

}  // namespace bw
