#pragma once

#include <string>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace bw {

enum class BodyType { Dynamic, Kinematic, Static };
template <>
struct ChoiceNames<BodyType> {
    static constexpr const char* names[] = {"dynamic", "kinematic", "static"};
    static constexpr bool flags = false;
};

// The motions a body is held still in: a set of bits.
enum class Constraints { None = 0, X = 1, Y = 2, Rotation = 4, All = 7 };
template <>
struct ChoiceNames<Constraints> {
    static constexpr const char* names[] = {"x", "y", "rotation"};
    static constexpr bool flags = true;
};
// True when `c` is the set that content would name `names` ("none", "x,rotation").
bool operator==(Constraints c, const std::string& names);

// Simulated motion for the colliders of its object.
class RigidBody : public Component {
public:
    using KindClass = RigidBody;
    static constexpr ComponentKind kKind = ComponentKind::RigidBody;
    static constexpr const char* kTypeName = "RigidBody";
    const char* TypeName() const override { return kTypeName; }
    void Fields(FieldBinder& f) override;
    void Dump(DumpWriter& w) const override;
    int dumpRank() const override;

    BodyType type = BodyType::Dynamic;          // content: "bodyType"
    Constraints constraints = Constraints::None;  // content: "none", "x", "y", "rotation", "all", "x,rotation"
    float gravityScale = 1;       // times the world's gravity (negative: it falls upward)
    float linearDamping = 0;      // 1/s, slows its motion through the world
    float angularDamping = 0.05f; // 1/s, slows its turning

    RigidBody() : Component(ComponentKind::RigidBody) {}

    BodyType bodyType() const { return type; }
    bool freezeX() const { return Frozen(Constraints::X); }
    bool freezeY() const { return Frozen(Constraints::Y); }
    bool freezeRotation() const { return Frozen(Constraints::Rotation); }

    // Run-time changes, applied to the simulation at once.
    void SetType(BodyType t);
    void SetConstraints(Constraints c);
    // The same from a content-style name ("x,rotation"); false, and nothing
    // changes, for a name that is not one.
    bool SetConstraints(const std::string& names);
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);

protected:
    void OnAttached() override;
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;

private:
    bool Frozen(Constraints axis) const { return (static_cast<int>(constraints) & static_cast<int>(axis)) != 0; }
};

}  // namespace bw
