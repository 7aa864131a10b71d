#include "levels/Scene2Script.h"

#include "behaviours/LevelConventions.h"
#include "platform/components.h"
#include "platform/content.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(Scene2Script);

void Scene2Script::Fields(FieldBinder& f) {
    f("T1", T1);
    f("T2", T2);
    f("StrayAnim", StrayAnim);
    f("Next", Next);
    f("S1", S1);
    f("S2", S2);
    f("S3", S3);
}

void Scene2Script::CheckContent(ContentCheck& c) const {
    c.RequireTemplate("Hand");
    c.RequireTemplate("Hand2");
    c.RequireTemplate("StarParty");
    if (!Next) c.Fail("Scene2Script.Next: the next-level button is not set");
    if (!StrayAnim) c.Fail("Scene2Script.StrayAnim: the tray inside the freezer is not set");
    if (!State()) c.Fail("Scene2Script: child 0 of the freezer must carry a SpriteRenderer (its state)");
    bool trigger = false;
    for (Collider* col : gameObject().GetAll<Collider>()) trigger = trigger || col->trigger;
    if (!trigger) c.Fail("Scene2Script: the freezer needs a trigger collider for the tray to enter");
}

SpriteRenderer* Scene2Script::State() const {
    GameObject* c = gameObject().Child(0);
    return c ? c->Get<SpriteRenderer>() : nullptr;
}

void Scene2Script::OnStart() {
    if (SpriteRenderer* s = State()) S3 = s->sprite;
    level::ShowHand(engine(), kTrayHand);
}

void Scene2Script::OnTriggerBegin(Collider& other) {
    if (other.gameObject().name != "tray") return;
    T1 = true;
    level::ClearHand2(engine());
    level::ShowHand(engine(), kButtonHand);
    other.gameObject().SetActive(false);
    if (StrayAnim) StrayAnim->SetActive(true);
}

void Scene2Script::OnUpdate() {
    GameObject* hit = level::TappedObject(engine());
    if (!hit || hit->name != "freeze button") return;
    if (T1) {
        level::ClearHand(engine());
        hit->localRotation = kButtonOn;
        T1 = false;
        if (SpriteRenderer* s = State()) s->sprite = S1;
        StartRoutine(IsFreezeOn());
    }
    if (T2) {
        level::ClearHand(engine());
        hit->localRotation = kButtonOff;
        if (SpriteRenderer* s = State()) s->sprite = S3;
        level::Celebrate(engine(), {0, 0}, Next);
        T2 = false;
    }
}

Routine Scene2Script::IsFreezeOn() {
    co_await Wait(kFreezeTime);
    if (SpriteRenderer* s = State()) s->sprite = S2;
    level::ShowHand(engine(), kButtonHand);
    T2 = true;
}

}  // namespace bw
