#include "levels/Scene6Script.h"

#include "frame/GlobalValue.h"
#include "platform/components.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(Scene6Script);

void Scene6Script::Fields(FieldBinder& f) {
    f("T1", T1);
    f("T2", T2);
    f("T3", T3);
    f("T4", T4);
    f("B2", B2);
    f("B3", B3);
    f("Next", Next);
    f("R", R);
    f("G", G);
    f("W", W);
    f("WR", WR);
}

void Scene6Script::CheckLevel(ContentCheck& c) const {
    c.RequireTemplate("BallP");
    RequireSound(c, "the machine sound");
    Require(c, B2 != nullptr, ".B2: the second cart is not set");
    Require(c, B3 != nullptr, ".B3: the third cart is not set");
    Require(c, R && G && W && WR, ": the ball pictures R, G, W and WR must all be set");
}

void Scene6Script::OnStart() {
    ShowHand(kHandPoint);
    T1 = true;
    // The machine's window shows the balls it is about to make: the player's colour.
    const SpriteAsset* own = engine().assets().FindSprite(std::string(kMachinePicture) + GlobalValue::Btype);
    if (SpriteRenderer* look = gameObject().Get<SpriteRenderer>(); look && own) look->sprite.asset = own;
}

void Scene6Script::OnUpdate() {
    Collider* hit = TappedCollider();
    // Once pulled, the handle has no collider; a press on it still gets its "not yet".
    if (!hit && !T1)
        if (GameObject* used = engine().Find("handle");
            used && level::TappedNear(engine(), used->position().xy() + kHandleCentre, kHandleReach))
            NotYet(used);
    if (hit && hit->gameObject().name == "handle" && T1) {
        GameObject& handle = hit->gameObject();
        engine().DestroyComponent(hit);  // the handle stays, but can't be tapped again
        ClearHand();
        level::PlayIfOn(Sound());
        handle.localRotation = kHandleTilt;
        SetWorking(&gameObject(), true);  // the machine judders while it makes the balls
        BallGen();
        T1 = false;
    }
    // The carts' requests, served in this order even when two come in one frame.
    if (T2) {
        StartRoutine(IsWait());
        T2 = false;
    }
    if (T3) {
        StartRoutine(IsWait2());
        T3 = false;
    }
    if (T4) {
        StartRoutine(IsWait3());
        T4 = false;
    }
}

void Scene6Script::BallGen() {
    GameObject* balls[kBatch] = {};
    for (int i = 0; i < kBatch; ++i)
        if ((balls[i] = engine().Instantiate("BallP"))) balls[i]->SetPosition({kDropPoints[i].x, kDropPoints[i].y, 0});
    // A ball that could not be made leaves a null slot, which is passed on as a null sprite.
    auto sprite = [](GameObject* o) { return o ? o->Get<SpriteRenderer>() : nullptr; };
    level::PaintByType({R, G, W, WR}, {sprite(balls[0]), sprite(balls[1]), sprite(balls[2])});
}

Routine Scene6Script::IsWait() {
    co_await Wait(kBatchDelay);
    BallGen();
    // The balls are made before the cart is shown, both in the same step after the wait.
    if (B2) B2->SetActive(true);
}

Routine Scene6Script::IsWait2() {
    co_await Wait(kBatchDelay);
    BallGen();
    if (B3) B3->SetActive(true);
}

Routine Scene6Script::IsWait3() {
    co_await Wait(kBatchDelay);
    if (AudioSource* sound = Sound()) sound->Stop();
    SetWorking(&gameObject(), false);
    Celebrate({0, 0});
}

}  // namespace bw
