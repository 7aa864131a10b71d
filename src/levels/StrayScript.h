// Level 1's ball tray. Shown with the six new balls at the second press of the
// machine button, it points a hint hand at itself a second later and takes
// "ball1" to "ball6" as they enter its trigger, held or gliding back alike:
// each ball vanishes and the next of its six slot pictures (children 0 to 5)
// is shown. When all six show, it tells the level script on "bowl" to finish
// and switches itself off.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace bw {

class StrayScript : public Behaviour {
    BW_BEHAVIOUR(StrayScript)
public:
    int Ballcnt = 0;  // balls taken so far, and the slot shown next

    static constexpr int kSlots = 6;
    static constexpr float kHandWait = 1;  // seconds after the tray is shown
    static constexpr Vec2 kHandAt{17, 1};
    static constexpr const char* kBalls[kSlots] = {"ball1", "ball2", "ball3", "ball4", "ball5", "ball6"};

    void Fields(FieldBinder& f) override { f("Ballcnt", Ballcnt); }
    void CheckContent(ContentCheck& c) const override;
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerBegin(Collider& other) override;

private:
    Routine IsHand();
    void KeepSecondHandOnTray();
};

}  // namespace bw
