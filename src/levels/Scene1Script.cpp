/*
 * Drives the level as one long chain: two chocks, the gauge needle, the rubber pieces, the machine
 * run, the cuts and two presses of the button. The flags T1 to T6 say which step is open; a
 * handler clears its own flag, and the step before it, or a routine that step started, raises it.
 * T3 comes from RotateScript, and no method here raises T6. Timed steps are coroutines that each
 * start the next one at their end, so a step that does not run holds up all that follow.
 */
#include "levels/Scene1Script.h"

#include <cmath>

#include "behaviours/CameraMove.h"
#include "behaviours/RubberDragScript.h"
#include "levels/RotateScript.h"
#include "levels/StrayScript.h"
#include "platform/components.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(Scene1Script);

namespace {
constexpr const char* kChock1 = "chock1";
constexpr const char* kChock2 = "chock2";
constexpr const char* kButton = "machinebutton";
constexpr const char* kCut = "Cut";
constexpr const char* kCutPoint = "CutPoint";
constexpr const char* kCutMark = "CutMark";  // left on the strip where a cut went through
// The lookups by this name, and by the falling piece's below, rely on Instantiate adding "(Clone)"
// to the template's name.
constexpr const char* kCutMarkClone = "CutMark(Clone)";
constexpr const char* kRbanim = "Rbanim";
constexpr const char* kRbanimClone = "Rbanim(Clone)";
constexpr const char* kSmoke = "Smoke";
constexpr const char* kCooker = "Cart";      // the cooker on its cart, juddering while it heats
constexpr const char* kPress = "PressBase";  // the press, juddering while it makes the balls
constexpr const char* kAnimatorTrigger = "IsGo";
constexpr int kChock1Child = 3;  // of chock 1's parent, with the chock's sound
constexpr int kChock2Child = 4;  // of chock 2's parent
}  // namespace

void Scene1Script::Fields(FieldBinder& f) {
    f("SpeedM", SpeedM);
    f("Pipe", Pipe);
    f("BallM", BallM);
    f("Ru1", Ru1);
    f("Ru2", Ru2);
    f("Next", Next);
    f("Fire", Fire);
    f("Stray", Stray);
    f("B1", B1);
    f("B2", B2);
    f("B3", B3);
    f("B4", B4);
    f("B5", B5);
    f("B6", B6);
    f("T1", T1);
    f("T2", T2);
    f("T3", T3);
    f("T4", T4);
    f("T5", T5);
    f("T6", T6);
    f("bSpr1", bSpr1);
    f("bSpr2", bSpr2);
    f("Cutcnt", Cutcnt);
}

// ---- set-up and the per-frame handler ------------------------------------------

void Scene1Script::OnStart() {
    // Overrides any value bound from the content: IsCuter picks its stage by this count, so the
    // first cut must be number 1.
    Cutcnt = 0;
    ShowHand(kChock1Hand);
    T1 = true;
    Beckon(engine().Find(kChock1), true);
}

void Scene1Script::OnUpdate() {
    if (Collider* hit = TappedCollider()) {
        // Separate checks on the same hit: a later one sees what an earlier one changed.
        GameObject& o = hit->gameObject();
        // All four answers are taken before any handler runs. FirstPress clears T4, for example,
        // so asking again afterwards would make a good press look out of turn and give the "not
        // yet" as well. It also keeps Chock1, which raises T2, from affecting the rest of the same
        // tap.
        const bool chock1 = o.name == kChock1 && T1, chock2 = o.name == kChock2 && T2;
        const bool press1 = o.name == kButton && T4, press2 = o.name == kButton && T5;
        if (chock1) Chock1(o);
        if (chock2) Chock2(o);
        if (press1) FirstPress(o);
        if (press2) SecondPress(o);
        // Cut points need no flag: one exists only while a cut is due, and Cut takes away its
        // collider at the first tap.
        if (o.name == kCut) Cut(*hit);
        // A chock out of its turn, or the button while the machine is not ready: "not yet".
        if ((o.name == kChock1 || o.name == kChock2) && !chock1 && !chock2) NotYet(&o);
        if (o.name == kButton && !press1 && !press2) NotYet(o.parent());
    }
    // T3 is raised in the needle's trigger callback and picked up here, so the stop is handled
    // once, in the level's own update.
    if (T3) NeedleStop();
    if (T6) Finish();
}

// ---- the chocks, the needle and the rubber ---------------------------------------

