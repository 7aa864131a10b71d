/*
 * Picks the tray's picture each frame by reading the state of the level's Scene2Script, without
 * changing it. The end of freezing is latched in frozen_, because T2 may change afterwards while
 * the ice must stay.
 */
#include "levels/TrayLook.h"

#include "levels/Scene2Script.h"
#include "platform/components.h"
#include "platform/core/content_check.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(TrayLook);

void TrayLook::Fields(FieldBinder& f) {
    f("Freezer", Freezer);
    f("Water", Water);
    f("Frosting", Frosting);
    f("Ice", Ice);
}

void TrayLook::CheckContent(ContentCheck& c) const {
    if (!Level()) c.Fail("TrayLook.Freezer: must be the object with the level's Scene2Script");
    if (!gameObject().Get<SpriteRenderer>()) c.Fail("TrayLook needs a SpriteRenderer on its object");
    if (!Water || !Frosting || !Ice) c.Fail("TrayLook: Water, Frosting and Ice must all be set");
}

Scene2Script* TrayLook::Level() const { return Freezer ? Freezer->Get<Scene2Script>() : nullptr; }

void TrayLook::Show() {
    Scene2Script* level = Level();
    SpriteRenderer* picture = gameObject().Get<SpriteRenderer>();
    if (!level || !picture) return;
    // The freezing is over once the level waits for the button to be turned off.
    frozen_ = frozen_ || level->T2;
    // Freezer is not null here, since Level() found a script on it.
    GameObject* state = Freezer->Child(0);
    auto* shown = state ? state->Get<SpriteRenderer>() : nullptr;
    // Freezing is recognised by the picture on the freezer's child 0, which is S1 while it runs.
    bool freezing = shown && shown->sprite == level->S1;
    // Ice is tested first, so a latched tray ignores a freezer that shows S1 again.
    picture->sprite = frozen_ ? Ice : freezing ? Frosting : Water;
}

}  // namespace bw
