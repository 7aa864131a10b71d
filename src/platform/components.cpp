#include "components.h"

#include <algorithm>
#include <sstream>

#include "behaviour.h"
#include "content_check.h"
#include "dump_writer.h"
#include "engine.h"
#include "physics.h"
#include "shape_check.h"
#include "ui.h"

namespace bw {

// ---- fields -----------------------------------------------------------------

void SpriteRenderer::Fields(FieldBinder& f) {
    f("sprite", sprite);
    f("order", order);
    f("color", color);
    f("flipX", flipX);
}

void LineRenderer::Fields(FieldBinder& f) {
    f("points", points);
    f("color", color);
    f("order", order);
}

void UiImage::Fields(FieldBinder& f) {
    f("sprite", sprite);
    f("anchor", anchor);
    f("offset", offset);
    f("size", size);
    f("color", color);
    f("order", order);
}

void UiButton::Fields(FieldBinder& f) {
    f("target", target);
    f("behaviour", behaviour);
    f("operation", operation);
    f("argument", argument);
    f("hasArgument", hasArgument);
}

void Collider::Fields(FieldBinder& f) {
    f("trigger", trigger);
    f("offset", offset);
    f("density", density);
    f("friction", friction);
    f("bounciness", bounciness);
}

void BoxCollider::Fields(FieldBinder& f) {
    Collider::Fields(f);
    f("size", size);
}

void CircleCollider::Fields(FieldBinder& f) {
    Collider::Fields(f);
    f("radius", radius);
}

void PolygonCollider::Fields(FieldBinder& f) {
    Collider::Fields(f);
    f("points", points);
}

void EdgeCollider::Fields(FieldBinder& f) {
    Collider::Fields(f);
    f("points", points);
}

void RigidBody::Fields(FieldBinder& f) {
    f("bodyType", type);  // "type" names the component itself in content
    f("constraints", constraints);
    f("gravityScale", gravityScale);
    f("linearDamping", linearDamping);
    f("angularDamping", angularDamping);
}

void WheelJoint::Fields(FieldBinder& f) {
    f("connected", connected);
    f("anchor", anchor);
    f("axis", axis);
    f("useMotor", useMotor);
    f("motorSpeed", motorSpeed);
    f("maxMotorTorque", maxMotorTorque);
    f("frequency", frequency);
    f("dampingRatio", dampingRatio);
}

void AudioSource::Fields(FieldBinder& f) {
    f("clip", clip);
    f("volume", volume);
    f("loop", loop);
    f("playOnWake", playOnWake);
}

void Animator::Fields(FieldBinder& f) { f("controller", controller); }

void ParticleEmitter::Fields(FieldBinder& f) {
    f("sprite", sprite);
    f("playOnWake", playOnWake);
    f("loop", loop);
    f("duration", duration);
    f("rate", rate);
    f("burst", burst);
    f("lifetime", lifetime);
    f("speed", speed);
    f("speedRandom", speedRandom);
    f("direction", direction);
    f("spread", spread);
    f("gravity", gravity);
    f("sizeStart", sizeStart);
    f("sizeEnd", sizeEnd);
    f("colorStart", colorStart);
    f("colorEnd", colorEnd);
    f("spin", spin);
    f("order", order);
    f("seed", seed);
    f("lifetimeRandom", lifetimeRandom);
    f("radius", radius);
    f("rotationRandom", rotationRandom);
}

void Camera::Fields(FieldBinder& f) {
    f("halfHeight", halfHeight);
    f("background", background);
}

// ---- the state dump -------------------------------------------------------------

namespace {
void NameOrNull(DumpWriter& w, const char* key, bool has, const std::string& name) {
    if (has) w.Text(key, name);
    else w.Null(key);
}

void Picture(DumpWriter& w, const Sprite& sprite, int order) {
    if (w.Has("sprite")) return;
    NameOrNull(w, "sprite", static_cast<bool>(sprite), sprite ? sprite.name() : std::string());
    w.Int("order", order);
}
}  // namespace

void SpriteRenderer::Dump(DumpWriter& w) const { Picture(w, sprite, order); }
int SpriteRenderer::dumpRank() const { return dump_rank::kPicture; }

void UiImage::Dump(DumpWriter& w) const { Picture(w, sprite, order); }
int UiImage::dumpRank() const { return dump_rank::kUiPicture; }

void Collider::Dump(DumpWriter& w) const {
    if (!w.Has("collider")) w.Bool("collider", enabled());
}
int Collider::dumpRank() const { return dump_rank::kCollider; }

void RigidBody::Dump(DumpWriter& w) const {
    if (w.Has("body")) return;
    w.Begin("body");
    w.Text("type", ChoiceText(type));
    w.Text("constraints", ChoiceText(constraints));
    w.End();
}
int RigidBody::dumpRank() const { return dump_rank::kBody; }

void Animator::Dump(DumpWriter& w) const {
    if (w.Has("animator")) return;
    w.Begin("animator");
    w.Bool("enabled", enabled());
    w.Text("trigger", lastTrigger);
    w.End();
}
int Animator::dumpRank() const { return dump_rank::kAnimator; }

void AudioSource::Dump(DumpWriter& w) const {
    if (w.Has("audio")) return;
    w.Begin("audio");
    w.Bool("playing", isPlaying());
    w.Number("volume", volume);
    w.Bool("loop", loop);
    NameOrNull(w, "clip", static_cast<bool>(clip), clip ? clip.name() : std::string());
    w.Number("length", clip.length());
    w.End();
}
int AudioSource::dumpRank() const { return dump_rank::kAudio; }

void ParticleEmitter::Dump(DumpWriter& w) const {
    if (!w.Has("particles")) w.Bool("particles", isPlaying());
}
int ParticleEmitter::dumpRank() const { return dump_rank::kParticles; }

void UiButton::Dump(DumpWriter& w) const {
    if (w.Has("button")) return;
    w.Begin("button");
    w.Text("behaviour", behaviour);
    w.Text("operation", operation);
    if (hasArgument) w.Text("argument", argument);
    w.End();
}
int UiButton::dumpRank() const { return dump_rank::kButton; }

// ---- colliders and bodies -----------------------------------------------------

Collider::~Collider() = default;
void Collider::OnAttached() { engine().physics().AddCollider(*this); }
void Collider::OnLiveChanged(bool live) { engine().physics().SetColliderLive(*this, live); }
void Collider::Rebuild() {
    if (!IsLive()) return;
    engine().physics().SetColliderLive(*this, false);
    engine().physics().SetColliderLive(*this, true);
}
void Collider::OnRemoved() { engine().physics().RemoveCollider(*this); }

void Collider::CheckContent(ContentCheck& c) const {
    // Sizes count in the world, with the scale of the object and its parents in this file.
    Vec2 scale{1, 1};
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

std::vector<Vec2> Placed(const std::vector<Vec2>& points, Vec2 s, Vec2 offset) {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const Vec2& v : points) out.push_back({v.x * s.x + offset.x, v.y * s.y + offset.y});
    return out;
}
}  // namespace

