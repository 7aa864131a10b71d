// The engine's built-in components. Each is set from content by its fields.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assets.h"
#include "fields.h"
#include "math.h"
#include "object.h"
#include "shape.h"

namespace bw {

// Draws a sprite at its object's world position, rotation and scale.
// Pictures are drawn by `order` (higher on top), then nearer depth, then scene order.
class SpriteRenderer : public Component {
public:
    using KindClass = SpriteRenderer;
    static constexpr ComponentKind kKind = ComponentKind::Sprite;
    SpriteRenderer() : Component(kKind) {}
    static constexpr const char* kTypeName = "SpriteRenderer";
    const char* TypeName() const override { return kTypeName; }
    void Draw(DrawList& list) const override;
    const SpriteAsset* picture() const override { return sprite.asset; }
    void Fields(FieldBinder& f) override;
    void Dump(DumpWriter& w) const override;
    int dumpRank() const override;

    bw::Sprite sprite;
    int order = 0;
    Color color;
    bool flipX = false;
};

// Straight lines through `points` (the object's own space), one pixel wide on
// the screen: an edge of the world shown as a line. Drawn among the sprites by `order`.
class LineRenderer : public Component {
public:
    static constexpr const char* kTypeName = "LineRenderer";
    const char* TypeName() const override { return kTypeName; }
    void Draw(DrawList& list) const override;
    void Fields(FieldBinder& f) override;

    std::vector<Vec2> points;
    Color color;
    int order = 0;
};

// The point of the screen a UiImage hangs from.
enum class Anchor { Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };
template <>
struct ChoiceNames<Anchor> {
    static constexpr const char* names[] = {"center",   "top",       "bottom",      "left",        "right",
                                            "top-left", "top-right", "bottom-left", "bottom-right"};
    static constexpr bool flags = false;
};

// Screen-space picture, anchored to a point of the screen and scaled with its height.
// UI units: the screen is 1080 units high whatever its pixel size.
class UiImage : public Component {
public:
    using KindClass = UiImage;
    static constexpr ComponentKind kKind = ComponentKind::UiImage;
    UiImage() : Component(kKind) {}
    static constexpr const char* kTypeName = "UiImage";
    const char* TypeName() const override { return kTypeName; }
    void Draw(DrawList& list) const override;
    const SpriteAsset* picture() const override { return sprite.asset; }
    void Fields(FieldBinder& f) override;
    void Dump(DumpWriter& w) const override;
    int dumpRank() const override;

    bw::Sprite sprite;
    Anchor anchor = Anchor::Center;
    Vec2 offset;                    // UI units from the anchor, y up
    Vec2 size{100, 100};            // UI units
    Color color;
    int order = 0;                  // among UI images; higher on top
};

// Makes a UiImage on the same object a button that runs a behaviour's
// operation, found by class name on the `target` object, when tapped.
class UiButton : public Component {
public:
    using KindClass = UiButton;
    static constexpr ComponentKind kKind = ComponentKind::UiButton;
    UiButton() : Component(kKind) {}
    static constexpr const char* kTypeName = "UiButton";
    const char* TypeName() const override { return kTypeName; }
    void Fields(FieldBinder& f) override;
    void Dump(DumpWriter& w) const override;
    int dumpRank() const override;

    GameObject* target = nullptr;
    std::string behaviour;
    std::string operation;
    std::string argument;
    bool hasArgument = false;

    bool pressed = false;  // the pointer went down on it and is still held

    // Its picture beside it, and an operation of that name on the target.
    void CheckContent(ContentCheck& c) const override;
};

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
    Vec2 offset;
    float density = 1;
    float friction = 0.4f;
    float bounciness = 0;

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
    Vec2 size{1, 1};
};

class CircleCollider : public Collider {
public:
    static constexpr const char* kTypeName = "CircleCollider";
    const char* TypeName() const override { return kTypeName; }
    void Fields(FieldBinder& f) override;
    void DescribeShape(Vec2 worldScale, ShapeDesc& out) const override;
    std::string ShapeProblemAt(Vec2 worldScale) const override;
    bool BuildableAt(Vec2 worldScale) const override;
    float radius = 0.5f;
};

// A convex polygon of 3 to 8 points, in the object's own space.
class PolygonCollider : public Collider {
public:
    static constexpr const char* kTypeName = "PolygonCollider";
    const char* TypeName() const override { return kTypeName; }
    void Fields(FieldBinder& f) override;
    void DescribeShape(Vec2 worldScale, ShapeDesc& out) const override;
    std::string ShapeProblemAt(Vec2 worldScale) const override;
    std::vector<Vec2> points;
};

// An open line of segments; never contains a point, so it is never tapped.
class EdgeCollider : public Collider {
public:
    static constexpr const char* kTypeName = "EdgeCollider";
    const char* TypeName() const override { return kTypeName; }
    void Fields(FieldBinder& f) override;
    void DescribeShape(Vec2 worldScale, ShapeDesc& out) const override;
    std::string ShapeProblemAt(Vec2 worldScale) const override;
    std::vector<Vec2> points;
};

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
    float gravityScale = 1;
    float linearDamping = 0;
    float angularDamping = 0.05f;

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

struct JointImpl;

// A wheel joint between this object's body and the `connected` object's body,
// with a motor that can be switched on and off.
class WheelJoint : public Component {
public:
    static constexpr const char* kTypeName = "WheelJoint";
    const char* TypeName() const override { return kTypeName; }
    ~WheelJoint() override;
    void Fields(FieldBinder& f) override;

