/*
 * Lets the player open two chocks in a fixed order and then frees the balls they hold. T1 and T2
 * mark whose turn it is: the start raises T1, the first chock passes the turn to T2, and the
 * second clears T2 and releases the balls. From there physics moves them, and the trigger on this
 * object swaps the picture of each loose ball that enters it.
 */
#include "levels/Scene3Script.h"

#include "platform/components.h"
#include "platform/content/content.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(Scene3Script);

void Scene3Script::Fields(FieldBinder& f) {
    f("T1", T1);
    f("T2", T2);
    f("Wball", Wball);
    f("B1", B1);
    f("B2", B2);
    f("B3", B3);
    f("B4", B4);
    f("B5", B5);
    f("B6", B6);
}

bool Scene3Script::IsLooseBall(const std::string& name) {
    for (const char* n : {"ball1", "ball2", "ball3", "ball4", "ball5", "ball6"})
        if (name == n) return true;
    return false;
}

void Scene3Script::CheckLevel(ContentCheck& c) const {
    Require(c, static_cast<bool>(Wball), ".Wball: the polished ball picture is not set");
    bool trigger = false;
    for (Collider* col : gameObject().GetAll<Collider>()) trigger = trigger || col->trigger;
    Require(c, trigger, ": the polisher needs a trigger collider on the balls' path");
    // Index i counts from 0 but fields and names count from 1, so i = 0 checks ".B1" against
    // "ball1". The name matters because the trigger picks out balls by name alone: one called
    // otherwise would roll through unpolished.
    auto balls = Balls();
    for (size_t i = 0; i < balls.size(); ++i) {
        std::string field = ".B" + std::to_string(i + 1);
        GameObject* b = balls[i];
        if (!b) {
            Require(c, false, field + ": not set");
            // The checks below read through the pointer, so an unset ball is reported once and
            // passed over.
            continue;
        }
        std::string want = "ball" + std::to_string(i + 1);
        Require(c, b->name == want, field + ": '" + b->Path() + "' must be named \"" + want + "\"");
        Require(c, b->Get<RigidBody>() != nullptr, field + ": '" + b->Path() + "' needs a RigidBody");
        Require(c, b->Get<Collider>() != nullptr, field + ": '" + b->Path() + "' needs a collider");
        Require(c, b->Get<SpriteRenderer>() != nullptr, field + ": '" + b->Path() + "' needs a SpriteRenderer");
    }
}

void Scene3Script::OnStart() {
    T1 = true;
    ShowHand(kFirstHand);
    Beckon(engine().Find("chock1"), true);
}

// Finds the lamp among the chock's siblings: `shown` counts the children of the chock's parent, so
// 2 means its third child. Returns null if the chock has no parent or no such child, and callers
// must allow for that.
GameObject* Scene3Script::OpenChock(Collider& hit, int shown) {
    GameObject& chock = hit.gameObject();
    Beckon(&chock, false);
    engine().DestroyComponent(&hit);  // it stays in sight but can't be tapped again
    chock.localRotation = kOpenAngle;
    GameObject* lamp = chock.parent() ? chock.parent()->Child(shown) : nullptr;
    if (lamp) lamp->SetActive(true);
    return lamp;
}

void Scene3Script::OnUpdate() {
    Collider* hit = TappedCollider();
    if (!hit) return;
    const std::string& name = hit->gameObject().name;
    // A chock out of its turn (or once open) answers "not yet"; the test comes first,
    // so that the chock a tap opens is not also refused.
    if ((name == "chock1" && !T1) || (name == "chock2" && !T2)) NotYet(&hit->gameObject());
    // Two separate tests, in this order; the names keep one tap from taking both.
    if (T1 && hit->gameObject().name == "chock1") {
        ClearHand();
        ShowHand(kSecondHand);
        GameObject* lamp = OpenChock(*hit, kFirstLamp);
        // The sound sits on the lamp, so it is played only after OpenChock has made the lamp
        // active.
        level::PlayIfOn(lamp ? lamp->Get<AudioSource>() : nullptr);
        T1 = false;
        T2 = true;
        Beckon(engine().Find("chock2"), true);
    }
    if (T2 && hit->gameObject().name == "chock2") {
        ClearHand();
        OpenChock(*hit, kSecondLamp);
        ReleaseBalls();
        T2 = false;
        if (GameObject* party = engine().Find("Party"))
            if (auto* burst = party->Get<ParticleEmitter>()) burst->Play();
    }
}

// Sets both the body type and the constraints because the scene may hold a ball either way;
// changing just one could leave it hanging. Unset balls and those without a body are skipped.
void Scene3Script::ReleaseBalls() {
    for (GameObject* ball : Balls()) {
        auto* body = ball ? ball->Get<RigidBody>() : nullptr;
        if (!body) continue;
        body->SetType(BodyType::Dynamic);
        body->SetConstraints(Constraints::None);
    }
}

void Scene3Script::OnTriggerBegin(Collider& other) {
    GameObject& o = other.gameObject();
    if (!IsLooseBall(o.name)) return;  // a ball the tray has renamed keeps its picture
    if (auto* sprite = o.Get<SpriteRenderer>()) sprite->sprite = Wball;
}

}  // namespace bw
