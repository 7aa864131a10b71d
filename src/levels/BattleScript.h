// A cart of level 6. It counts the balls that fall into it and keeps each one
// as its own child, so the balls go where the cart goes; two seconds after the
// third ball it drives off and tells the machine ("Machine") which cart it was.
// Sits on "B1", "B2" or "B3", with a trigger collider over its inside and a
// disabled Animator holding its drive.
#pragma once

#include "platform/core/behaviour.h"

namespace bw {

class BattleScript : public Behaviour {
    BW_BEHAVIOUR(BattleScript)
public:
    static constexpr int kFull = 3;             // balls that fill a cart
    static constexpr float kDriveDelay = 2;     // seconds from the third ball to the drive

    void Fields(FieldBinder& f) override;
    void CheckContent(ContentCheck& c) const override;
    void OnStart() override;
    void OnTriggerBegin(Collider& other) override;

    int ballCount() const { return bcnt; }

private:
    int bcnt = 0;  // balls that have fallen in

    Routine IsBattleGo();
};

}  // namespace bw