    GameObject* connected = nullptr;
    Vec2 anchor;                 // in this object's space
    Vec2 axis{0, 1};             // suspension axis, world space
    bool useMotor = false;
    float motorSpeed = 0;        // degrees per second
    float maxMotorTorque = 1000;
    float frequency = 4;         // suspension stiffness, Hz
    float dampingRatio = 0.7f;

    void SetMotorEnabled(bool on);
    void SetMotorSpeed(float degreesPerSecond);

    JointImpl* impl = nullptr;  // owned by Physics

protected:
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;
};

// A sound on an object. The audio backend plays it; headless runs keep its state.
class AudioSource : public Component {
public:
    static constexpr const char* kTypeName = "AudioSource";
    const char* TypeName() const override { return kTypeName; }
    void Fields(FieldBinder& f) override;
    void Dump(DumpWriter& w) const override;
    int dumpRank() const override;

    AudioClip clip;
    float volume = 1;        // 0..1
    bool loop = false;
    bool playOnWake = false; // starts by itself whenever its object becomes active

    void Play();             // from the start
    void Stop();
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }  // seconds into the clip

    // Backend bookkeeping.
    int channel = -1;
    void AdvanceClock(float dt);
    void MarkFinished() { playing_ = false; time_ = 0; }

protected:
    void OnAttached() override;
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;

private:
    bool playing_ = false;
    float time_ = 0;
};

struct AnimatorState;

// Plays keyframed clips from an animation file (<content>/animations/<controller>.json).
// Enabling it plays the default state; triggers move between states.
class Animator : public Component {
public:
    using KindClass = Animator;
    static constexpr ComponentKind kKind = ComponentKind::Animator;
    static constexpr const char* kTypeName = "Animator";
    const char* TypeName() const override { return kTypeName; }
    Animator();
    ~Animator() override;
    void Fields(FieldBinder& f) override;
    void Dump(DumpWriter& w) const override;
    int dumpRank() const override;

    std::string controller;   // animation file name, without extension
    std::string lastTrigger;  // for the dump

    void SetTrigger(const std::string& name);
    void Advance(float dt);   // called by the engine every frame while live

    // The state playing now ("" before the file is loaded or when it has none)
    // and the seconds since it began.
    std::string currentState() const;
    float stateTime() const;

    std::unique_ptr<AnimatorState> state;

    // Its animation file is there and sound.
    void CheckContent(ContentCheck& c) const override;

protected:
    void OnLiveChanged(bool live) override;
};

struct ParticleState;

// One live particle of an emitter, in world space.
struct Particle {
    Vec2 position, velocity;  // units, units per second
    float age = 0, life = 1;  // seconds
    double born = 0;          // game time of its birth
    float rotation = 0, spin = 0;  // degrees, degrees per second
    float Progress() const;   // 0 at birth, 1 at the end of its life
};

// Emits sprite particles from its object.
class ParticleEmitter : public Component {
public:
    using KindClass = ParticleEmitter;
    static constexpr ComponentKind kKind = ComponentKind::Particles;
    static constexpr const char* kTypeName = "ParticleEmitter";
    const char* TypeName() const override { return kTypeName; }
    void Draw(DrawList& list) const override;
    const SpriteAsset* picture() const override { return sprite.asset; }
    ParticleEmitter();
    ~ParticleEmitter() override;
    void Fields(FieldBinder& f) override;
    void Dump(DumpWriter& w) const override;
    int dumpRank() const override;

    bw::Sprite sprite;
    bool playOnWake = true;
    bool loop = false;
    float duration = 1;          // seconds of emission per play
    float rate = 0;              // particles per second while emitting
    int burst = 0;               // particles at the start of each play
    float lifetime = 1;          // seconds
    float speed = 3;             // start speed, units per second
    float speedRandom = 0.5f;    // 0..1, fraction of speed varied
    float direction = 90;        // degrees
    float spread = 360;          // degrees around direction
    float gravity = 0;           // units per second squared, downward
    float sizeStart = 0.4f, sizeEnd = 0.1f;
    Color colorStart, colorEnd{1, 1, 1, 0};
    float spin = 180;            // degrees per second, random sign
    int order = 100;             // drawing order
    int seed = 1;
    float lifetimeRandom = 0;    // 0..1, fraction of lifetime varied
    float radius = 0;            // particles start anywhere within this distance of the object
    float rotationRandom = 0;    // degrees of random start rotation

    void Play();
    void Stop();                 // ends emission; live particles finish
    bool isPlaying() const;      // emitting
    int liveParticles() const;
    const std::vector<Particle>& particles() const;
    void Advance(float dt);      // called by the engine every frame while live

    std::unique_ptr<ParticleState> state;

protected:
    void OnLiveChanged(bool live) override;
};

// Problems in the animation file <content>/animations/<controller>.json, one
// line each; empty when it loads cleanly. For the content checker.
std::vector<std::string> CheckAnimationFile(Assets& assets, const std::string& controller);

// The main camera: orthographic, showing `halfHeight` world units above and
// below its position; wider screens see more at the sides. A screen narrower
// than 16:9 sees more above and below instead, so the 16:9 design area
// (halfHeight * 16/9 units either side) is never cut.
class Camera : public Component {
public:
    using KindClass = Camera;
    static constexpr ComponentKind kKind = ComponentKind::Camera;
    Camera() : Component(kKind) {}
    static constexpr const char* kTypeName = "Camera";
    const char* TypeName() const override { return kTypeName; }
    void Fields(FieldBinder& f) override;

    float halfHeight = 5;
    Color background{0.55f, 0.8f, 0.95f, 1};

    // Screen points are pixels from the top-left corner; z of a screen point is
    // the depth in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    float PixelsPerUnit() const;
    // Half the height of the view in world units on the current screen (at least halfHeight).
    float ViewHalfHeight() const;
};

}  // namespace bw