void Scene1Script::Chock1(GameObject& chock) {
    ClearHand();
    chock.localRotation = kChockTurn;
    GameObject* sibling = chock.parent() ? chock.parent()->Child(kChock1Child) : nullptr;
    SetActive(sibling, true);
    if (sibling) level::PlayIfOn(sibling->Get<AudioSource>());
    Beckon(&chock, false);
    Beckon(engine().Find(kChock2), true);
    // The turn passes from chock 1 to chock 2. Another tap on chock 1 now finds T1 off and gets
    // the "not yet" answer.
    T2 = true;
    ShowHand(kChock2Hand);
    T1 = false;
}

void Scene1Script::Chock2(GameObject& chock) {
    T2 = false;
    ClearHand();
    chock.localRotation = kChockTurn;
    Beckon(&chock, false);
    if (chock.parent()) SetChildActive(chock.parent(), kChock2Child, true);
    SetWorking(engine().Find(kCooker), true);  // the cooker heats up while the needle climbs
    // From here the level waits for the needle, which turns 30 degrees a second until it touches
    // its stop mark and raises T3.
    if (auto* needle = SpeedM ? SpeedM->Get<RotateScript>() : nullptr) needle->IsRot = true;
}

void Scene1Script::NeedleStop() {
    T3 = false;
    ShowHand(kRubberHand);
    // Just the first piece is freed here; each later one is freed when the piece before it lands
    // in the bowl.
    SetDrag(kRubberSteps[0].piece, true);
}

void Scene1Script::SetDrag(const char* piece, bool on) const {
    if (GameObject* o = engine().Find(piece))
        if (auto* drag = o->Get<RubberDragScript>()) drag->IsDrag = on;
}

// A piece counts only while the player holds it; one gliding home passes through.
void Scene1Script::OnTriggerBegin(Collider& other) {
    GameObject& piece = other.gameObject();
    for (const RubberStep& step : kRubberSteps) {
        if (piece.name != step.piece) continue;
        auto* drag = piece.Get<RubberDragScript>();
        if (!drag || drag->IsGo) continue;
        // The address is compared, which works because `step` is a reference into the table
        // itself. The hand pointed at the first piece, so it goes when that one lands.
        if (&step == &kRubberSteps[0]) ClearHand2();
        Collider* shape = piece.Get<PolygonCollider>();
        // Without its collider the piece cannot enter the bowl a second time. If it has no
        // PolygonCollider, the collider that touched the bowl goes instead.
        engine().DestroyComponent(shape ? shape : &other);
        drag->IsDrag = false;
        piece.SetActive(false);
        if (GameObject* fall = engine().Instantiate(kRbanim)) fall->SetPosition({kRbanimAt.x, kRbanimAt.y, 0});
        // `next` is tested by its first character, so it must point to a string; one with no
        // characters ends the chain.
        if (*step.next) SetDrag(step.next, true);
        StartRoutine(IsRubDes(step.stage));
    }
}

// The bowl's fill stage after a piece: each stage hides the one before it.
Routine Scene1Script::IsRubDes(int i) {
    co_await Wait(kStageWait);
    // Stages count from 1 and children from 0: stage 1 shows child 0, stage 2 hides child 0 and
    // shows child 1. A stage outside 1 to kStages changes nothing.
    if (i < 1 || i > kStages) co_return;
    if (GameObject* fall = engine().Find(kRbanimClone)) engine().Destroy(fall);
    if (i > 1) SetChildActive(&gameObject(), i - 2, false);
    SetChildActive(&gameObject(), i - 1, true);
    if (i == kStages) {
        // The last stage starts the machine: the pipe's animator is disabled in the scene, and
        // enabling it sets off its animation.
        EnableAnimator(Pipe);
        StartRoutine(IsCameMove());
    }
}

// ---- the machine run --------------------------------------------------------------

Routine Scene1Script::IsCameMove() {
    // The waits of this run add up: 2, 1, 2, 2 and 1 seconds, so the first cut point appears about
    // 8 seconds after the bowl is full. Changing one wait moves everything after it, while the
    // animations keep their own length.
    co_await Wait(2);
    if (auto* sound = Fire ? Fire->Get<AudioSource>() : nullptr) sound->Stop();
    SetWorking(engine().Find(kCooker), false);
    if (Camera* cam = engine().mainCamera())
        if (auto* pan = cam->gameObject().Get<CameraMove>()) pan->IsGo = true;
    StartRoutine(IsAfterCam());
}

