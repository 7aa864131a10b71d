// Level 7: filling and closing the ball box. The player drags the four balls
// "B1" to "B4" into the open box; each one taken shows its ball inside. Two
// seconds after the fourth, the hand points at the box, and a tap on it
// closes it in the player's colour.
// Sits on the box, which has a trigger collider for the balls, its own sprite
// (the box, then the closed box) and as child 0 the open part hidden at closing.
#pragma once

#include "behaviours/LevelScript.h"

namespace bw {

class Scene7Script : public LevelScript {
    BW_BEHAVIOUR(Scene7Script)
public:
    bool T1 = false;  // a tap on the box closes it
    // The balls shown inside the box, one per piece of the same number.
    GameObject* B1 = nullptr;
    GameObject* B2 = nullptr;
    GameObject* B3 = nullptr;
    GameObject* B4 = nullptr;
    // Further objects painted with the ball picture (the pieces themselves).
    GameObject* BB1 = nullptr;
    GameObject* BB2 = nullptr;
    GameObject* BB3 = nullptr;
    GameObject* BB4 = nullptr;
    GameObject* BoxHand = nullptr;  // the marker the hand points at when the box may be closed
    // The closed box, then the ball, by colour type.
    Sprite RMain, GMain, WMain, WRMain;
    Sprite R, G, W, WR;

    static constexpr int kPieces = 4;
    static constexpr Vec2 kPiecesHand{-4.5f, 0.5f};
    static constexpr float kCloseDelay = 2;  // seconds from the fourth ball to the closing hint

    void Fields(FieldBinder& f) override;
    void CheckLevel(ContentCheck& c) const override;
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerBegin(Collider& other) override;

    void setBall();
    int pieceCount() const { return Cnt; }

private:
    int Cnt = 0;  // pieces taken since the last completion check

    Routine IsClose();
};

}  // namespace bw
