// Level 5: a handle-driven ball dispenser. One tap on the handle sets it
// turning and drops five balls in the player's colour, three seconds apart;
// a little after the last one the level is done.
#pragma once

#include "behaviours/LevelScript.h"

namespace bw {

class Scene5Script : public LevelScript {
    BW_BEHAVIOUR(Scene5Script)
public:
    // Pictures of the handle's five coloured parts, by colour name.
    Sprite R1, G1, W1;
    GameObject* Handle = nullptr;  // its children 0 to 4 are painted
    // Pictures of a dropped ball, by colour type.
    Sprite BR1, BG1, BW1, BWR1;
    bool T1 = false;  // a tap on the handle is taken (the handle loses its collider on the tap)

    static constexpr int kBalls = 5;
    static constexpr float kBallInterval = 3;  // seconds between drops
    static constexpr float kWindDown = 5;      // seconds from the last step of the chain to the end
    static constexpr Vec2 kDropPoint{-3.5f, -1.3f};
    static constexpr Vec2 kHandPoint{-1.0f, 3.8f};
    static constexpr float kHandleReach = 1.2f;  // units round the used handle that a press answers

    void Fields(FieldBinder& f) override;
    void CheckLevel(ContentCheck& c) const override;
    void OnStart() override;
    void OnUpdate() override;

    void SetBall();
    int ballCount() const { return ballcnt; }

    // The balls waiting in the dispenser's glass globe (children of its child
    // "Globe"), painted like the dropped ones; one goes with each drop, so the
    // globe is empty when the last ball is out. None when the scene has no globe.
    GameObject* Globe() const;

private:
    int ballcnt = 0;  // balls dropped so far

    Routine IsBallCreate(int i);
    Routine IsNext();
};

}  // namespace bw
