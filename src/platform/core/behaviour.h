// Game code: a Behaviour is a component whose handlers the engine calls.
//
// What a behaviour may keep from one frame to the next (the lifetime rule in
// object.h): its fields, which the engine clears when what they point at is
// destroyed (so test them before use); ObjectRefs; and components of its own
// object. Any other object it holds on to, a routine's local across a wait
// included, it finds again (Find, ObjectRef) rather than keeps as a pointer.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"

namespace bw {

class Collider;

class Behaviour : public Component {
public:
    using KindClass = Behaviour;
    static constexpr ComponentKind kKind = ComponentKind::Behaviour;
    Behaviour() : Component(kKind) {}
    ~Behaviour() override;

    // Button operations that content can bind to UI buttons.
    virtual void Operations(OperationBinder&) {}

    // When the object first becomes active in the scene.
    virtual void OnCreate() {}
    // Once, before the first every-frame handler.
    virtual void OnStart() {}
    // Every frame while enabled and active.
    virtual void OnUpdate() {}
    // A trigger collider began to overlap another collider (either belongs to this object).
    virtual void OnTriggerBegin(Collider& /*other*/) {}
    // Two solid colliders began to touch (one belongs to this object).
    virtual void OnCollisionBegin(Collider& /*other*/) {}
    // The pointer went down on this object's collider; drag comes every frame while
    // it is held, release when it comes up, wherever the pointer is by then.
    virtual void OnPointerDown() {}
    virtual void OnPointerDrag() {}
    virtual void OnPointerUp() {}
    // The object or the behaviour is going away.
    virtual void OnDestroy() {}

    // Starts a timed routine owned by this behaviour; it runs at once up to its first wait.
    void StartRoutine(Routine routine);
    // Hears the triggers of another object, named as Find names it, begin and
    // end without polling: `onBegin` when something enters one of its trigger
    // colliders, `onEnd` (if given) when it leaves. Handlers run in the physics
    // pass, after that object's own OnTriggerBegin. The subscription ends by
    // itself when either object is destroyed or this behaviour is removed; it
    // keeps the trigger object by id, never by pointer. False (and a message
    // naming both) when no object has that name.
    bool SubscribeTrigger(const std::string& triggerObject, TriggerHandler onBegin, TriggerHandler onEnd = {});

    bool started() const { return started_; }

private:
    friend class Engine;
    bool started_ = false;
    World* subscribedTo_ = nullptr;  // where it asked for another object's triggers
};

// Runs the button operation `name` of a behaviour, with `argument` when it takes
// one. False when the behaviour has no such operation or the argument does not fit.
bool InvokeOperation(Behaviour& b, const std::string& name, const std::string* argument);
// 0 or 1 for an operation without or with an argument; -1 when there is none of that name.
int OperationArity(Behaviour& b, const std::string& name);

}  // namespace bw

// Inside a behaviour's class body: names the class for content and the dump.
#define BW_BEHAVIOUR(Class)                            \
public:                                                \
    static constexpr const char* kTypeName = #Class;   \
    const char* TypeName() const override { return kTypeName; }

// Makes a behaviour class available to content under its own name.
#define BW_REGISTER_BEHAVIOUR(Class)                                                  \
    static const bool kRegistered_##Class = ::bw::Registry::Global().Add(              \
        #Class, [] { return std::unique_ptr<::bw::Component>(std::make_unique<Class>()); }, true)
