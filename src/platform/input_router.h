// Step 2 of the frame (engine.h): where this frame's pointer goes. A full-screen
// ad takes everything; a press on the banner belongs to the ad up to its
// release; a press on a UI button belongs to that button; any other press goes
// to the topmost collider under it, whose behaviours then see the drag and the
// release. Key and pointer state stay for polling unless something took them.
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace bw {

class Engine;
class UiButton;

class InputRouter {
public:
    explicit InputRouter(Engine& engine) : engine_(engine) {}

    void Route();
    // The object that took the last pointer press, while the pointer is held.
    GameObject* pressedObject() const { return pressedObject_.get(); }
    // A scene load: no press outlasts its scene, a surviving button's neither.
    void Forget() {
        pressedObject_ = {};
        pressedButton_ = {};
    }

private:
    Engine& engine_;
    // Both by their object's id: each reads as empty once that object is destroyed.
    ObjectRef pressedObject_;
    ObjectRef pressedButton_;  // and is let go once it has no button any more
    bool adPress_ = false;  // the pointer went down on the banner and is still held

    // The button drawn topmost under a screen point, or nullptr.
    UiButton* ButtonAt(Vec2 screen) const;
    void Click(UiButton& button);
};

}  // namespace bw
