// A little cloud of dust where a dropped ball lands: a few puffs from under it
// at its first touches of something (never more than kMaxPuffs, and not twice
// within kGap seconds, so a ball rolling on or rattling in a bin stays quiet).
// Drawn only: the ball's flight and bounce stay exactly as the physics makes them.
#pragma once

#include "platform/core/behaviour.h"

namespace bw {

class LandingPuff : public Behaviour {
    BW_BEHAVIOUR(LandingPuff)
public:
    static constexpr int kMaxPuffs = 3;
    static constexpr float kGap = 0.35f;   // seconds between two puffs of one ball, at least
    static constexpr float kLife = 0.8f;   // seconds a puff's object stays
    static constexpr const char* kTemplate = "Puff";

    int Puffs = 0;  // puffs made so far

    void Fields(FieldBinder& f) override { f("Puffs", Puffs); }
    void OnCollisionBegin(Collider& other) override;
    void CheckContent(ContentCheck& c) const override;

private:
    double last_ = 0;  // game time of the last puff
};

}  // namespace bw
