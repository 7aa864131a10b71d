/*
 * Tests collider shapes against limits on size, spacing and convexity, answering with a message
 * that is empty when nothing is wrong. ShapeProblem checks the scale and the scaled offset before
 * it asks the collider about its own shape, and the size, polygon and chain tests serve that
 * second step. PhysicsCanBuild follows a similar path but gives a plain yes or no.
 */
#include "platform/physics/shape_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/limits.h"
#include "platform/physics/colliders.h"

namespace bw {

namespace {

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

std::string SizeProblem(const char* field, float size) {
    // NaN compares false against both limits, so without the isfinite test it would pass as a good
    // size.
    if (!std::isfinite(size) || size < limits::kMinShapeSize || size > limits::kMaxShapeSize)
        return std::string(field) + ": " + Number(size) + " units in the world, where a shape must be " +
               Number(limits::kMinShapeSize) + " to " + Number(limits::kMaxShapeSize);
    return "";
}

std::string PolygonProblem(const std::vector<Vec2>& points) {
    int n = static_cast<int>(points.size());
    if (n < 3 || n > kPhysicsMaxPolygonPoints) return "needs 3 to 8 points, not " + std::to_string(n);
    for (const Vec2& p : points)
        if (!Finite(p) || std::fabs(p.x) > limits::kMaxShapeSize || std::fabs(p.y) > limits::kMaxShapeSize)
            return "a point lies beyond " + Number(limits::kMaxShapeSize) + " units";
    // The physics merges points closer than half its slop: a polygon that loses
    // a point that way is a sliver.
    const float weld = 0.5f * kPhysicsLinearSlop;
    // Every pair is compared, not just neighbours. Squared lengths avoid a root; the limit is half
    // of 0.005, so points 0.002 apart are refused and points 0.003 apart pass.
    for (int i = 0; i < n; ++i)
        for (int k = i + 1; k < n; ++k) {
            Vec2 d = points[static_cast<size_t>(i)] - points[static_cast<size_t>(k)];
            if (d.x * d.x + d.y * d.y < weld * weld)
                return "points " + std::to_string(i) + " and " + std::to_string(k) + " are closer than " +
                       Number(weld) + " units (too thin a shape)";
        }
    // Convex, either winding, with no three points in a line: every turn the same way.
    float area = 0;
    int sign = 0;
    for (int i = 0; i < n; ++i) {
        Vec2 a = points[static_cast<size_t>(i)];
        Vec2 b = points[static_cast<size_t>((i + 1) % n)];
        Vec2 c = points[static_cast<size_t>((i + 2) % n)];
        float turn = Cross(b - a, c - b);
        // The cross product of two edges is the product of their lengths times the sine of the
        // turn. Comparing it with that product makes the straightness test one of angle, equally
        // strict for small and large polygons.
        float scale = std::max(1e-12f, std::sqrt((b - a).x * (b - a).x + (b - a).y * (b - a).y) *
                                           std::sqrt((c - b).x * (c - b).x + (c - b).y * (c - b).y));
        if (std::fabs(turn) <= 1e-6f * scale)
            return "point " + std::to_string((i + 1) % n) + " lies on the line of its neighbours";
        int s = turn > 0 ? 1 : -1;
        // `sign` is 0 until the first corner has set the direction, so either winding is accepted
        // but a change of direction is not.
        if (sign && s != sign) return "the polygon is not convex";
        sign = s;
        // Each term is twice the signed area of the triangle from the origin to one edge. The unit
        // square from (0,0) gives 0 + 1 + 1 + 0 = 2, halved below to 1.
        area += Cross(a, b);
    }
    // A star-shaped outline turns one way throughout yet winds twice.
    float turning = 0;
    for (int i = 0; i < n; ++i) {
        Vec2 a = points[static_cast<size_t>(i)], b = points[static_cast<size_t>((i + 1) % n)],
             c = points[static_cast<size_t>((i + 2) % n)];
        Vec2 u = b - a, v = c - b;
        // Sums the signed turn at each corner. A square gives four quarter turns, 2 pi in all; a
        // five-pointed star drawn in one stroke gives 4 pi and is refused.
        turning += std::atan2(Cross(u, v), u.x * v.x + u.y * v.y);
    }
    if (std::fabs(std::fabs(turning) - 2 * 3.14159265f) > 0.01f) return "the polygon is not convex (it crosses itself)";
    area = std::fabs(area) / 2;
    const float minArea = limits::kMinShapeSize * limits::kMinShapeSize;
    if (area < minArea) return "encloses " + Number(area) + " square units, too thin a shape";
    return "";
}

std::string ChainProblem(const std::vector<Vec2>& points) {
    if (points.size() < 2) return "needs at least 2 points";
    if (points.size() > static_cast<size_t>(limits::kMaxEdgePoints))
        return "has " + std::to_string(points.size()) + " points, at most " + std::to_string(limits::kMaxEdgePoints);
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2& p = points[i];
        if (!Finite(p) || std::fabs(p.x) > limits::kMaxCoordinate || std::fabs(p.y) > limits::kMaxCoordinate)
            return "a point lies beyond " + Number(limits::kMaxCoordinate) + " units";
        // Only consecutive points are compared, so a chain may come back to an earlier point, for
        // instance to close a loop.
        if (i == 0) continue;
        Vec2 d = p - points[i - 1];
        if (d.x * d.x + d.y * d.y <= kPhysicsLinearSlop * kPhysicsLinearSlop)
            return "points " + std::to_string(i - 1) + " and " + std::to_string(i) + " are closer than " +
                   Number(kPhysicsLinearSlop) + " units";
    }
    return "";
}

std::string FieldProblem(const Collider& c, const char* field, const std::string& why) {
    // An empty `why` passes through unchanged, so a caller can wrap a check's result without
    // testing it first.
    return why.empty() ? why : std::string(c.TypeName()) + "." + field + ": " + why;
}

std::string ShapeProblem(const Collider& c, Vec2 s) {
    if (!Finite(s) || s.x > limits::kMaxScale * limits::kMaxScale || s.y > limits::kMaxScale * limits::kMaxScale)
        return std::string(c.TypeName()) + ": the object's scale is out of range";
    Vec2 off{c.offset.x * s.x, c.offset.y * s.y};
    if (!Finite(off) || std::fabs(off.x) > limits::kMaxCoordinate || std::fabs(off.y) > limits::kMaxCoordinate)
        return std::string(c.TypeName()) + ".offset: lies beyond " + Number(limits::kMaxCoordinate) + " units";
    return c.ShapeProblemAt(s);
}

bool PhysicsCanBuild(const Collider& c, Vec2 s) {
    Vec2 off{c.offset.x * s.x, c.offset.y * s.y};
    auto fits = [](float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; };
    if (!fits(off.x, limits::kMaxCoordinate) || !fits(off.y, limits::kMaxCoordinate)) return false;
    return c.BuildableAt(s);
}

// The sign is dropped and there is no lower bound: 0 passes here, while SizeProblem refuses a size
// below the minimum.
bool FitsShapeSize(float size) { return std::isfinite(size) && std::fabs(size) <= limits::kMaxShapeSize; }

}  // namespace bw
