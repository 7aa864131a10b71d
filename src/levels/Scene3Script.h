// Level 3: releasing the balls. Two chocks hold back six balls; the player taps
// the first and then the second, and the second sets the balls free. They roll
// down through the polisher, which sits on this script's object and gives each
// passing ball its polished picture, into the tray (StrayS3Script).
#pragma once

#include <array>

#include "behaviours/LevelScript.h"

namespace bw {

class Scene3Script : public LevelScript {
    BW_BEHAVIOUR(Scene3Script)
public:
    bool T1 = false;  // the first chock may be tapped
    bool T2 = false;  // the second chock may be tapped
    Sprite Wball;     // a ball's picture once it has passed through the polisher
    // The six balls, "ball1" to "ball6". Their bodies are held by the scene
    // (kinematic, or frozen) until the second chock sets them free.
    GameObject* B1 = nullptr;
    GameObject* B2 = nullptr;
    GameObject* B3 = nullptr;
    GameObject* B4 = nullptr;
    GameObject* B5 = nullptr;
    GameObject* B6 = nullptr;

    static constexpr Vec2 kFirstHand{-2.4f, -2.0f};   // on "chock1"
    static constexpr Vec2 kSecondHand{-4.8f, -2.0f};  // on "chock2"
    static constexpr float kOpenAngle = 90;           // a chock's local rotation once tapped
    static constexpr int kFirstLamp = 2;   // child of chock1's parent shown at its tap; it holds the sound
    static constexpr int kSecondLamp = 3;  // child of chock2's parent shown at its tap

    Scene3Script() : LevelScript(false) {}  // the tray holds the next-level button

    void Fields(FieldBinder& f) override;
    void CheckLevel(ContentCheck& c) const override;
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerBegin(Collider& other) override;

    std::array<GameObject*, 6> Balls() const { return {B1, B2, B3, B4, B5, B6}; }
    // True for the names "ball1" to "ball6": a ball that has not reached the tray.
    static bool IsLooseBall(const std::string& name);

private:
    // A tapped chock: loses its collider, turns open and shows child `shown` of its parent.
    GameObject* OpenChock(Collider& hit, int shown);
    void ReleaseBalls();
};

}  // namespace bw
