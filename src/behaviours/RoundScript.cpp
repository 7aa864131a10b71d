/*
 * Turns its object 200 degrees per second, scaled by frame time.
 */
#include "behaviours/RoundScript.h"

#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(RoundScript);

void RoundScript::OnUpdate() { gameObject().localRotation += kDegreesPerSecond * engine().time().deltaTime; }

}  // namespace bw