Routine Scene1Script::IsAfterCam() {
    co_await Wait(1);
    PlayParticles(Pipe ? Pipe->Child(2) : nullptr, true);
    EnableAnimator(BallM ? BallM->Child(1) : nullptr);
    StartRoutine(IsSecBox());
}

Routine Scene1Script::IsSecBox() {
    co_await Wait(2);
    // Only the height changes, x is kept. The move comes before the second strip's animator is
    // enabled, so that strip plays from the new place.
    if (BallM) BallM->SetPosition({BallM->position().x, kBallMDropY, 0});
    EnableAnimator(BallM ? BallM->Child(2) : nullptr);
    StartRoutine(IsPartyStop());
}

Routine Scene1Script::IsPartyStop() {
    co_await Wait(2);
    // The pipe gets one second for the animation this trigger starts before IsParty hides it.
    if (auto* anim = Pipe ? Pipe->Get<Animator>() : nullptr) anim->SetTrigger(kAnimatorTrigger);
    StartRoutine(IsParty());
}

Routine Scene1Script::IsParty() {
    co_await Wait(1);
    PlayParticles(Pipe ? Pipe->Child(2) : nullptr, false);
    ShowHand(kFirstCutHand);
    PlaceCutPoint(kFirstCutAt);
    SetActive(Pipe, false);
}

// ---- cutting ----------------------------------------------------------------------

void Scene1Script::PlaceCutPoint(Vec2 at) {
    // The copy brings a collider on an object named "Cut", which OnUpdate recognises when it is
    // tapped.
    if (GameObject* point = engine().Instantiate(kCutPoint)) point->SetPosition({at.x, at.y, 0});
}

void Scene1Script::Cut(Collider& hit) {
    GameObject& cut = hit.gameObject();
    ++Cutcnt;
    // `hit` must not be used after this line; `cut` was taken from it beforehand and stays valid.
    engine().DestroyComponent(&hit);  // this cut point cannot be tapped again
    ClearHand();
    if (auto* anim = cut.Get<Animator>()) anim->SetTrigger(kAnimatorTrigger);
    LeaveCutMark(cut.position());
    // The whole copy goes, not just its tappable part, and only after a delay, so that the cut's
    // animation can be seen.
    engine().Destroy(cut.parent() ? cut.parent() : &cut, kCutPointLife);
    // The count is passed by value, so the routine keeps the number of its own cut through the
    // wait.
    StartRoutine(IsCuter(Cutcnt));
}

Routine Scene1Script::IsCuter(int i) {
    co_await Wait(kCutWait);
    if (i < 1 || i > kCuts) co_return;
    // Halfway through the cuts the first strip is done, and at the last cut the second. Each time
    // the marks go together with the strip, or they would hang over the pieces that replace it.
    if (i == kCuts / 2 || i == kCuts) ClearCutMarks();  // the cut strip gives way to its pieces
    if (i == kCuts / 2) {
        SetActive(Ru1, true);
        SetChildActive(BallM, 1, false);
    }
    if (i == kCuts) {
        // Opens the first press of the button. The return keeps the last cut from reading past the
        // end of kCutPoints.
        T4 = true;
        SetActive(Ru2, true);
        SetChildActive(BallM, 2, false);
        ShowHand(kButtonHand);
        co_return;
    }
    // After cut i this places cut i + 1: cut 1 reads entry 0, the place of the second cut. The
    // first cut has its own constant, so the table needs kCuts - 1 entries.
    PlaceCutPoint(kCutPoints[i - 1]);
}

// A slit across the strip nearest the cut (BallM's children 1 and 2), at the cut's x.
void Scene1Script::LeaveCutMark(Vec3 at) {
    Vec3 on = at;
    float best = 1e9f;
    for (int i : {1, 2})
        if (GameObject* strip = BallM ? BallM->Child(i) : nullptr) {
            const float y = strip->position().y;
            // With strips at heights 2 and -1 and a cut at 1.5, the distances are 0.5 and 2.5, so
            // the mark goes to height 2. On a tie child 1 wins, and with no strip at all the mark
            // stays at the cut's own position.
            if (std::fabs(y - at.y) < best) {
                best = std::fabs(y - at.y);
                on.y = y;
            }
        }
    if (GameObject* mark = engine().Instantiate(kCutMark)) mark->SetPosition(on);
}

