// The pan of level 1's camera: once told to go it glides in a straight line to
// its target at a steady speed and stays there.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace bw {

class CameraMove : public Behaviour {
    BW_BEHAVIOUR(CameraMove)
public:
    bool IsGo = false;  // panning (and then resting at the target); never cleared
    Vec3 movePos;       // the target; set before the first frame, whatever the scene says

    static constexpr Vec3 kTarget{12, 0, -10};
    static constexpr float kDepth = -10;
    static constexpr float kSpeed = 10;  // m/s

    void Fields(FieldBinder& f) override {
        f("IsGo", IsGo);
        f("movePos", movePos, Unit("m"));
    }
    void OnStart() override { movePos = kTarget; }
    void OnUpdate() override;
};

}  // namespace bw
