/*
 * Runs the freezer as a sequence held in two flags. The tray entering the trigger raises T1, a tap
 * on the button trades T1 for a timed wait, and the end of that wait raises T2, which the next tap
 * clears as it celebrates. The picture on child 0 changes along with these steps.
 */
#include "levels/Scene2Script.h"

#include "platform/components.h"
#include "platform/core/content_check.h"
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

void Scene2Script::CheckLevel(ContentCheck& c) const {
    Require(c, StrayAnim != nullptr, ".StrayAnim: the tray inside the freezer is not set");
    Require(c, State() != nullptr, ": child 0 of the freezer must carry a SpriteRenderer (its state)");
    bool trigger = false;
    for (Collider* col : gameObject().GetAll<Collider>()) trigger = trigger || col->trigger;
    Require(c, trigger, ": the freezer needs a trigger collider for the tray to enter");
}

SpriteRenderer* Scene2Script::State() const { return ChildSprite(&gameObject(), 0); }

void Scene2Script::OnStart() {
    // Replaces whatever was bound to S3, so switching off brings back the picture the scene
    // started with.
    if (SpriteRenderer* s = State()) S3 = s->sprite;
    ShowHand(kTrayHand);
}

void Scene2Script::OnTriggerBegin(Collider& other) {
    if (other.gameObject().name != "tray") return;
    T1 = true;
    ClearHand2();
    ShowHand(kButtonHand);
    other.gameObject().SetActive(false);
    if (StrayAnim) StrayAnim->SetActive(true);
}

void Scene2Script::OnUpdate() {
    GameObject* hit = Tapped();
    if (!hit || hit->name != "freeze button") return;
    // Before the tray is in, and while it freezes, the button cannot act: "not yet".
    if (!T1 && !T2) NotYet(hit);
    // T1 falls before the wait begins, so another tap meanwhile finds both flags down and can't
    // start a second freeze.
    if (T1) {
        ClearHand();
        hit->localRotation = kButtonOn;
        T1 = false;
        if (SpriteRenderer* s = State()) s->sprite = S1;
        SetBusy(hit, true);  // freezing: the button waits, dimmed
        StartRoutine(IsFreezeOn());
    }
    if (T2) {
        ClearHand();
        hit->localRotation = kButtonOff;
        if (SpriteRenderer* s = State()) s->sprite = S3;
        Celebrate({0, 0});
        T2 = false;
    }
}

// T2 rises only after the wait of kFreezeTime, 5 seconds, so an early tap can't switch the freezer
// off.
Routine Scene2Script::IsFreezeOn() {
    co_await Wait(kFreezeTime);
    if (SpriteRenderer* s = State()) s->sprite = S2;
    ShowHand(kButtonHand);
    T2 = true;
    SetBusy(engine().Find("freeze button"), false);
}

}  // namespace bw