void Scene1Script::ClearCutMarks() {
    // Copies already marked as destroyed may still be in the list and are passed over.
    for (GameObject* o : engine().Objects())
        if (o->name == kCutMarkClone && !o->destroyed()) engine().Destroy(o);
}

// ---- the machine button and the finish ------------------------------------------

void Scene1Script::FirstPress(GameObject& button) {
    // Closes the first press at once. T5 is raised 3 + 2 seconds later by IsHandOpen, and a tap in
    // between gets the "not yet" answer.
    T4 = false;
    ClearHand();
    if (auto* r = button.parent() ? button.parent()->Get<SpriteRenderer>() : nullptr) r->sprite = bSpr1;
    SetChildActive(BallM, 1, false);
    SetChildActive(BallM, 2, false);
    SetBusy(button.parent(), true);  // the machine works: the button waits, dimmed
    SetWorking(engine().Find(kPress), true);
    StartRoutine(IsSmoke());
}

Routine Scene1Script::IsSmoke() {
    co_await Wait(3);
    PlayParticles(engine().Find(kSmoke), true);
    StartRoutine(IsHandOpen());
}

Routine Scene1Script::IsHandOpen() {
    co_await Wait(2);
    ShowHand(kButtonHand);
    // Opens the second press; the lines below undo the waiting look and the judder that FirstPress
    // switched on.
    T5 = true;
    if (GameObject* button = engine().Find(kButton)) SetBusy(button->parent(), false);
    SetWorking(engine().Find(kPress), false);
}

void Scene1Script::SecondPress(GameObject& button) {
    T5 = false;
    ClearHand();
    if (auto* r = button.parent() ? button.parent()->Get<SpriteRenderer>() : nullptr) r->sprite = bSpr2;
    PlayParticles(engine().Find(kSmoke), false);
    // The tray and the balls are inactive until now, so their start handlers, such as the one that
    // paints a ball, first run here.
    for (GameObject* o : {Stray, B1, B2, B3, B4, B5, B6}) SetActive(o, true);
}

void Scene1Script::Finish() {
    // Cleared first, so that the celebration starts once and not again in every frame.
    T6 = false;
    Celebrate(kPartyAt);
}

// ---- small helpers ----------------------------------------------------------------

void Scene1Script::SetActive(GameObject* o, bool on) {
    // Null is accepted, so callers can hand on an unset field or a missing child without a test of
    // their own.
    if (o) o->SetActive(on);
}

void Scene1Script::SetChildActive(GameObject* parent, int index, bool on) {
    SetActive(parent ? parent->Child(index) : nullptr, on);
}

void Scene1Script::EnableAnimator(GameObject* o) {
    if (auto* anim = o ? o->Get<Animator>() : nullptr) anim->SetEnabled(true);
}

void Scene1Script::PlayParticles(GameObject* o, bool on) {
    auto* emitter = o ? o->Get<ParticleEmitter>() : nullptr;
    if (!emitter) return;
    if (on) emitter->Play();
    else emitter->Stop();
}

// ---- what the scene must hold -----------------------------------------------------

namespace {
// The checker builds a scene without bringing it to life, so its objects are
// looked up among the engine's objects by their own active flags.
GameObject* FindForCheck(const Engine& engine, const std::string& name) {
    for (GameObject* o : engine.Objects()) {
        if (o->name != name) continue;
        bool active = true;
        // An object counts as active only if it and all its parents are. An inactive one does not
        // end the search, since an active object of the same name may follow.
        for (const GameObject* p = o; p; p = p->parent()) active = active && p->activeSelf();
        if (active) return o;
    }
    return nullptr;
}
}  // namespace

