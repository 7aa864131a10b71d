// The services that objects, components and the subsystems below the engine
// reach for: an interface of core's, which the engine implements and hands to
// every object it makes (GameObject::world(), Component::world()). Nothing
// below the engine calls the engine itself; game code keeps using the Engine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/routine.h"

namespace bw {

class Engine;
class GameObject;
class Behaviour;
class Component;
class Physics;
class AudioBackend;
class AudioSource;
class Assets;
class Camera;
class ContentLoader;
class Collider;

// What a behaviour hears of another object's trigger: the trigger collider and
// the collider that entered it or left it (Behaviour::SubscribeTrigger).
using TriggerHandler = std::function<void(Collider& trigger, Collider& other)>;

struct Time {
    double time = 0;              // scaled game time since the engine started, seconds
    float deltaTime = 0;          // scaled time of this frame, seconds
    float unscaledDeltaTime = 0;  // real time of this frame, seconds
    float timeScale = 1;          // game seconds per real second
    std::uint64_t frame = 0;
};

class World {
public:
    virtual ~World() = default;

    // The engine this world is, for game code handed a world (a content check).
    virtual Engine& engine() = 0;
    virtual Physics& physics() = 0;
    virtual AudioBackend& audio() = 0;
    virtual Assets& assets() = 0;
    virtual const Time& time() const = 0;
    virtual int screenWidth() const = 0;   // pixels
    virtual int screenHeight() const = 0;  // pixels
    // The camera sounds are heard from and taps are seen through; nullptr if none.
    virtual Camera* mainCamera() const = 0;
    // The object with this id, or nullptr once it is destroyed (ObjectRef).
    virtual GameObject* ObjectById(std::uint64_t id) const = 0;
    // Where `object` is drawn among the others: a higher order is drawn above
    // (a tap picks the topmost collider first, physics.h).
    virtual int DrawOrder(const GameObject& object) const = 0;

    virtual void RegisterAudioSource(AudioSource* source) = 0;
    virtual void UnregisterAudioSource(AudioSource* source) = 0;
    virtual void StartRoutine(Behaviour& owner, Routine routine) = 0;
    // `listener` hears the triggers of the object named `triggerObject` (found
    // as Engine::Find finds it, now) begin and end, until either object is
    // destroyed or the listener goes. False, with a message, when there is no
    // such object.
    virtual bool SubscribeTrigger(Behaviour& listener, const std::string& triggerObject, TriggerHandler onBegin,
                                  TriggerHandler onEnd) = 0;
    // Everything `listener` subscribed to is dropped (the behaviour is freed).
    virtual void UnsubscribeTriggers(const Behaviour& listener) = 0;

    // For the scene loader: an object that stays out of the scene until ActivateCreated.
    virtual ContentLoader& loader() = 0;
    virtual GameObject* CreateUnadopted(const std::string& name, GameObject* parent) = 0;
    // Brings a freshly loaded tree into the scene: "when created" runs for its active objects.
    virtual void ActivateCreated(GameObject* root) = 0;
    // Removes an object at once: it gets no further handler calls of any kind.
    virtual void DestroyImmediate(GameObject* object) = 0;
    // Frees what was destroyed outside a frame (the checker builds each file and
    // takes it down again; freed at once, the objects of one file never pile up
    // under the next one's check).
    virtual void FreeDestroyed() = 0;

private:
    // The object model's own calls (core/object.cpp).
    friend class GameObject;
    // A rigid body of the object was added, removed or changed.
    virtual void RebuildBody(GameObject& object) = 0;
    // An object went live or stopped being live; its first going live runs its Create.
    virtual void ObjectLiveChanged(GameObject& object, bool live) = 0;
    virtual void RunCreate(GameObject& object) = 0;
    // A component was added to an object (the engine's lists of them are rebuilt).
    virtual void ComponentAttached(Component& component) { (void)component; }
};

}  // namespace bw
