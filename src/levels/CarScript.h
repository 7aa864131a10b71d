// The car level: a little truck drives in on its two motor-driven wheels and
// halts at the "Stop" marker. Three boxes then become draggable; each box that
// touches the truck vanishes and one more box of its load shows on it. With
// the third box aboard the truck drives off, the stars play and the next-level
// button shows; five seconds later the truck is gone.
// Sits on the truck, which carries a rigid body, its engine sound, a trigger
// collider, its wheels as children 0 and 1 (on the wheel joints `W1` and `W2`
// of the truck's own), the loaded boxes as children 2 to 4 (hidden at first)
// and its exhaust, a particle emitter, on child 5.
#pragma once

#include "behaviours/LevelScript.h"

namespace bw {

class WheelJoint;

class CarScript : public LevelScript {
    BW_BEHAVIOUR(CarScript)
public:
    WheelJoint* W1 = nullptr;  // the first wheel's joint; its motor drives the truck
    WheelJoint* W2 = nullptr;  // the second wheel's joint
    Sprite R;  // the box picture for the colour type "R", and for "WR"
    Sprite G;
    Sprite W;
    GameObject* B1 = nullptr;  // the draggable boxes "box1" to "box3"
    GameObject* B2 = nullptr;
    GameObject* B3 = nullptr;
    GameObject* BB1 = nullptr;  // further objects in the box colour (the load on the truck)
    GameObject* BB2 = nullptr;
    GameObject* BB3 = nullptr;
    GameObject* BoxHand = nullptr;  // the marker the hand points at when the truck halts (the boxes)

    static constexpr int kBoxes = 3;
    static constexpr int kFirstLoad = 2;  // child of the truck shown for the first box aboard
    static constexpr int kExhaust = 5;    // child of the truck that carries the exhaust
    static constexpr float kGoneAfter = 5;  // seconds from the departure to the truck's removal

    void Fields(FieldBinder& f) override;
    void CheckLevel(ContentCheck& c) const override;
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerBegin(Collider& other) override;

    // Paints the six box objects by the player's colour type.
    void setBox();
    int loaded() const { return cnt; }

private:
    int cnt = 0;  // boxes loaded so far

    void Halt(bool stop);  // the body frozen or free, the motors off or on
    void Exhaust(bool on) const;
    void Load(GameObject& box);
};

}  // namespace bw
