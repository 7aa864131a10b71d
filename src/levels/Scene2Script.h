// Level 2: the freezer. The player drags the tray into the freezer, turns the
// freeze button on, waits while the tray freezes, and turns the button off.
// Sits on the freezer, which has a trigger collider for the tray and a child 0
// whose sprite shows the freezer's state.
#pragma once

#include "behaviours/LevelScript.h"

namespace bw {

class SpriteRenderer;

class Scene2Script : public LevelScript {
    BW_BEHAVIOUR(Scene2Script)
public:
    bool T1 = false;  // the freeze button may be turned on
    bool T2 = false;  // the freeze button may be turned off
    GameObject* StrayAnim = nullptr;  // the tray inside the freezer; shown when the tray goes in
    Sprite S1;  // state while freezing
    Sprite S2;  // state when the freezing is done
    Sprite S3;  // the idle state: child 0's own sprite, kept before the first frame

    static constexpr float kFreezeTime = 5;  // seconds
    static constexpr float kButtonOn = 180;  // degrees
    static constexpr float kButtonOff = 0;
    static constexpr Vec2 kTrayHand{3.5f, -0.8f};
    static constexpr Vec2 kButtonHand{-3.5f, 2.0f};

    void Fields(FieldBinder& f) override;
    void CheckLevel(ContentCheck& c) const override;
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerBegin(Collider& other) override;

private:
    SpriteRenderer* State() const;
    Routine IsFreezeOn();
};

}  // namespace bw
