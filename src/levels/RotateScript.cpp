#include "levels/RotateScript.h"

#include "levels/Scene1Script.h"
#include "platform/components.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(RotateScript);

void RotateScript::OnUpdate() {
    if (!IsRot || !IsNeedle()) return;
    gameObject().localRotation += -kDegreesPerSecond * engine().time().deltaTime;
}

// The stop is reported whether or not the needle was turning.
void RotateScript::OnTriggerBegin(Collider& other) {
    if (other.gameObject().name != kStopName || !IsNeedle()) return;
    if (GameObject* bowl = engine().Find(Scene1Script::kObjectName))
        if (auto* level = bowl->Get<Scene1Script>()) level->T3 = true;
    IsRot = false;
}

}  // namespace bw
