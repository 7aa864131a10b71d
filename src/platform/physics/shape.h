// A collider's shape in plain terms of our own, for the physics to build and
// for the checks to measure: world units, around the body's origin (the
// object's position), at the object's world scale.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace bw {

struct ShapeDesc {
    enum class Kind { None, Box, Circle, Polygon, Chain };
    Kind kind = Kind::None;   // None: nothing to build
    Vec2 centre;              // box and circle
    Vec2 halfSize;            // box
    float radius = 0;         // circle
    std::vector<Vec2> points; // polygon (convex, 3 to 8) or open chain (2 or more)
    bool oneSided = false;    // chain: blocks only from the right of the way its points run
};

}  // namespace bw
