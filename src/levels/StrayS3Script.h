// Level 3's tray: counts each ball that lands in it once, by the first touch of
// its solid collider, renaming the ball "Ball" so later bounces don't count;
// with all six in, the level is done.
#pragma once

#include "platform/core/behaviour.h"

namespace bw {

class StrayS3Script : public Behaviour {
    BW_BEHAVIOUR(StrayS3Script)
public:
    int Bcnt = 0;                 // balls that have reached the tray
    GameObject* Next = nullptr;   // the next-level button, shown at the end

    static constexpr int kBalls = 6;

    void Fields(FieldBinder& f) override;
    void CheckContent(ContentCheck& c) const override;
    void OnStart() override;
    void OnUpdate() override;
    void OnCollisionBegin(Collider& other) override;
};

}  // namespace bw
