/*
 * Repeats one cut cycle five times, with Cutcnt as the position in it. A tap counts the cut, sets
 * the knife moving and starts IsCuting, which loosens the piece and starts IsCuteron, which places
 * the next mark or ends the level. A tapped mark loses its collider and the next one comes only at
 * the end of the cycle, so cycles don't overlap.
 */
#include "levels/Scene4Script.h"

#include "platform/components.h"
#include "platform/content/content.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(Scene4Script);

void Scene4Script::Fields(FieldBinder& f) {
    f("Next", Next);
    f("RMain", RMain);
    f("R1", R1);
    f("R2", R2);
    f("R3", R3);
    f("R4", R4);
    f("R5", R5);
    f("GMain", GMain);
    f("G1", G1);
    f("G2", G2);
    f("G3", G3);
    f("G4", G4);
    f("G5", G5);
    f("WMain", WMain);
    f("W1", W1);
    f("W2", W2);
    f("W3", W3);
    f("W4", W4);
    f("W5", W5);
    f("Cutcnt", Cutcnt);
}

void Scene4Script::CheckLevel(ContentCheck& c) const {
    c.RequireTemplate("Cut");
    Require(c, gameObject().Get<SpriteRenderer>() != nullptr, ": the slab needs a SpriteRenderer");
    RequireChildSprites(c, "(its object)", &gameObject(), 0, kPieces);
    for (int i = 0; i < kPieces; ++i) {
        GameObject* piece = gameObject().Child(i);
        if (piece && piece->Get<SpriteRenderer>())
            Require(c, piece->Get<Animator>() != nullptr,
                    ": piece " + std::to_string(i) + " ('" + piece->Path() + "') needs an Animator");
    }
    const Sprite* all[] = {&RMain, &R1, &R2, &R3, &R4, &R5, &GMain, &G1, &G2, &G3, &G4, &G5,
                           &WMain, &W1, &W2, &W3, &W4, &W5};
    // Must keep the order of the pointers above, because index i picks both the sprite tested and
    // the name reported.
    const char* names[] = {"RMain", "R1", "R2", "R3", "R4", "R5", "GMain", "G1", "G2", "G3", "G4", "G5",
                           "WMain", "W1", "W2", "W3", "W4", "W5"};
    for (size_t i = 0; i < std::size(all); ++i)
        Require(c, static_cast<bool>(*all[i]), std::string(".") + names[i] + ": not set");
}

void Scene4Script::OnStart() {
    SetSprite();
    ShowHand(kHandPoint);
    MakeMark(kMarks[0]);
    Cutcnt = 0;
}

// The slab and its pieces in the player's colour; an unknown colour name
// leaves the scene's own pictures.
void Scene4Script::SetSprite() {
    // The pictures go in the order G, R, W, and the piece arrays below follow the same order.
    level::PaintByName({GMain, RMain, WMain}, {gameObject().Get<SpriteRenderer>()});
    const Sprite* g[] = {&G1, &G2, &G3, &G4, &G5};
    const Sprite* r[] = {&R1, &R2, &R3, &R4, &R5};
    const Sprite* w[] = {&W1, &W2, &W3, &W4, &W5};
    for (int i = 0; i < kPieces; ++i)
        level::PaintByName({*g[i], *r[i], *w[i]}, {ChildSprite(&gameObject(), i)});
}

void Scene4Script::MakeMark(Vec2 at) {
    if (GameObject* mark = engine().Instantiate("Cut")) mark->SetPosition({at.x, at.y, 0});
}

void Scene4Script::OnUpdate() {
    Collider* hit = TappedCollider();
    if (!hit || hit->gameObject().name != "Cut(Clone)") return;
    GameObject& mark = hit->gameObject();
    ClearHand();
    engine().DestroyComponent(hit);  // this mark can't be tapped again
    int i = ++Cutcnt;
    if (GameObject* knife = mark.Child(0))
        if (auto* cut = knife->Get<Animator>()) cut->SetEnabled(true);
    // Removal is delayed so the knife can be seen: 3.3 seconds outlasts the piece coming loose at
    // 3 and ends before the next mark at 5.
    engine().Destroy(&mark, kMarkLife);
    StartRoutine(IsCuting(i));
}

Routine Scene4Script::IsCuting(int i) {
    co_await Wait(kCutTime);
    // Cuts count from 1 and children from 0. Cut 1 loosens child 0 and draws it at order 5, cut 5
    // loosens child 4 at order 9, so a later piece lies over the earlier ones.
    if (GameObject* piece = gameObject().Child(i - 1)) {
        if (auto* loose = piece->Get<Animator>()) loose->SetEnabled(true);
        if (auto* sprite = piece->Get<SpriteRenderer>()) sprite->order = i + kPieceOrderBase;
    }
    StartRoutine(IsCuteron(i));
}

Routine Scene4Script::IsCuteron(int i) {
    co_await Wait(kNextMark);
    // Mark 0 was placed in OnStart, so cut i is followed by mark i: kMarks[1] after cut 1,
    // kMarks[4] after cut 4. Cut 5 would index past the end and finishes the level instead.
    if (i >= 1 && i < kPieces) MakeMark(kMarks[static_cast<size_t>(i)]);
    if (i == kPieces) Celebrate({0, 0});
}

}  // namespace bw