void BoxCollider::DescribeShape(Vec2 s, ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::Box;
    out.centre = Scaled(offset, s);
    out.halfSize = {std::max(kSmallestShape, size.x * s.x / 2), std::max(kSmallestShape, size.y * s.y / 2)};
}

std::string BoxCollider::ShapeProblemAt(Vec2 s) const {
    std::string why = SizeProblem("width", size.x * s.x);
    if (why.empty()) why = SizeProblem("height", size.y * s.y);
    return FieldProblem(*this, "size", why);
}

bool BoxCollider::BuildableAt(Vec2 s) const { return FitsShapeSize(size.x * s.x) && FitsShapeSize(size.y * s.y); }

void CircleCollider::DescribeShape(Vec2 s, ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::Circle;
    out.centre = Scaled(offset, s);
    out.radius = std::max(kSmallestShape, radius * std::max(s.x, s.y));
}

std::string CircleCollider::ShapeProblemAt(Vec2 s) const {
    return FieldProblem(*this, "radius", SizeProblem("radius", radius * std::max(s.x, s.y)));
}

bool CircleCollider::BuildableAt(Vec2 s) const { return FitsShapeSize(radius * std::max(s.x, s.y)); }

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

void EdgeCollider::DescribeShape(Vec2 s, ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::Chain;
    out.points = Placed(points, s, Scaled(offset, s));
}

std::string EdgeCollider::ShapeProblemAt(Vec2 s) const {
    return FieldProblem(*this, "points", ChainProblem(Placed(points, s, Scaled(offset, s))));
}

bool operator==(Constraints c, const std::string& names) {
    Constraints named = Constraints::None;
    return ParseChoice(names, named) && named == c;
}

