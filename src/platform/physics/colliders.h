// The collider family: the shape of an object for the physics, and its four kinds.
#pragma once

#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/shape.h"

namespace bw {

struct ColliderImpl;

// 2D collision shape on an object. A solid collider pushes bodies; a trigger
// only reports overlaps. Without a RigidBody the collider follows its object.
class Collider : public Component {
public:
    using KindClass = Collider;
    static constexpr ComponentKind kKind = ComponentKind::Collider;
    Collider() : Component(kKind) {}
    ~Collider() override;
    void Fields(FieldBinder& f) override;
    void Dump(DumpWriter& w) const override;
    int dumpRank() const override;

    bool trigger = false;
    Vec2 offset;              // m, of the shape from its object, in the object's space
    float density = 1;        // kg/m^2; the mass of a body is its colliders' area times this
    float friction = 0.4f;    // Coulomb coefficient, usually 0..1
    float bounciness = 0;     // restitution: 0 stops dead, 1 bounces back at full speed

    ColliderImpl* impl = nullptr;  // owned by Physics

    // Shapes are built when a collider comes to life; call this after changing
    // its size, points or trigger flag at run time.
    void Rebuild();

    // Each kind of collider says what its shape is, at the world scale
    // `worldScale` of its object (see shape.h), and what is wrong with it there:
    // "" when it is sound, else the problem naming its field (shape_check.h).
    virtual void DescribeShape(Vec2 worldScale, ShapeDesc& out) const = 0;
    virtual std::string ShapeProblemAt(Vec2 worldScale) const = 0;
    // Whether the physics can build the shape at run time at this scale: by
    // default when it is sound; a kind that builds small shapes at a smallest
    // size says so.
    virtual bool BuildableAt(Vec2 worldScale) const { return ShapeProblemAt(worldScale).empty(); }
    // The shape at the scale the object has in its content file.
    void CheckContent(ContentCheck& c) const override;

protected:
    void OnAttached() override;
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;
};

class BoxCollider : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    const char* TypeName() const override { return kTypeName; }
    void Fields(FieldBinder& f) override;
    void DescribeShape(Vec2 worldScale, ShapeDesc& out) const override;
    std::string ShapeProblemAt(Vec2 worldScale) const override;
    bool BuildableAt(Vec2 worldScale) const override;
    Vec2 size{1, 1};          // m, width and height before the object's scale
};

class CircleCollider : public Collider {
public:
    static constexpr const char* kTypeName = "CircleCollider";
    const char* TypeName() const override { return kTypeName; }
    void Fields(FieldBinder& f) override;
    void DescribeShape(Vec2 worldScale, ShapeDesc& out) const override;
    std::string ShapeProblemAt(Vec2 worldScale) const override;
    bool BuildableAt(Vec2 worldScale) const override;
    float radius = 0.5f;      // m, before the object's scale (the larger of its two)
};

// A convex polygon of 3 to 8 points, in the object's own space.
class PolygonCollider : public Collider {
public:
    static constexpr const char* kTypeName = "PolygonCollider";
    const char* TypeName() const override { return kTypeName; }
    void Fields(FieldBinder& f) override;
    void DescribeShape(Vec2 worldScale, ShapeDesc& out) const override;
    std::string ShapeProblemAt(Vec2 worldScale) const override;
    std::vector<Vec2> points;  // m, in the object's space before its scale
};

// An open line of segments; never contains a point, so it is never tapped.
// It blocks from both sides unless it is one-sided (below).
class EdgeCollider : public Collider {
public:
    static constexpr const char* kTypeName = "EdgeCollider";
    const char* TypeName() const override { return kTypeName; }
    void Fields(FieldBinder& f) override;
    void DescribeShape(Vec2 worldScale, ShapeDesc& out) const override;
    std::string ShapeProblemAt(Vec2 worldScale) const override;
    std::vector<Vec2> points;  // m, in the object's space before its scale
    // An edge blocks from both sides. One-sided, an edge of more than two points
    // blocks only what comes from the right of the way its points run (points
    // left to right: from below), and lets through what comes from the other side.
    bool oneSided = false;
};

}  // namespace bw
