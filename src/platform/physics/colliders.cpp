/*
 * Ties colliders to the world's physics and turns their fields into shapes. Attaching registers a
 * collider, each change of liveness is passed on, and removal takes it out again. For a given
 * scale, each kind fills a ShapeDesc from its fields, and its problem check works on the same
 * scaled values, giving text that is empty when nothing is wrong.
 */
#include "platform/physics/colliders.h"

#include <algorithm>
#include <cmath>

#include "platform/core/content_check.h"
#include "platform/core/dump_writer.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/shape_check.h"

namespace bw {

void Collider::Fields(FieldBinder& f) {
    f("trigger", trigger);
    f("offset", offset, {-limits::kMaxCoordinate, limits::kMaxCoordinate, "m"});
    f("density", density, {0, limits::kMaxDensity, "kg/m^2"});
    f("friction", friction, {0, limits::kMaxFriction});
    f("bounciness", bounciness, {0, limits::kMaxBounciness});
}

// If the writer already has a "collider" entry, nothing is added, so the first value written
// stands.
void Collider::Dump(DumpWriter& w) const {
    if (!w.Has("collider")) w.Bool("collider", enabled());
}

int Collider::dumpRank() const { return dump_rank::kCollider; }

Collider::~Collider() = default;

void Collider::OnAttached() { world().physics().AddCollider(*this); }

void Collider::OnLiveChanged(bool live) { world().physics().SetColliderLive(*this, live); }

// Switches the collider off and on again in physics. One that is not live is left alone, as the
// second call would otherwise switch on a disabled collider.
void Collider::Rebuild() {
    if (!IsLive()) return;
    world().physics().SetColliderLive(*this, false);
    world().physics().SetColliderLive(*this, true);
}

void Collider::OnRemoved() { world().physics().RemoveCollider(*this); }

void Collider::CheckContent(ContentCheck& c) const {
    // Sizes count in the world, with the scale of the object and its parents in this file.
    Vec2 scale{1, 1};
    // The walk starts at the object itself and multiplies up to the root: -2 under a parent of 0.5
    // gives 1. Taking absolute values keeps a mirrored object's sizes positive.
    for (const GameObject* p = &gameObject(); p; p = p->parent()) {
        scale.x *= std::fabs(p->localScale.x);
        scale.y *= std::fabs(p->localScale.y);
    }
    std::string why = ShapeProblem(*this, scale);
    if (!why.empty()) c.Fail(why);
}

namespace {
// The physics keeps every shape at least this big, whatever the scale.
constexpr float kSmallestShape = 0.005f;

Vec2 Scaled(Vec2 v, Vec2 s) { return {v.x * s.x, v.y * s.y}; }

// Scales each point, then adds the offset as given, so callers pass an offset that is already
// scaled. Point (1, 2) at scale (2, 3) with offset (1, 0) lands on (3, 6).
std::vector<Vec2> Placed(const std::vector<Vec2>& points, Vec2 s, Vec2 offset) {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const Vec2& v : points) out.push_back({v.x * s.x + offset.x, v.y * s.y + offset.y});
    return out;
}
}  // namespace

void BoxCollider::Fields(FieldBinder& f) {
    Collider::Fields(f);
    f("size", size, {limits::kMinShapeSize, limits::kMaxShapeSize, "m"});
}

void BoxCollider::DescribeShape(Vec2 s, ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::Box;
    out.centre = Scaled(offset, s);
    // Half extents: a size of 2 at scale 3 gives 3, while 0.004 at scale 1 gives 0.002 and is
    // raised to 0.005.
    out.halfSize = {std::max(kSmallestShape, size.x * s.x / 2), std::max(kSmallestShape, size.y * s.y / 2)};
}

// Height is looked at only once width passes, so one problem is reported at a time.
std::string BoxCollider::ShapeProblemAt(Vec2 s) const {
    std::string why = SizeProblem("width", size.x * s.x);
    if (why.empty()) why = SizeProblem("height", size.y * s.y);
    return FieldProblem(*this, "size", why);
}

bool BoxCollider::BuildableAt(Vec2 s) const { return FitsShapeSize(size.x * s.x) && FitsShapeSize(size.y * s.y); }

void CircleCollider::Fields(FieldBinder& f) {
    Collider::Fields(f);
    f("radius", radius, {limits::kMinShapeSize, limits::kMaxShapeSize, "m"});
}

void CircleCollider::DescribeShape(Vec2 s, ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::Circle;
    out.centre = Scaled(offset, s);
    // A circle stays round under uneven scale by taking the larger axis: radius 0.5 at (1, 3)
    // becomes 1.5.
    out.radius = std::max(kSmallestShape, radius * std::max(s.x, s.y));
}

std::string CircleCollider::ShapeProblemAt(Vec2 s) const {
    return FieldProblem(*this, "radius", SizeProblem("radius", radius * std::max(s.x, s.y)));
}

bool CircleCollider::BuildableAt(Vec2 s) const { return FitsShapeSize(radius * std::max(s.x, s.y)); }

void PolygonCollider::Fields(FieldBinder& f) {
    Collider::Fields(f);
    f("points", points, {-limits::kMaxShapeSize, limits::kMaxShapeSize, "m"});
}

void PolygonCollider::DescribeShape(Vec2 s, ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::Polygon;
    out.points = Placed(points, s, Scaled(offset, s));
}

std::string PolygonCollider::ShapeProblemAt(Vec2 s) const {
    if (points.size() < 3 || points.size() > 8)
        return FieldProblem(*this, "points", "needs 3 to 8 points, not " + std::to_string(points.size()));
    // The polygon around its offset, where size limits apply.
    return FieldProblem(*this, "points", PolygonProblem(Placed(points, s, {0, 0})));
}

void EdgeCollider::Fields(FieldBinder& f) {
    Collider::Fields(f);
    f("points", points, {-limits::kMaxShapeSize, limits::kMaxShapeSize, "m"});
    f("oneSided", oneSided);
}

void EdgeCollider::DescribeShape(Vec2 s, ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::Chain;
    out.points = Placed(points, s, Scaled(offset, s));
    out.oneSided = oneSided;
}

// Unlike the polygon's check, this one includes the offset, so it sees the very points that
// DescribeShape hands over.
std::string EdgeCollider::ShapeProblemAt(Vec2 s) const {
    return FieldProblem(*this, "points", ChainProblem(Placed(points, s, Scaled(offset, s))));
}

}  // namespace bw
