// Scene objects and their components.
//
// Every object of a scene is a GameObject: a name, an own active flag, a
// transform relative to its parent, ordered children and a list of components.
// An object is active in the scene only while it and all its parents are.
// Objects are created and owned by the Engine.
//
// The lifetime rule. Destroy, DestroyImmediate and DestroyComponent take an
// object or component out of play; its memory is freed at the end of that
// frame, never earlier and never later. Until then it is inert (destroyed()
// is true, it gets no handler calls) and safe to read. What may be kept:
//   - within a frame, any pointer;
//   - across frames, a field declared in Fields() (GameObject* or a component
//     pointer): the engine clears it to nullptr when what it points at goes;
//   - across frames, an ObjectRef, which reads as empty once its object is gone;
//   - components of the behaviour's own object, which live as long as it does.
// Any other pointer to an object that can be destroyed (a local of a routine
// across a wait, a private member) is re-found (Find, ObjectRef) instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"

namespace bw {

class Engine;
class World;
class GameObject;
class FieldBinder;
class DumpWriter;
class DrawList;
struct ContentCheck;
struct SpriteAsset;

// Something attached to a GameObject: a sprite renderer, a collider, a behaviour...
// Kinds the engine looks up every frame; a plain tag is far cheaper than
// dynamic_cast. A class that owns a kind says so with `using KindClass = Class;`
// and kKind, and Get<Class> then finds it by the tag. Every other kind of
// component, a new one included, is Other and needs none of this.
enum class ComponentKind : unsigned char {
    Other, Behaviour, Animator, Particles, RigidBody, Sprite, UiImage, UiButton, Collider, Camera
};

class Component {
public:
    virtual ~Component() = default;
    explicit Component(ComponentKind kind = ComponentKind::Other) : kind_(kind) {}
    ComponentKind kind() const { return kind_; }
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The name content uses for this kind of component ("SpriteRenderer", "Scene5Script").
    virtual const char* TypeName() const = 0;
    // Declares every field once: content sets them by name, the dump prints them.
    virtual void Fields(FieldBinder&) {}
    // What this component expects of its content beyond its fields' types (a
    // sound shape, a button's operation, children by index, templates by name);
    // run by the content checker on every component, never in play.
    virtual void CheckContent(ContentCheck&) const {}
    // What the state dump shows of this component on its object's line
    // (dump_writer.h). Components write in order of their rank, lowest first.
    virtual void Dump(DumpWriter&) const {}
    virtual int dumpRank() const { return 100; }  // dump_rank::kOther
    // What this component shows on the screen this frame (render/draw_list.h); called
    // only while it is enabled and its object is active.
    virtual void Draw(DrawList&) const {}
    // The picture it may draw (nullptr for none), so it can be decoded ahead.
    virtual const SpriteAsset* picture() const { return nullptr; }

    GameObject& gameObject() const { return *owner_; }
    Engine& engine() const;
    // The engine's services below the engine (core/world.h).
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object that is active in the scene.
    bool IsLive() const;

protected:
    // Engine notifications for components that keep state elsewhere
    // (physics bodies, playing sounds, emitters).
    virtual void OnAttached() {}
    virtual void OnLiveChanged(bool /*live*/) {}
    virtual void OnRemoved() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneBuilder;  // sets what content says before the object is in the scene
    GameObject* owner_ = nullptr;
    ComponentKind kind_;
    bool enabled_ = true;
    bool live_ = false;  // last state reported through OnLiveChanged
    void UpdateLive();
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    Vec3 localPosition;         // relative to the parent; z is depth (larger is further away)
    float localRotation = 0;    // degrees about z, counter-clockwise
    Vec2 localScale{1, 1};

    Engine& engine() const { return *engine_; }
    World& world() const { return *world_; }
    std::uint64_t id() const { return id_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInScene() const;
    void SetActive(bool active);

    GameObject* parent() const { return parent_; }
    // Makes this object the last child of `parent` (nullptr: a root object),
    // keeping where it is in the world: its world position, depth and rotation,
    // and its world scale as far as the parent's transform allows (a parent
    // scaled to nothing leaves the local scale as it was). Colliders and body go
    // with it at once, and it is active in the scene only while its new parent
    // is. Refused (false, nothing changes) when `parent` is this object, one of
    // its descendants, destroyed, or not yet part of the scene while this is.
    //
    // Adopted bodies: a dynamic body keeps being simulated where it is (balls
    // dropped into a cart go on rolling and settle in it) until its new parent
    // first moves. From then on it is kinematic (its RigidBody says so) and
    // rides with the parent like any collider without a body, so a cart that
    // drives off carries its balls along instead of leaving them in the air.
    // Kinematic and body-less objects already follow their parent and are
    // unchanged; an object with no parent afterwards keeps its body as it is.
    bool SetParent(GameObject* parent);
    // True from SetParent onto a parent until that parent first moves.
    bool awaitsRide() const { return awaitsRide_; }
    // The new parent has moved (position or rotation in the world) since SetParent.
    bool ParentMovedSinceAdoption() const;
    void EndRideWait() { awaitsRide_ = false; }
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // The child at `index` in content order, or nullptr when there is none.
    GameObject* Child(int index) const;
    // "Parent/Child/Grandchild" from the scene root.
    std::string Path() const;

    // World-space transform.
    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotation() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The first component that is a T, or nullptr.
    template <class T>
    T* Get() const {
        for (auto& c : components_)
            if (T* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (T* t = As<T>(c.get())) out.push_back(t);
        return out;
    }
    // `c` as a T, or nullptr: by its kind tag where T owns one, else by dynamic_cast.
    template <class T>
    static T* As(Component* c) {
        if constexpr (requires { typename T::KindClass; }) {
            if constexpr (std::is_same_v<typename T::KindClass, T>)
                return c->kind() == T::kKind ? static_cast<T*>(c) : nullptr;
            else
                return dynamic_cast<T*>(c);
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    // Adds a component at run time; a behaviour added to an active object is created at once.
    template <class T>
    T* Add() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    void Attach(std::unique_ptr<Component> c);

    // Marked to survive scene loads (only root objects can survive).
    bool survivesLoad() const { return survivesLoad_; }
    void SurviveLoads() { survivesLoad_ = true; }
    bool destroyed() const { return destroyed_; }

private:
    friend class Engine;
    friend class SceneBuilder;  // sets what content says before the object is in the scene
    GameObject(Engine& engine, World& world, std::uint64_t id, std::string name);

    Engine* engine_;
    World* world_;  // the same engine, as core knows it
    std::uint64_t id_;
    bool activeSelf_ = true;
    bool survivesLoad_ = false;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    bool adopted_ = false;  // part of the scene (the loader has finished with it)
    bool created_ = false;  // "when created" handlers have run
    GameObject* parent_ = nullptr;
    bool awaitsRide_ = false;  // see SetParent
    Vec3 adoptedAt_;           // the new parent's world position at SetParent
    float adoptedAngle_ = 0;   // and its world rotation
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Component*> componentsToRemove_;

    void RefreshLive();  // re-evaluates live state of components here and below
};

// A reference to an object that outlives the object safely: it reads as
// nullptr once the object is destroyed. Cheap to copy; an id, not a pointer.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* object);  // NOLINT: made from a pointer where one is kept
    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    World* world_ = nullptr;
    std::uint64_t id_ = 0;
};

}  // namespace bw
