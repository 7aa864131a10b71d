#include "levels/Scene5Script.h"

#include "platform/components.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(Scene5Script);

void Scene5Script::Fields(FieldBinder& f) {
    f("R1", R1);
    f("G1", G1);
    f("W1", W1);
    f("Handle", Handle);
    f("Next", Next);
    f("BR1", BR1);
    f("BG1", BG1);
    f("BW1", BW1);
    f("BWR1", BWR1);
    f("T1", T1);
    f("ballcnt", ballcnt);
}

void Scene5Script::CheckLevel(ContentCheck& c) const {
    c.RequireTemplate("Ball");
    RequireSound(c, "the machine sound");
    Require(c, Handle != nullptr, ".Handle: the handle assembly is not set");
    if (Handle) RequireChildSprites(c, "Handle", Handle, 0, kBalls);
}

void Scene5Script::OnStart() {
    SetBall();
    T1 = true;
    ShowHand(kHandPoint);
}

void Scene5Script::SetBall() {
    auto part = [this](int i) { return ChildSprite(Handle, i); };
    level::PaintByName({G1, R1, W1}, {part(0), part(1), part(2), part(3), part(4)});
    if (GameObject* globe = Globe())
        for (GameObject* ball : globe->children()) level::PaintByType({BR1, BG1, BW1, BWR1}, {ball->Get<SpriteRenderer>()});
}

GameObject* Scene5Script::Globe() const {
    for (GameObject* c : gameObject().children())
        if (c->name == "Globe") return c;
    return nullptr;
}

void Scene5Script::OnUpdate() {
    Collider* hit = TappedCollider();
    if (!hit) {
        // Once turned, the handle has no collider; a press on it still gets its "not yet".
        GameObject* used = engine().Find("handle");
        if (used && !used->Get<Collider>() && level::TappedNear(engine(), used->position().xy(), kHandleReach))
            NotYet(used);
        return;
    }
    if (hit->gameObject().name != "handle" || !T1) return;
    GameObject& handle = hit->gameObject();
    ClearHand();
    if (auto* turn = handle.Get<Animator>()) turn->SetEnabled(true);
    SetWorking(&gameObject(), true);  // the dispenser hums and judders while it deals the balls
    engine().DestroyComponent(hit);  // the handle stays, but can't be tapped again
    StartRoutine(IsBallCreate(1));
    level::PlayIfOn(Sound());
}

// One link of the dropping chain: each drop starts the next with the new count,
// so the chain runs with 1, 1, 2, 3, 4, 5 and drops exactly five balls.
Routine Scene5Script::IsBallCreate(int i) {
    co_await Wait(kBallInterval);
    if (i > kBalls - 1) {
        StartRoutine(IsNext());
        co_return;
    }
    if (GameObject* ball = engine().Instantiate("Ball")) {
        ball->SetPosition({kDropPoint.x, kDropPoint.y, 0});
        level::PaintByType({BR1, BG1, BW1, BWR1}, {ball->Get<SpriteRenderer>()});
    }
    // The one that came out leaves the globe: the top one first.
    if (GameObject* globe = Globe())
        for (int k = globe->childCount() - 1; k >= 0; --k)
            if (GameObject* waiting = globe->Child(k); waiting->activeSelf()) {
                waiting->SetActive(false);
                break;
            }
    ++ballcnt;
    StartRoutine(IsBallCreate(ballcnt));
}

Routine Scene5Script::IsNext() {
    co_await Wait(kWindDown);
    if (AudioSource* sound = Sound()) sound->Stop();
    SetWorking(&gameObject(), false);
    Celebrate({0, 0});
}

}  // namespace bw
