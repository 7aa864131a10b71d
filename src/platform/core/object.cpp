/*
 * Keeps the tree of scene objects, their transforms and the live state of their components.
 * Whether an object is active is worked out from its chain of parents on each call, while
 * components and the world are told of changes through UpdateLive and RefreshLive. World
 * transforms are likewise computed by walking up the parents, and SetParent uses them to rewrite
 * the local values. Until an object is adopted, attaching and parenting only record the links, and
 * the live state follows later.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <cmath>

#include "platform/core/behaviour.h"
#include "platform/core/world.h"

namespace bw {

Engine& Component::engine() const { return owner_->engine(); }
World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    UpdateLive();
}

bool Component::IsLive() const { return enabled_ && owner_ && owner_->activeInScene(); }

// Reports changes alone: live_ holds the last state told. It is set before the call, so an
// UpdateLive from inside OnLiveChanged compares with the new state.
void Component::UpdateLive() {
    bool live = IsLive();
    if (live == live_) return;
    live_ = live;
    OnLiveChanged(live);
}

GameObject::GameObject(Engine& engine, World& world, std::uint64_t id, std::string n)
    : name(std::move(n)), engine_(&engine), world_(&world), id_(id) {}

GameObject::~GameObject() = default;

bool GameObject::activeInScene() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_ || o->destroyed_ || !o->adopted_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    RefreshLive();
}

void GameObject::RefreshLive() {
    bool live = activeInScene();
    world_->ObjectLiveChanged(*this, live);
    if (live && !created_) {
        // Set before the handlers run, so a refresh they cause does not run them a second time.
        created_ = true;
        world_->RunCreate(*this);
    }
    // Goes by index because handlers may add children, which can move the vector's storage and
    // would break an iterator.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshLive();
}

GameObject* GameObject::Child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name : name;
}

// Scales, then turns, then moves, and hands the result to the parent. With position (10, 0),
// rotation 90 and scale 2, the point (1, 0) becomes (10, 2). Depth is only shifted.
Vec3 GameObject::TransformPoint(Vec3 p) const {
    float r = localRotation * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    float x = p.x * localScale.x, y = p.y * localScale.y;
    Vec3 local{localPosition.x + c * x - s * y, localPosition.y + s * x + c * y, localPosition.z + p.z};
    return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse order, outermost parent first.
Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    float r = -localRotation * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    float x = p.x - localPosition.x, y = p.y - localPosition.y;
    // An axis scaled to 0 cannot be undone; its coordinate comes back as 0 instead of a division
    // by zero.
    float sx = localScale.x == 0 ? 0 : 1 / localScale.x, sy = localScale.y == 0 ? 0 : 1 / localScale.y;
    return {(c * x - s * y) * sx, (s * x + c * y) * sy, p.z - localPosition.z};
}

Vec3 GameObject::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void GameObject::SetPosition(Vec3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float GameObject::rotation() const {
    return parent_ ? parent_->rotation() + localRotation : localRotation;
}

namespace {
// The product of the scales from the root down to `o`, signs kept.
Vec2 LossyScale(const GameObject* o) {
    Vec2 s{1, 1};
    for (; o; o = o->parent()) s = {s.x * o->localScale.x, s.y * o->localScale.y};
    return s;
}
}  // namespace

bool GameObject::SetParent(GameObject* parent) {
    if (destroyed_) return false;
    if (parent) {
        if (parent->destroyed_ || (adopted_ && !parent->adopted_)) return false;
        // Climbing from the new parent meets this object if it is that parent or one of its
        // ancestors, which would close a loop in the tree.
        for (const GameObject* p = parent; p; p = p->parent_)
            if (p == this) return false;
    }
    // Measured before the links change, since all three are computed through the old parent.
    Vec3 world = position();
    float worldRotation = rotation();
    Vec2 worldScale = LossyScale(this);

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent) parent->children_.push_back(this);

    Vec2 parentScale = LossyScale(parent);
    // A world scale of 2 under a parent of 4 gives a local scale of 0.5.
    if (parentScale.x != 0) localScale.x = worldScale.x / parentScale.x;
    if (parentScale.y != 0) localScale.y = worldScale.y / parentScale.y;
    localRotation = parent ? worldRotation - parent->rotation() : worldRotation;
    // Needs the new parent_ in place, because it converts the position through it.
    SetPosition(world);

    awaitsRide_ = parent != nullptr;
    if (parent) {
        // The pose ParentMovedSinceAdoption compares with, exactly and without tolerance.
        adoptedAt_ = parent->position();
        adoptedAngle_ = parent->rotation();
    }
    if (!adopted_) return true;
    // Shapes were built at the old world scale; rebuild them where it could not be kept.
    Vec2 now = LossyScale(this);
    if (std::fabs(now.x - worldScale.x) > 1e-5f || std::fabs(now.y - worldScale.y) > 1e-5f) {
        std::vector<GameObject*> tree{this};
        // The list grows while it is walked, so this reaches the object and all its descendants,
        // parents before children.
        for (size_t i = 0; i < tree.size(); ++i) {
            world_->RebuildBody(*tree[i]);
            for (GameObject* c : tree[i]->children_) tree.push_back(c);
        }
    }
    RefreshLive();
    return true;
}

bool GameObject::ParentMovedSinceAdoption() const {
    return parent_ && (!(parent_->position() == adoptedAt_) || parent_->rotation() != adoptedAngle_);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Must come first: world(), engine() and IsLive() go through the owner.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    world_->ComponentAttached(*raw);
    raw->OnAttached();
    if (!adopted_) return;  // the loader brings the whole tree to life later
    raw->UpdateLive();
    // On an object not yet created, OnCreate is not called here; the first RefreshLive that finds
    // it active runs the create step.
    if (auto* b = GameObject::As<Behaviour>(raw); b && created_ && activeInScene()) b->OnCreate();
}

// An object already destroyed gets id 0, so its id is not kept.
ObjectRef::ObjectRef(GameObject* o) : world_(o ? &o->world() : nullptr), id_(o && !o->destroyed() ? o->id() : 0) {}

GameObject* ObjectRef::get() const { return world_ ? world_->ObjectById(id_) : nullptr; }

}  // namespace bw
