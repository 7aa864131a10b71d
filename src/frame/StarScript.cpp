/*
 * Plays the AudioSource on its own object once at start, at full volume or at zero as the sound
 * switch stands at that moment.
 */
#include "frame/StarScript.h"

#include "frame/GlobalValue.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(StarScript);

void StarScript::OnStart() {
    Mu = gameObject().Get<AudioSource>();
    if (!Mu) return;  // the content check keeps this from happening
    // With the switch off the cue still plays, only at volume 0.
    Mu->volume = GlobalValue::isMusic ? 1.0f : 0.0f;
    Mu->Play();
}

void StarScript::CheckContent(ContentCheck& c) const {
    const AudioSource* source = gameObject().Get<AudioSource>();
    if (!source) c.Fail("StarScript needs an AudioSource with its cue on the same object");
    else if (!source->clip) c.Fail("StarScript: the AudioSource has no clip");
}

}  // namespace bw
