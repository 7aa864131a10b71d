// Trigger subscriptions: a behaviour hears another object's triggers begin and
// end (Behaviour::SubscribeTrigger). Both sides are held by id, so a destroyed
// object is not heard from again; its entries go at the end of the frame it
// was destroyed in, with the other references to it (ForgetReferences).
#include "platform/core/behaviour.h"
#include "platform/core/diagnostics.h"
#include "platform/engine.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"

namespace bw {

bool Engine::SubscribeTrigger(Behaviour& listener, const std::string& triggerObject, TriggerHandler onBegin,
                              TriggerHandler onEnd) {
    GameObject* trigger = Find(triggerObject);
    if (!trigger) {
        diag::Errorf("%s.%s: no object '%s' to hear the triggers of", diag::Shown(listener.gameObject().name).c_str(),
                     listener.TypeName(), diag::Shown(triggerObject).c_str());
        return false;
    }
    if (!deliveringTriggers_) PruneTriggerSubscriptions();
    triggerSubs_.push_back({trigger->id(), listener.gameObject().id(), &listener, std::move(onBegin), std::move(onEnd)});
    return true;
}

void Engine::UnsubscribeTriggers(const Behaviour& listener) {
    // Called as the behaviour is freed: objects may be going too, so nothing is looked up here.
    if (deliveringTriggers_) {
        for (auto& s : triggerSubs_)
            if (s.listener == &listener) s.listener = nullptr;
    } else {
        std::erase_if(triggerSubs_, [&](const TriggerSubscription& s) { return s.listener == &listener; });
    }
}

void Engine::PruneTriggerSubscriptions() {
    std::erase_if(triggerSubs_, [this](const TriggerSubscription& s) {
        return !s.listener || !FindById(s.trigger) || !FindById(s.listenerObject);
    });
}

void Engine::DeliverTriggerSubscriptions(const Contact& c, bool began) {
    if (triggerSubs_.empty()) return;
    auto deliver = [&](Collider& trigger, Collider& other) {
        const std::uint64_t id = trigger.gameObject().id();
        ++deliveringTriggers_;
        // A handler may subscribe more: those hear the next event, not this one.
        const size_t count = triggerSubs_.size();
        for (size_t i = 0; i < count; ++i) {
            if (triggerSubs_[i].trigger != id || !triggerSubs_[i].listener) continue;
            if (!trigger.IsLive() || !other.IsLive()) break;
            if (!FindById(triggerSubs_[i].listenerObject) || !triggerSubs_[i].listener->IsLive()) continue;
            TriggerHandler handler = began ? triggerSubs_[i].onBegin : triggerSubs_[i].onEnd;
            if (handler) handler(trigger, other);
        }
        --deliveringTriggers_;
    };
    if (c.a->trigger) deliver(*c.a, *c.b);
    if (c.b->trigger) deliver(*c.b, *c.a);
}

}  // namespace bw
