// A piece the player drags with the pointer and that glides back home when let
// go. The level decides what happens when a held piece reaches its target.
// The four kinds of piece share all of this and differ only in whether they
// may be dragged from the start. Where the second hand points while a piece is
// held is the scene's: `HandAt` names a marker object (no sprite, no collider)
// at that point, a child of the drop zone where it can be, so that moving the
// drop zone in the scene moves the hand with it.
// Every collider of a piece is a trigger (the content check says so): a piece
// is moved by the player, and it is pressed and reaches its target without
// ever pushing a body that is in its way.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace bw {

class DragPiece : public Behaviour {
public:
    // Units per second, in the parent's space, of the glide home.
    static constexpr float kGlideSpeed = 100;

    Vec3 screenPoint;  // the piece in screen space at the last press (pixels, depth)
    Vec3 offset;       // piece minus the pointer's world point, at the last press
    bool IsDrag = false;  // may be dragged now
    bool IsGo = false;    // gliding home (let go); cleared by a press
    Vec3 Tpos;            // home: the local position before the first frame (x and y used)
    GameObject* HandAt = nullptr;  // the second hand points at its world position while the piece is held

    void Fields(FieldBinder& f) override;
    void CheckContent(ContentCheck& c) const override;
    void OnStart() override;
    void OnUpdate() override;
    void OnPointerDown() override;
    void OnPointerDrag() override;
    void OnPointerUp() override;

    // Where the second hand shows now: HandAt's world point (the origin when unset).
    Vec2 handPoint() const { return HandAt ? HandAt->position().xy() : Vec2{}; }
    bool enablesItself() const { return enablesItself_; }

protected:
    explicit DragPiece(bool enablesItself) : enablesItself_(enablesItself) {}

private:
    bool enablesItself_;
    bool held_ = false;      // the pointer went down on the piece and is still down
    bool dragging_ = false;  // ...and the drag has begun (at once, or when the piece was unlocked)
    Vec3 PointerWorld() const;
    void BeginDrag();
};

}  // namespace bw
