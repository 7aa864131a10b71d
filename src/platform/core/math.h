// Small value types shared by the engine and the game: points, colours.
#pragma once

#include <cmath>

namespace bw {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Exact comparison of both floats, with no tolerance.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    // z may be left out, which gives a point at depth 0.
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Moves `from` toward `to` by at most `maxStep`, never past it.
inline Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float len = d.Length();
    // Returning `to` itself makes arrival exact, with no rounding left over. The zero test matters
    // when maxStep is negative and the points coincide: the division below would be by zero.
    if (len <= maxStep || len == 0.0f) return to;
    // From (0, 0, 0) to (3, 4, 0) with maxStep 2, len is 5, the factor 0.4 and the result (1.2,
    // 1.6, 0).
    return from + d * (maxStep / len);
}
inline Vec2 MoveTowards(Vec2 from, Vec2 to, float maxStep) {
    // Both depths are 0, so the length is the flat distance.
    Vec3 r = MoveTowards(Vec3(from.x, from.y), Vec3(to.x, to.y), maxStep);
    return {r.x, r.y};
}

// Linear RGBA, each 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

// Multiply degrees by this for radians: 90 gives about 1.5708.
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

}  // namespace bw
