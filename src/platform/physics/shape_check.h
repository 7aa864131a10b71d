// Whether a collider's shape, at a given world scale, is one the physics can
// build without tripping over it: sizes within limits, polygons convex with 3 to
// 8 points none of which the physics would weld together, edge chains without
// repeated points. The content checker refuses the others; the physics skips
// a shape that a run-time scale has made unsound.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace bw {

class Collider;

// Box2D welds polygon points closer than half its linear slop and refuses
// chain segments shorter than the slop; these are its numbers (metres = units).
constexpr float kPhysicsLinearSlop = 0.005f;
constexpr int kPhysicsMaxPolygonPoints = 8;

// An empty string when the shape is sound, else what is wrong, naming the field
// ("PolygonCollider.points: ..."): the scale and offset here, the shape itself
// by the collider's own ShapeProblemAt.
std::string ShapeProblem(const Collider& c, Vec2 worldScale);
// For ShapeProblemAt: `why` as the problem of `field` of `c`, or "" when `why` is.
std::string FieldProblem(const Collider& c, const char* field, const std::string& why);
// A size in world units out of the range the physics builds well, naming `field`.
std::string SizeProblem(const char* field, float size);
// What the physics may build at run time, where a scale can pass through zero
// (an object that grows in): boxes and circles too small are built at the
// smallest size, but nothing huge, non-finite, welded or concave reaches it.
bool PhysicsCanBuild(const Collider& c, Vec2 worldScale);
// For BuildableAt: a size the physics takes (one below the smallest is built at it).
bool FitsShapeSize(float size);
// The same for a convex polygon and for an edge chain, already in world units.
std::string PolygonProblem(const std::vector<Vec2>& points);
std::string ChainProblem(const std::vector<Vec2>& points);

}  // namespace bw
