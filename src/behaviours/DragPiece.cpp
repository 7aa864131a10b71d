#include "behaviours/DragPiece.h"

#include "behaviours/LevelConventions.h"
#include "behaviours/TouchFeedback.h"
#include "platform/components.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace bw {

void DragPiece::Fields(FieldBinder& f) {
    f("screenPoint", screenPoint, Unit("px"));
    f("offset", offset, Unit("m"));
    f("IsDrag", IsDrag);
    f("IsGo", IsGo);
    f("Tpos", Tpos, Unit("m"));
    f("HandAt", HandAt, required);
}

// A press swaps the hint hand for the second hand, so every piece needs it.
// A piece goes where the player's finger takes it, so its colliders are
// triggers: they are pressed and report reaching a target, but never shove a
// car, a wheel or a ball out of the way.
void DragPiece::CheckContent(ContentCheck& c) const {
    c.RequireTemplate("Hand2");
    auto colliders = gameObject().GetAll<Collider>();
    if (colliders.empty())
        c.Fail(TypeName() + std::string(": a draggable piece needs a trigger collider to be pressed"));
    for (Collider* col : colliders)
        if (!col->trigger)
            c.Fail(TypeName() + std::string(": the ") + col->TypeName() +
                   " of a draggable piece must be a trigger (\"trigger\": true), so that it never shoves bodies");
}

void DragPiece::OnStart() {
    if (enablesItself_) IsDrag = true;
    Tpos = gameObject().localPosition;
}

void DragPiece::OnUpdate() {
    // The piece that may be dragged now shows itself, except while it is held.
    // A piece taken away while held (put in the bowl, say) never hears the finger
    // come up: it lets go when the pointer does.
    level::Beckon(gameObject(), IsDrag);
    if (!engine().input().PointerHeld())
        if (auto* f = gameObject().Get<TouchFeedback>(); f && f->Held) level::Hold(gameObject(), false);
    if (!IsGo) return;
    GameObject& o = gameObject();
    Vec2 home = MoveTowards(o.localPosition.xy(), Tpos.xy(), kGlideSpeed * engine().time().deltaTime);
    o.localPosition = {home.x, home.y, 0};
}

// The pointer's world point at the depth the piece had when it was pressed.
Vec3 DragPiece::PointerWorld() const {
    Vec2 p = engine().input().PointerPosition();
    Camera* cam = engine().mainCamera();
    return cam ? cam->ScreenToWorldPoint({p.x, p.y, screenPoint.z}) : Vec3(p.x, p.y, 0);
}

// A press on a locked piece is kept: when the level unlocks the piece while the
// finger is still on it, the drag begins there and then, hint swap and all, so
// the first hand never stays over a piece the player already holds.
void DragPiece::OnPointerDown() {
    held_ = true;
    dragging_ = false;
    if (!IsDrag) {
        level::NotYet(gameObject());  // its turn has not come: a shake and a tock, nothing moves
        return;
    }
    BeginDrag();
}

void DragPiece::BeginDrag() {
    dragging_ = true;
    level::Hold(gameObject(), true);
    IsGo = false;
    if (engine().Find(level::kHandClone)) {
        level::ClearHand(engine());
        if (HandAt) level::ShowHand2(engine(), HandAt->position().xy());
    }
    Camera* cam = engine().mainCamera();
    Vec3 at = gameObject().position();
    screenPoint = cam ? cam->WorldToScreenPoint(at) : at;
    offset = at - PointerWorld();
}

// A quick flick carries a piece farther in one frame than it is wide, right
// over its target between two frames: its path counts, not only where it is.
void DragPiece::OnPointerDrag() {
    if (!IsDrag) return;
    if (held_ && !dragging_) BeginDrag();
    GameObject& o = gameObject();
    engine().physics().CountPath(o, o.position().xy());
    o.SetPosition(PointerWorld() + offset);
}

void DragPiece::OnPointerUp() {
    held_ = false;
    dragging_ = false;
    level::Hold(gameObject(), false);
    IsGo = true;
}

}  // namespace bw