void Scene1Script::CheckLevel(ContentCheck& c) const {
    c.RequireTemplate(kRbanim);
    c.RequireTemplate(kCutPoint);
    c.RequireTemplate(kCutMark);
    // Returns whether the field is set, so that the checks on what the object carries are skipped
    // when there is no object to ask.
    auto has = [&](GameObject* o, const char* field) {
        Require(c, o != nullptr, std::string(".") + field + ": not set");
        return o != nullptr;
    };
    if (has(SpeedM, "SpeedM")) {
        Require(c, SpeedM->name == RotateScript::kNeedleName,
                ".SpeedM: the needle must be named '" + std::string(RotateScript::kNeedleName) + "'");
        Require(c, SpeedM->Get<RotateScript>() != nullptr, ".SpeedM: the needle needs a RotateScript");
        Require(c, SpeedM->Get<Collider>() != nullptr, ".SpeedM: the needle needs a collider to meet 'St'");
    }
    if (has(Pipe, "Pipe")) {
        const Animator* anim = Pipe->Get<Animator>();
        // An animator already enabled in the scene would play at the start, long before IsRubDes
        // is meant to set it off.
        Require(c, anim && !anim->enabled(), ".Pipe: needs an Animator, disabled in the scene");
        const GameObject* emitter = Pipe->Child(2);
        Require(c, emitter && emitter->Get<ParticleEmitter>(), ".Pipe: child 2 must carry a ParticleEmitter");
    }
    if (has(BallM, "BallM"))
        for (int i : {1, 2}) {
            const GameObject* child = BallM->Child(i);
            const Animator* anim = child ? child->Get<Animator>() : nullptr;
            Require(c, anim && !anim->enabled(),
                    ".BallM: child " + std::to_string(i) + " must carry an Animator, disabled in the scene");
        }
    for (auto [o, field] : {std::pair{Ru1, "Ru1"}, {Ru2, "Ru2"}, {B1, "B1"}, {B2, "B2"}, {B3, "B3"},
                            {B4, "B4"}, {B5, "B5"}, {B6, "B6"}})
        if (has(o, field)) Require(c, !o->activeSelf(), std::string(".") + field + ": must be inactive in the scene");
    if (has(Fire, "Fire")) Require(c, Fire->Get<AudioSource>() != nullptr, ".Fire: needs an AudioSource (its sound)");
    if (has(Stray, "Stray")) {
        Require(c, Stray->Get<StrayScript>() != nullptr, ".Stray: the tray needs a StrayScript");
        Require(c, !Stray->activeSelf(), ".Stray: the tray must be inactive in the scene");
    }
    // RotateScript finds the level by this name to report the needle's stop; under another name T3
    // would not be raised and no rubber would be freed.
    Require(c, gameObject().name == kObjectName, ": must sit on the object named 'bowl'");
    bool trigger = false;
    for (Collider* col : gameObject().GetAll<Collider>()) trigger = trigger || col->trigger;
    Require(c, trigger, ": the bowl needs a trigger collider for the rubber to enter");
    for (int i = 0; i < kStages; ++i)
        Require(c, gameObject().Child(i) != nullptr, ": the bowl needs fill stage child " + std::to_string(i));
    for (auto [name, index] : {std::pair{kChock1, kChock1Child}, {kChock2, kChock2Child}}) {
        GameObject* chock = FindForCheck(engine(), name);
        Require(c, chock && chock->Get<Collider>(), std::string(": needs an active '") + name + "' with a collider");
        if (!chock) continue;
        GameObject* sibling = chock->parent() ? chock->parent()->Child(index) : nullptr;
        Require(c, sibling != nullptr,
                std::string(": the parent of '") + name + "' needs a child " + std::to_string(index));
        // The index tells the two chocks apart, as 3 and 4 differ; Chock1 is the one that plays a
        // sound from its sibling.
        if (sibling && index == kChock1Child)
            Require(c, sibling->Get<AudioSource>() != nullptr,
                    ": child 3 of the parent of 'chock1' needs an AudioSource (the chock's sound)");
    }
    for (const RubberStep& step : kRubberSteps) {
        GameObject* piece = FindForCheck(engine(), step.piece);
        Require(c, piece && piece->Get<PolygonCollider>() && piece->Get<RubberDragScript>(),
                std::string(": needs an active '") + step.piece + "' with a PolygonCollider and a RubberDragScript");
    }
    GameObject* smoke = FindForCheck(engine(), kSmoke);
    Require(c, smoke && smoke->Get<ParticleEmitter>(), ": needs an active 'Smoke' with a ParticleEmitter");
    GameObject* button = FindForCheck(engine(), kButton);
    // The parent is checked too, because both presses change the picture on it and not on the
    // button itself.
    Require(c, button && button->Get<Collider>() && button->parent() && button->parent()->Get<SpriteRenderer>(),
            ": needs an active 'machinebutton' with a collider, under a parent with a SpriteRenderer");
    GameObject* cam = FindForCheck(engine(), "Main Camera");
    // IsCameMove starts the pan through this component; without it the run would go on with the
    // camera standing still.
    Require(c, cam && cam->Get<Camera>() && cam->Get<CameraMove>(), ": the 'Main Camera' needs a CameraMove");
}

}  // namespace bw
