/*
 * Gives the object's SpriteRenderer the picture for the chosen colour type once, at the start;
 * unlike the truck's boxes it has a separate picture for "WR".
 */
#include "levels/PaintScript.h"

#include "behaviours/LevelConventions.h"
#include "platform/components.h"
#include "platform/core/content_check.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(PaintScript);

void PaintScript::OnStart() { level::PaintByType({R, G, W, WR}, {gameObject().Get<SpriteRenderer>()}); }

void PaintScript::CheckContent(ContentCheck& c) const {
    if (!gameObject().Get<SpriteRenderer>()) c.Fail("PaintScript needs a SpriteRenderer on the same object");
    if (!R || !G || !W || !WR) c.Fail("PaintScript: R, G, W and WR must all be set");
}

}  // namespace bw
