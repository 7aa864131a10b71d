/*
 * Runs the level from two trigger events and one counter. Touching "Stop" freezes the truck and
 * makes the boxes draggable; touching a box hides it, raises `cnt` and shows the next box of the
 * load. OnUpdate watches `cnt` and, at three, releases the truck, celebrates and schedules its
 * removal. Halt and Exhaust are the paired switches that both the stop and the departure use.
 */
#include "levels/CarScript.h"

#include <string>

#include "behaviours/BoxDragScript.h"
#include "platform/components.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(CarScript);

void CarScript::Fields(FieldBinder& f) {
    f("W1", W1);
    f("W2", W2);
    f("R", R);
    f("G", G);
    f("W", W);
    f("B1", B1);
    f("B2", B2);
    f("B3", B3);
    f("BB1", BB1);
    f("BB2", BB2);
    f("BB3", BB3);
    f("Next", Next);
    f("cnt", cnt);
    f("BoxHand", BoxHand, required);
}

void CarScript::CheckLevel(ContentCheck& c) const {
    RequireSound(c, "the engine");
    GameObject& car = gameObject();
    Require(c, car.Get<RigidBody>() != nullptr, " needs a RigidBody on its object (the truck's body)");
    bool trigger = false;
    // The object may carry several colliders; one trigger among them is enough.
    for (Collider* col : car.GetAll<Collider>()) trigger = trigger || col->trigger;
    Require(c, trigger, " needs a trigger collider on its object (for the stop marker and the boxes)");
    Require(c, W1 != nullptr, ".W1: the first wheel's joint is not set");
    Require(c, W2 != nullptr, ".W2: the second wheel's joint is not set");
    // A missing W1 is reported above, so two unset joints do not also count as the same joint.
    Require(c, !W1 || W1 != W2, ".W2: the same joint as W1; name the second with \"#1\"");
    for (int i = kFirstLoad; i < kFirstLoad + kBoxes; ++i)
        Require(c, car.Child(i) != nullptr, ": child " + std::to_string(i) + " (a box of the load) is missing");
    GameObject* exhaust = car.Child(kExhaust);
    Require(c, exhaust && exhaust->Get<ParticleEmitter>(),
            ": child " + std::to_string(kExhaust) + " must carry a ParticleEmitter (the exhaust)");
    const struct {
        const char* name;
        const Sprite& sprite;
    } sprites[] = {{"R", R}, {"G", G}, {"W", W}};
    for (auto& s : sprites) Require(c, static_cast<bool>(s.sprite), std::string(".") + s.name + ": not set");
    GameObject* const boxes[] = {B1, B2, B3};
    for (int i = 0; i < kBoxes; ++i) {
        std::string field = ".B" + std::to_string(i + 1);
        std::string name = "box" + std::to_string(i + 1);
        GameObject* box = boxes[i];
        if (!box) {
            Require(c, false, field + ": not set");
            continue;
        }
        // OnTriggerBegin recognises the boxes by these exact names, so a renamed box would touch
        // the truck without being loaded.
        Require(c, box->name == name, field + ": the box must be named \"" + name + "\", not \"" + box->name + "\"");
        Require(c, box->Get<BoxDragScript>() != nullptr, field + ": '" + box->Path() + "' needs a BoxDragScript");
        Require(c, box->Get<SpriteRenderer>() != nullptr, field + ": '" + box->Path() + "' needs a SpriteRenderer");
    }
    GameObject* const painted[] = {BB1, BB2, BB3};
    for (int i = 0; i < kBoxes; ++i) {
        std::string field = ".BB" + std::to_string(i + 1);
        Require(c, painted[i] && painted[i]->Get<SpriteRenderer>(), field + ": not set, or without a SpriteRenderer");
    }
}

void CarScript::OnStart() {
    level::SetVolumeBySwitch(Sound());
    setBox();
}

// Colours the draggable boxes and the load together, so that a box looks the same before and after
// it goes aboard. An unset object, or one without a renderer, is passed on as null.
void CarScript::setBox() {
    auto sprite = [](GameObject* o) { return o ? o->Get<SpriteRenderer>() : nullptr; };
    // There is no picture for "WR": it shows the "R" one.
    level::PaintByType({R, G, W, R},
                       {sprite(B1), sprite(B2), sprite(B3), sprite(BB1), sprite(BB2), sprite(BB3)});
}

// Both halves are needed: freezing the body alone would leave the wheel motors on, and switching
// off the motors alone would let the truck roll on.
void CarScript::Halt(bool stop) {
    if (auto* body = gameObject().Get<RigidBody>()) body->SetConstraints(stop ? "all" : "none");
    for (WheelJoint* joint : {W1, W2})
        if (joint) joint->SetMotorEnabled(!stop);
}

void CarScript::Exhaust(bool on) const {
    GameObject* child = gameObject().Child(kExhaust);
    auto* emitter = child ? child->Get<ParticleEmitter>() : nullptr;
    if (!emitter) return;
    if (on) emitter->Play();
    else emitter->Stop();
}

void CarScript::OnTriggerBegin(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.name == "Stop") {
        Halt(true);
        if (BoxHand) ShowHand(BoxHand->position().xy());
        for (GameObject* box : {B1, B2, B3})
            if (auto* piece = box ? box->Get<BoxDragScript>() : nullptr) piece->IsDrag = true;
        // The engine falls silent while the truck waits; OnUpdate starts it again at the
        // departure.
        if (AudioSource* sound = Sound()) sound->Stop();
        Exhaust(false);
    }
    // Each name its own test: whichever box it is, the load shows in order.
    if (o.name == "box1") Load(o);
    if (o.name == "box2") Load(o);
    if (o.name == "box3") Load(o);
}

// A box counts when it touches the truck, held or gliding home.
void CarScript::Load(GameObject& box) {
    ClearHand2();
    ++cnt;
    box.SetActive(false);
    // `cnt` is already raised here: the first box gives child 2 (kFirstLoad), the third child 4.
    // Child 5 is the exhaust, so the load's children must stay in this order.
    if (GameObject* shown = gameObject().Child(cnt + 1)) shown->SetActive(true);
}

void CarScript::OnUpdate() {
    // The third box is counted in a trigger callback and acted on here. Setting `cnt` back to 0
    // makes the departure run once, although the truck goes on updating for five more seconds;
    // from then on loaded() reads 0 as well.
    if (cnt != kBoxes) return;
    Halt(false);
    cnt = 0;
    Celebrate({0, 0});
    Exhaust(true);
    if (AudioSource* sound = Sound()) sound->Play();  // at the volume fixed at the start
    engine().Destroy(&gameObject(), kGoneAfter);
}

}  // namespace bw