void RigidBody::SetType(BodyType t) {
    type = t;
    engine().physics().RebuildBody(gameObject());
}
void RigidBody::SetConstraints(Constraints c) {
    constraints = c;
    engine().physics().RebuildBody(gameObject());
}
bool RigidBody::SetConstraints(const std::string& names) {
    Constraints c = constraints;
    if (!ParseChoice(names, c)) return false;
    SetConstraints(c);
    return true;
}
Vec2 RigidBody::velocity() const { return engine().physics().Velocity(gameObject()); }
void RigidBody::SetVelocity(Vec2 v) { engine().physics().SetVelocity(gameObject(), v); }
void RigidBody::OnAttached() { engine().physics().RebuildBody(gameObject()); }
void RigidBody::OnLiveChanged(bool) { engine().physics().RebuildBody(gameObject()); }
void RigidBody::OnRemoved() { engine().physics().RebuildBody(gameObject()); }

WheelJoint::~WheelJoint() = default;
void WheelJoint::SetMotorEnabled(bool on) {
    useMotor = on;
    engine().physics().UpdateJoint(*this);
}
void WheelJoint::SetMotorSpeed(float degreesPerSecond) {
    motorSpeed = degreesPerSecond;
    engine().physics().UpdateJoint(*this);
}
void WheelJoint::OnLiveChanged(bool live) {
    if (live) engine().physics().AddJoint(*this);
    else engine().physics().RemoveJoint(*this);
}
void WheelJoint::OnRemoved() { engine().physics().RemoveJoint(*this); }

// ---- audio -------------------------------------------------------------------

void AudioSource::Play() {
    playing_ = true;
    time_ = 0;
    engine().audio().Play(*this);
}

void AudioSource::Stop() {
    if (playing_) engine().audio().Stop(*this);
    playing_ = false;
    time_ = 0;
}

void AudioSource::AdvanceClock(float dt) {
    if (!playing_) return;
    time_ += dt;
    float len = clip.length();
    if (len <= 0) {
        MarkFinished();
    } else if (time_ >= len) {
        if (loop) time_ = std::fmod(time_, len);
        else MarkFinished();
    }
}

void AudioSource::OnAttached() { engine().RegisterAudioSource(this); }
void AudioSource::OnLiveChanged(bool live) {
    if (live && playOnWake && clip) Play();
    if (!live) Stop();
}
void AudioSource::OnRemoved() {
    Stop();
    engine().UnregisterAudioSource(this);
}

void NullAudio::Update(float dt, const std::vector<AudioSource*>& sources) {
    if (paused_) return;
    for (AudioSource* s : sources) s->AdvanceClock(dt);
}

// ---- camera ------------------------------------------------------------------

namespace {
constexpr float kDesignAspect = 16.0f / 9.0f;
}

float Camera::ViewHalfHeight() const {
    const Engine& e = engine();
    float aspect = static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight());
    // Narrower than the design: grow the view until the design width fits.
    return aspect < kDesignAspect ? halfHeight * kDesignAspect / aspect : halfHeight;
}

