// Level 1: the rubber-to-ball machine. The player knocks away two chocks, the
// gauge needle runs up to its stop, ten rubber pieces are fed into the bowl one
// by one, the machine runs by itself while the camera pans to its far end, the
// player cuts the rubber at twelve points, presses the machine button twice and
// packs the six new balls into the tray. Sits on the object "bowl", whose
// trigger collider takes the rubber and whose six children are its fill stages.
#pragma once

#include "behaviours/LevelScript.h"

namespace bw {

class Scene1Script : public LevelScript {
    BW_BEHAVIOUR(Scene1Script)
public:
    GameObject* SpeedM = nullptr;  // the gauge needle, with its RotateScript
    GameObject* Pipe = nullptr;    // animator off in the scene; child 2 carries the pipe's particles
    GameObject* BallM = nullptr;   // drops during the run; children 1 and 2 carry animators, off in the scene
    GameObject* Ru1 = nullptr;     // shown at the sixth cut
    GameObject* Ru2 = nullptr;     // shown at the twelfth cut
    GameObject* Fire = nullptr;    // carries the fire's sound, started by the scene
    GameObject* Stray = nullptr;   // the ball tray (StrayScript), shown at the second button press
    GameObject* B1 = nullptr;      // the six balls, shown with the tray
    GameObject* B2 = nullptr;
    GameObject* B3 = nullptr;
    GameObject* B4 = nullptr;
    GameObject* B5 = nullptr;
    GameObject* B6 = nullptr;
    bool T1 = false;  // a tap on chock 1 is taken
    bool T2 = false;  // a tap on chock 2 is taken
    bool T3 = false;  // request: the needle reached its stop (set by RotateScript)
    bool T4 = false;  // the first machine-button press is taken
    bool T5 = false;  // the second machine-button press is taken
    bool T6 = false;  // request: the tray is full (set by StrayScript)
    Sprite bSpr1;     // the machine button after the first press
    Sprite bSpr2;     // the machine button after the second press
    int Cutcnt = 0;   // cut points tapped, 0 to 12

    // Where other behaviours find this one.
    static constexpr const char* kObjectName = "bowl";
    static constexpr int kPieces = 10;
    static constexpr int kCuts = 12;
    static constexpr int kStages = 6;
    static constexpr float kChockTurn = 90;  // degrees, absolute
    static constexpr Vec2 kChock1Hand{0.44f, -0.91f};
    static constexpr Vec2 kChock2Hand{-3.46f, -0.91f};
    static constexpr Vec2 kRubberHand{-7.34f, 0.96f};
    static constexpr Vec2 kRbanimAt{-1.3f, 2.32f};
    // Cut points are placed by their root; the template keeps the touch area ("Cut")
    // 0.6 right of and 3.5 above it, so the first hand's fingertip rests on the first one.
    static constexpr Vec2 kFirstCutHand{12.3f, 3.5f};
    static constexpr Vec2 kFirstCutAt{11.7f, 0};
    static constexpr Vec2 kButtonHand{10.4f, -0.7f};
    static constexpr Vec2 kPartyAt{12, 1.3f};
    static constexpr float kBallMDropY = -0.8f;
    static constexpr float kStageWait = 0.5f;   // from a piece in the bowl to its fill stage
    static constexpr float kCutWait = 3;        // from a cut to the next cut point
    static constexpr float kCutPointLife = 3;   // a tapped cut point goes after this long

    // The rubber piece taken, the next one unlocked ("" for none) and the fill stage it leads to.
    struct RubberStep {
        const char* piece;
        const char* next;
        int stage;
    };
    static constexpr RubberStep kRubberSteps[kPieces] = {
        {"rubber1", "rubber2", 1},  {"rubber2", "rubber3", 2}, {"rubber3", "rubber4", 2},
        {"rubber4", "rubber5", 3},  {"rubber5", "rubber6", 3}, {"rubber6", "rubber7", 4},
        {"rubber7", "rubber8", 4},  {"rubber8", "rubber9", 5}, {"rubber9", "rubber10", 5},
        {"rubber10", "", 6},
    };
    // Where the cut point after cut i (1 to 11) is placed.
    static constexpr Vec2 kCutPoints[kCuts - 1] = {
        {10.45f, -0.4f}, {9.35f, -0.37f}, {8, 0},         {7.9f, -0.6f},   {11.9f, -0.6f}, {11.67f, -1.28f},
        {10.4f, -1.65f}, {9.31f, -1.64f}, {7.92f, -1.29f}, {7.92f, -1.9f}, {11.84f, -1.9f},
    };

    void Fields(FieldBinder& f) override;
    void CheckLevel(ContentCheck& c) const override;
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerBegin(Collider& other) override;

private:
    void Chock1(GameObject& chock);
    void Chock2(GameObject& chock);
    void FirstPress(GameObject& button);
    void SecondPress(GameObject& button);
    void Cut(Collider& hit);
    void NeedleStop();
    void Finish();
    void SetDrag(const char* piece, bool on) const;
    void PlaceCutPoint(Vec2 at);
    void ClearCutMarks();
    void LeaveCutMark(Vec3 at);
    static void SetActive(GameObject* o, bool on);
    static void SetChildActive(GameObject* parent, int index, bool on);
    static void EnableAnimator(GameObject* o);
    static void PlayParticles(GameObject* o, bool on);

    Routine IsRubDes(int i);
    Routine IsCameMove();
    Routine IsAfterCam();
    Routine IsSecBox();
    Routine IsPartyStop();
    Routine IsParty();
    Routine IsCuter(int i);
    Routine IsSmoke();
    Routine IsHandOpen();
};

}  // namespace bw
