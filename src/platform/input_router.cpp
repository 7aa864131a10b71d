#include "platform/input_router.h"

#include "platform/core/behaviour.h"
#include "platform/engine.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_layout.h"

namespace bw {

namespace {
// Calls `handler` on each live behaviour of `o`, in order; a handler may add components.
template <class Handler>
void EachLiveBehaviour(GameObject& o, Handler handler) {
    for (size_t i = 0; i < o.components().size(); ++i)
        if (auto* b = GameObject::As<Behaviour>(o.components()[i].get()); b && b->IsLive()) handler(*b);
}
}  // namespace

void InputRouter::Route() {
    Input& input = engine_.input();
    AdClient* ads = engine_.ads();
    input.BeginFrame();
    if (ads && ads->Blocking()) {
        ads->Pointer(input.PointerPressed(), input.PointerReleased(), input.PointerPosition());
        // As on a phone, the back key closes a full-screen ad, and is not also the game's Back.
        if (input.KeyReleased(kKeyBack)) ads->CloseShown();
        input.Reset();
        return;
    }
    Vec2 screen = input.PointerPosition();
    // A press on the banner belongs to the ad, up to its release.
    if (input.PointerPressed() && ads && ads->Covers(screen)) adPress_ = true;
    if (adPress_) {
        if (!input.PointerHeld()) adPress_ = false;
        input.ConsumePointer();
        return;
    }
    if (input.PointerPressed()) {
        if (UiButton* button = ButtonAt(screen)) {
            pressedButton_ = &button->gameObject();
            button->pressed = true;
        } else if (Camera* cam = engine_.mainCamera()) {
            Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
            if (Collider* c = engine_.physics().OverlapPoint(w.xy())) {
                pressedObject_ = &c->gameObject();
                EachLiveBehaviour(c->gameObject(), [](Behaviour& b) { b.OnPointerDown(); });
            }
        }
    }
    UiButton* held = pressedButton_ ? pressedButton_->Get<UiButton>() : nullptr;
    if (!held) pressedButton_ = {};  // its object is gone, or its button is
    if (held) {
        bool over = ButtonAt(screen) == held;
        held->pressed = over;  // looks pressed only while the finger is on it
        if (input.PointerReleased()) {
            pressedButton_ = {};
            held->pressed = false;
            if (over) Click(*held);
        }
        input.ConsumePointer();  // the world never sees a press that a button took
        return;
    }
    if (GameObject* o = pressedObject_.get()) {
        if (input.PointerHeld()) EachLiveBehaviour(*o, [](Behaviour& b) { b.OnPointerDrag(); });
        if (input.PointerReleased()) {
            pressedObject_ = {};
            EachLiveBehaviour(*o, [](Behaviour& b) { b.OnPointerUp(); });
        }
    } else if (!input.PointerHeld()) {
        pressedObject_ = {};
    }
}

UiButton* InputRouter::ButtonAt(Vec2 screen) const {
    UiButton* best = nullptr;
    int bestOrder = 0;
    for (GameObject* o : engine_.Objects()) {
        if (!o->activeInScene()) continue;
        auto* b = o->Get<UiButton>();
        auto* img = o->Get<UiImage>();
        if (!b || !img || !b->enabled() || !img->enabled()) continue;
        if (!UiRect(*img, engine_).Contains(screen)) continue;
        if (!best || img->order >= bestOrder) {
            best = b;
            bestOrder = img->order;
        }
    }
    return best;
}

void InputRouter::Click(UiButton& button) {
    GameObject* target = button.target ? button.target : &button.gameObject();
    if (target->destroyed()) return;
    for (auto& c : target->components()) {
        auto* b = GameObject::As<Behaviour>(c.get());
        if (!b || button.behaviour != b->TypeName()) continue;
        InvokeOperation(*b, button.operation, button.hasArgument ? &button.argument : nullptr);
        return;
    }
}

}  // namespace bw