float Camera::PixelsPerUnit() const {
    return static_cast<float>(engine().screenHeight()) / (2 * ViewHalfHeight());
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Engine& e = engine();
    float ppu = PixelsPerUnit();
    Vec3 c = gameObject().position();
    return {c.x + (screen.x - e.screenWidth() * 0.5f) / ppu, c.y - (screen.y - e.screenHeight() * 0.5f) / ppu,
            c.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Engine& e = engine();
    float ppu = PixelsPerUnit();
    Vec3 c = gameObject().position();
    return {e.screenWidth() * 0.5f + (world.x - c.x) * ppu, e.screenHeight() * 0.5f - (world.y - c.y) * ppu,
            world.z - c.z};
}

// ---- UI ----------------------------------------------------------------------

Vec2 AnchorPoint(Anchor anchor) {
    // In the order of Anchor's values.
    static const Vec2 kPoints[] = {{0.5f, 0.5f}, {0.5f, 0}, {0.5f, 1}, {0, 0.5f}, {1, 0.5f},
                                   {0, 0},       {1, 0},    {0, 1},    {1, 1}};
    int i = static_cast<int>(anchor);
    return i >= 0 && i < static_cast<int>(std::size(kPoints)) ? kPoints[i] : Vec2{0.5f, 0.5f};
}

bool UiAnchor(const char* name, Vec2& out) {
    Anchor a = Anchor::Center;
    if (!name || !ParseChoice(name, a)) return false;
    out = AnchorPoint(a);
    return true;
}

ScreenRect UiRect(const UiImage& image, float screenW, float screenH) {
    Vec2 a = AnchorPoint(image.anchor);
    float scale = screenH / kUiHeight;
    float cx = a.x * screenW + image.offset.x * scale;
    float cy = a.y * screenH - image.offset.y * scale;
    float w = image.size.x * scale, h = image.size.y * scale;
    return {cx - w / 2, cy - h / 2, w, h};
}

void UiButton::CheckContent(ContentCheck& c) const {
    const GameObject& o = gameObject();
    const GameObject* on = target ? target : &o;
    Behaviour* found = nullptr;
    for (auto& tc : on->components())
        if (tc->kind() == ComponentKind::Behaviour && behaviour == tc->TypeName()) found = static_cast<Behaviour*>(tc.get());
    if (!o.Get<UiImage>()) c.Fail("a UiButton needs a UiImage beside it");
    if (!found) {
        c.Fail("UiButton: no behaviour '" + behaviour + "' on '" + on->Path() + "'");
        return;
    }
    int arity = OperationArity(*found, operation);
    if (arity < 0)
        c.Fail("UiButton: " + behaviour + " has no operation '" + operation + "'");
    else if (arity != (hasArgument ? 1 : 0))
        c.Fail("UiButton: " + behaviour + "." + operation + (arity ? " takes an argument" : " takes no argument"));
}

void Animator::CheckContent(ContentCheck& c) const {
    if (controller.empty()) return;
    Assets& assets = c.engine.assets();
    if (!assets.Exists("animations/" + controller + ".json")) {
        c.Fail("Animator.controller: no animation file animations/" + controller + ".json");
        return;
    }
    for (auto& problem : CheckAnimationFile(assets, controller)) c.Fail("Animator.controller: " + problem);
}

ScreenRect UiRect(const UiImage& image, const Engine& engine) {
    return UiRect(image, static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight()));
}

// ---- operations ----------------------------------------------------------------

namespace {
class OperationFinder : public OperationBinder {
public:
    explicit OperationFinder(const std::string& name) : name_(name) {}
    void operator()(const char* n, std::function<void()> op) override {
        if (name_ == n) plain = std::move(op);
    }
    void operator()(const char* n, std::function<void(const std::string&)> op) override {
        if (name_ == n) withText = std::move(op);
    }
    std::function<void()> plain;
    std::function<void(const std::string&)> withText;

private:
    const std::string& name_;
};
}  // namespace

bool InvokeOperation(Behaviour& b, const std::string& name, const std::string* argument) {
    OperationFinder f(name);
    b.Operations(f);
    if (argument && f.withText) {
        f.withText(*argument);
        return true;
    }
    if (!argument && f.plain) {
        f.plain();
        return true;
    }
    return false;
}

int OperationArity(Behaviour& b, const std::string& name) {
    OperationFinder f(name);
    b.Operations(f);
    return f.plain ? 0 : f.withText ? 1 : -1;
}

// ---- registry ----------------------------------------------------------------

template <class T>
static Registry::Factory Make() {
    return [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
}

Registry::Registry() {
    Add(SpriteRenderer::kTypeName, Make<SpriteRenderer>(), false);
    Add(LineRenderer::kTypeName, Make<LineRenderer>(), false);
    Add(UiImage::kTypeName, Make<UiImage>(), false);
    Add(UiButton::kTypeName, Make<UiButton>(), false);
    Add(BoxCollider::kTypeName, Make<BoxCollider>(), false);
    Add(CircleCollider::kTypeName, Make<CircleCollider>(), false);
    Add(PolygonCollider::kTypeName, Make<PolygonCollider>(), false);
    Add(EdgeCollider::kTypeName, Make<EdgeCollider>(), false);
    Add(RigidBody::kTypeName, Make<RigidBody>(), false);
    Add(WheelJoint::kTypeName, Make<WheelJoint>(), false);
    Add(AudioSource::kTypeName, Make<AudioSource>(), false);
    Add(Animator::kTypeName, Make<Animator>(), false);
    Add(ParticleEmitter::kTypeName, Make<ParticleEmitter>(), false);
    Add(Camera::kTypeName, Make<Camera>(), false);
}

Registry& Registry::Global() {
    static Registry registry;
    return registry;
}

bool Registry::Add(const std::string& name, Factory factory, bool) {
    factories_[name] = std::move(factory);
    return true;
}

bool Registry::AddSetup(Setup setup) {
    setups_.push_back(std::move(setup));
    return true;
}

std::unique_ptr<Component> Registry::Create(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

}  // namespace bw
