// A prop that spins for as long as its scene lives: a fan, a flywheel, a gear.
#pragma once

#include "platform/core/behaviour.h"

namespace bw {

class RoundScript : public Behaviour {
    BW_BEHAVIOUR(RoundScript)
public:
    static constexpr float kDegreesPerSecond = 10 * 20;  // counter-clockwise

    void OnUpdate() override;
};

}  // namespace bw
