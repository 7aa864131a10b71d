// Level 6: the ball machine and its three carts. One tap on the handle drops a
// batch of three balls in the player's colour into the first cart. Each full
// cart drives off and tells the machine, which drops the next batch into the
// next cart; when the third cart has gone the level is done.
// Sits on "Machine", which also carries the machine's sound.
#pragma once

#include "behaviours/LevelScript.h"

namespace bw {

class Scene6Script : public LevelScript {
    BW_BEHAVIOUR(Scene6Script)
public:
    bool T1 = false;  // a tap on the handle is taken
    bool T2 = false;  // request from the first cart: next batch, show B2
    bool T3 = false;  // request from the second cart: last batch, show B3
    bool T4 = false;  // request from the third cart: finish
    GameObject* B2 = nullptr;  // the second cart, hidden until the first has gone
    GameObject* B3 = nullptr;  // the third cart, hidden until the second has gone
    // Pictures of a dropped ball, by colour type.
    Sprite R, G, W, WR;

    // The machine's picture by colour type: this name followed by "R", "G", "W" or "WR".
    // Round the pulled handle (from its pivot to its middle), where a press still gets an answer.
    static constexpr Vec2 kHandleCentre{0, 0.8f};
    static constexpr float kHandleReach = 1.0f;
    static constexpr const char* kMachinePicture = "l6_machine_";
    static constexpr Vec2 kHandPoint{-5.0f, 1.0f};
    static constexpr float kHandleTilt = -30;  // degrees, the handle pulled
    static constexpr float kBatchDelay = 2;    // seconds from a cart's request to the next batch
    static constexpr int kBatch = 3;
    static constexpr Vec2 kDropPoints[kBatch] = {{2.75f, 3.2f}, {3.5f, 3.2f}, {1.75f, 3.2f}};

    void Fields(FieldBinder& f) override;
    void CheckLevel(ContentCheck& c) const override;
    void OnStart() override;
    void OnUpdate() override;

    // Drops one batch of three balls at the drop points.
    void BallGen();

private:
    Routine IsWait();
    Routine IsWait2();
    Routine IsWait3();
};

}  // namespace bw
