/*
 * Places objects in a tree and decides when each comes to life. Transforms are local and combined
 * with the parents' on demand, so moving a parent moves its whole subtree with nothing to update.
 * An object is live when it and its ancestors are all active, adopted and not destroyed. A change
 * runs down the tree through RefreshLive, while a component passes on only real changes of its own
 * state to OnLiveChanged.
 */
#include "object.h"

#include <algorithm>
#include <cmath>

#include "behaviour.h"
#include "engine.h"

namespace bw {

Engine& Component::engine() const { return owner_->engine(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    UpdateLive();
}

bool Component::IsLive() const { return enabled_ && owner_ && owner_->activeInScene(); }

void Component::UpdateLive() {
    bool live = IsLive();
    if (live == live_) return;
    live_ = live;
    OnLiveChanged(live);
}

GameObject::GameObject(Engine& engine, std::uint64_t id, std::string n)
    : name(std::move(n)), engine_(&engine), id_(id) {}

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
    engine_->ObjectLiveChanged(*this, live);
    if (live && !created_) {
        // Set before RunCreate, so a refresh set off from within it cannot create the object
        // twice.
        created_ = true;
        engine_->RunCreate(*this);
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshLive();
}

GameObject* GameObject::Child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name : name;
}

// Scales, then turns, then moves: at position (10, 0), scale 2 and 90 degrees, the point (1, 0)
// becomes (10, 2).
Vec3 GameObject::TransformPoint(Vec3 p) const {
    float r = localRotation * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    float x = p.x * localScale.x, y = p.y * localScale.y;
    Vec3 local{localPosition.x + c * x - s * y, localPosition.y + s * x + c * y, localPosition.z + p.z};
    return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes the outermost parent first. An axis with scale 0 cannot be undone and gives 0.
Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    float r = -localRotation * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    float x = p.x - localPosition.x, y = p.y - localPosition.y;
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

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Must come before OnAttached, since engine() goes through the owner.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    raw->OnAttached();
    if (!adopted_) return;  // the loader brings the whole tree to life later
    raw->UpdateLive();
    // The object's own creation has already run by now, so a behaviour added late gets its
    // OnCreate here.
    if (auto* b = dynamic_cast<Behaviour*>(raw); b && created_ && activeInScene()) b->OnCreate();
}

}  // namespace bw
