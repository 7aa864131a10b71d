/*
 * Counts the balls that enter the cart's trigger and, when it is full, starts a routine that
 * waits, enables the Animator and raises a flag on the Scene6Script of "Machine". The cart's own
 * name picks the flag: B1 sets T2, B2 sets T3 and B3 sets T4.
 */
#include "levels/BattleScript.h"

#include "levels/Scene6Script.h"
#include "platform/components.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(BattleScript);

void BattleScript::Fields(FieldBinder& f) { f("bcnt", bcnt); }

void BattleScript::CheckContent(ContentCheck& c) const {
    const GameObject& o = gameObject();
    bool trigger = false;
    for (Collider* col : o.GetAll<Collider>()) trigger = trigger || col->trigger;
    if (!trigger) c.Fail("BattleScript: the cart needs a trigger collider for the balls to fall into");
    Animator* drive = o.Get<Animator>();
    if (!drive) c.Fail("BattleScript: the cart needs an Animator with its drive");
    else if (drive->enabled()) c.Fail("BattleScript: the cart's Animator must start disabled (it plays when full)");
}

void BattleScript::OnStart() { bcnt = 0; }

void BattleScript::OnTriggerBegin(Collider& other) {
    GameObject& ball = other.gameObject();
    if (ball.name != "BallP(Clone)") return;
    ++bcnt;
    ball.SetParent(&gameObject());
    // Tested for equality, so a fourth ball is still counted and attached but does not start a
    // second drive.
    if (bcnt == kFull) StartRoutine(IsBattleGo());
}

Routine BattleScript::IsBattleGo() {
    co_await Wait(kDriveDelay);
    if (auto* drive = gameObject().Get<Animator>()) drive->SetEnabled(true);
    GameObject* machine = engine().Find("Machine");
    Scene6Script* script = machine ? machine->Get<Scene6Script>() : nullptr;
    // The Animator is already enabled by now, so the cart drives even when no machine is found.
    if (!script) co_return;
    const std::string& me = gameObject().name;
    if (me == "B1") script->T2 = true;
    else if (me == "B2") script->T3 = true;
    else if (me == "B3") script->T4 = true;
}

}  // namespace bw
