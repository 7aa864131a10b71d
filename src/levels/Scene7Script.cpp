/*
 * Runs the level as a chain of per-frame checks on a count and a flag. The trigger callback swaps
 * each held ball for its twin inside the box and raises Cnt; OnUpdate sees the full count and
 * starts IsClose, which arms T1 after a delay. Only then does a tap close the box, repaint it and
 * celebrate. Until T1 is set, taps get the "not yet" answer.
 */
#include "levels/Scene7Script.h"

#include "behaviours/BattleDragScript.h"
#include "platform/components.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(Scene7Script);

namespace {
// Gives null both for an unset object and for one without a renderer, so CheckLevel catches either
// mistake with one test.
SpriteRenderer* SpriteOf(GameObject* o) { return o ? o->Get<SpriteRenderer>() : nullptr; }
}  // namespace

void Scene7Script::Fields(FieldBinder& f) {
    f("T1", T1);
    f("B1", B1);
    f("B2", B2);
    f("B3", B3);
    f("B4", B4);
    f("BB1", BB1);
    f("BB2", BB2);
    f("BB3", BB3);
    f("BB4", BB4);
    f("Next", Next);
    f("RMain", RMain);
    f("GMain", GMain);
    f("WMain", WMain);
    f("WRMain", WRMain);
    f("R", R);
    f("G", G);
    f("W", W);
    f("WR", WR);
    f("Cnt", Cnt);
    f("BoxHand", BoxHand, required);
}

void Scene7Script::CheckLevel(ContentCheck& c) const {
    const std::pair<const char*, GameObject*> balls[] = {{"B1", B1},   {"B2", B2},   {"B3", B3},   {"B4", B4},
                                                         {"BB1", BB1}, {"BB2", BB2}, {"BB3", BB3}, {"BB4", BB4}};
    for (auto& [field, o] : balls)
        Require(c, SpriteOf(o) != nullptr, std::string(".") + field + ": must be set to an object with a SpriteRenderer");
    Require(c, gameObject().Get<SpriteRenderer>() != nullptr, ": the box needs a SpriteRenderer (its picture)");
    Require(c, gameObject().Child(0) != nullptr,
            ": the box needs a child 0 (the open part hidden when it closes)");
    bool trigger = false;
    // One trigger among the box's colliders is enough; the others may be solid.
    for (Collider* col : gameObject().GetAll<Collider>()) trigger = trigger || col->trigger;
    Require(c, trigger, ": the box needs a trigger collider for the balls to go in");
    Require(c, RMain && GMain && WMain && WRMain, ": the closed-box pictures RMain, GMain, WMain and WRMain must be set");
    Require(c, R && G && W && WR, ": the ball pictures R, G, W and WR must be set");
}

void Scene7Script::OnStart() {
    ShowHand(kPiecesHand);
    setBall();
}

void Scene7Script::setBall() {
    level::PaintByType({R, G, W, WR}, {SpriteOf(B1), SpriteOf(B2), SpriteOf(B3), SpriteOf(B4), SpriteOf(BB1),
                                       SpriteOf(BB2), SpriteOf(BB3), SpriteOf(BB4)});
}

// A ball is taken only while the player still holds it: one let go and gliding
// home may cross the box and is left alone.
void Scene7Script::OnTriggerBegin(Collider& other) {
    GameObject& piece = other.gameObject();
    const std::pair<const char*, GameObject*> pairs[kPieces] = {{"B1", B1}, {"B2", B2}, {"B3", B3}, {"B4", B4}};
    for (auto& [name, inside] : pairs) {
        if (piece.name != name) continue;
        auto* drag = piece.Get<BattleDragScript>();
        if (!drag || drag->IsGo) continue;
        ++Cnt;
        ClearHand2();
        piece.SetActive(false);
        // The count has already gone up, so a missing inside ball doesn't keep the level from
        // finishing.
        if (inside) inside->SetActive(true);
    }
}

void Scene7Script::OnUpdate() {
    // Resetting the count in the same frame starts the routine once rather than on every frame.
    // After the fourth ball Cnt goes from 4 to 0, so pieceCount() then reports 0, not 4.
    if (Cnt == kPieces) {
        StartRoutine(IsClose());
        Cnt = 0;
    }
    GameObject* hit = Tapped();
    if (!hit || hit->name != "box open2") return;
    if (!T1) {
        NotYet(hit);  // the box closes only once every piece is in
        return;
    }
    // Used up by the first tap, so a second one can't celebrate again.
    T1 = false;
    ClearHand();
    level::PaintByType({RMain, GMain, WMain, WRMain}, {gameObject().Get<SpriteRenderer>()});
    Celebrate({0, 0});
    if (GameObject* open = gameObject().Child(0)) open->SetActive(false);
}

Routine Scene7Script::IsClose() {
    co_await Wait(kCloseDelay);
    // Without a marker only the hint is skipped; the box can still be closed.
    if (BoxHand) ShowHand(BoxHand->position().xy());
    T1 = true;
}

}  // namespace bw
