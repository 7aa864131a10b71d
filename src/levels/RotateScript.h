// Level 1's gauge needle: once the level sets it going it turns clockwise at a
// steady rate until it touches its stop mark "St", then reports the stop to
// the level script on "bowl". On an object of any other name it does nothing.
#pragma once

#include "platform/core/behaviour.h"

namespace bw {

class RotateScript : public Behaviour {
    BW_BEHAVIOUR(RotateScript)
public:
    bool IsRot = false;  // turning now; forced off before the first frame

    static constexpr const char* kNeedleName = "needle speedometer";
    static constexpr const char* kStopName = "St";
    static constexpr float kDegreesPerSecond = 30;  // clockwise

    void Fields(FieldBinder& f) override { f("IsRot", IsRot); }
    void OnStart() override { IsRot = false; }
    void OnUpdate() override;
    void OnTriggerBegin(Collider& other) override;

private:
    bool IsNeedle() const { return gameObject().name == kNeedleName; }
};

}  // namespace bw
