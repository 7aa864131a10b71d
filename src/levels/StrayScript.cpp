#include "levels/StrayScript.h"

#include <algorithm>
#include <string>

#include "behaviours/LevelConventions.h"
#include "levels/Scene1Script.h"
#include "platform/components.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(StrayScript);

void StrayScript::OnStart() {
    StartRoutine(IsHand());
    Ballcnt = 0;
}

Routine StrayScript::IsHand() {
    co_await Wait(kHandWait);
    level::ShowHand(engine(), kHandAt);
}

// Any of the six balls counts, whether the player holds it or it glides home.
void StrayScript::OnTriggerBegin(Collider& other) {
    GameObject& ball = other.gameObject();
    if (std::find_if(std::begin(kBalls), std::end(kBalls), [&](const char* n) { return ball.name == n; }) ==
        std::end(kBalls))
        return;
    level::ClearHand(engine());
    level::ClearHand2(engine());
    ball.SetActive(false);
    if (GameObject* slot = gameObject().Child(Ballcnt)) slot->SetActive(true);
    ++Ballcnt;
}

// A ball's second hand points at the tray, where the player sees it: the balls'
// own point (that of level 2's tray) lies far left of the view after the pan.
// It is moved in the frame of the press, before anything is drawn.
void StrayScript::KeepSecondHandOnTray() {
    GameObject* hand = engine().Find(level::kHand2Clone);
    if (hand && hand->position().xy() != kHandAt) hand->SetPosition({kHandAt.x, kHandAt.y, 0});
}

// Full when every slot shows, looked at slot by slot.
void StrayScript::OnUpdate() {
    KeepSecondHandOnTray();
    for (int i = 0; i < kSlots; ++i) {
        GameObject* slot = gameObject().Child(i);
        if (!slot || !slot->activeSelf()) return;
    }
    if (GameObject* bowl = engine().Find(Scene1Script::kObjectName))
        if (auto* level = bowl->Get<Scene1Script>()) level->T6 = true;
    SetEnabled(false);
}

void StrayScript::CheckContent(ContentCheck& c) const {
    c.RequireTemplate("Hand");
    bool trigger = false;
    for (Collider* col : gameObject().GetAll<Collider>()) trigger = trigger || col->trigger;
    if (!trigger) c.Fail("StrayScript: the tray needs a trigger collider for the balls to enter");
    for (int i = 0; i < kSlots; ++i) {
        const GameObject* slot = gameObject().Child(i);
        // A slot already active would pass for a filled one in OnUpdate.
        if (!slot) c.Fail("StrayScript: the tray needs slot picture child " + std::to_string(i));
        else if (slot->activeSelf()) c.Fail("StrayScript: slot child " + std::to_string(i) + " must be inactive in the scene");
    }
}

}  // namespace bw
