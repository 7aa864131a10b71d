// What level 2's freezer sounds like, following what the level does: a click
// each time the freeze button is turned (on or off) and the compressor's hum
// while it freezes. Volume by the sound switch, set before the first frame.
#pragma once

#include "platform/core/behaviour.h"

namespace bw {

class AudioSource;
class Scene2Script;

class FreezerSound : public Behaviour {
    BW_BEHAVIOUR(FreezerSound)
public:
    GameObject* Freezer = nullptr;  // the object with the level's Scene2Script
    GameObject* Button = nullptr;   // the freeze button, whose turning clicks
    GameObject* Knob = nullptr;     // carries the click's AudioSource; the hum is on our own object

    void Fields(FieldBinder& f) override;
    void CheckContent(ContentCheck& c) const override;
    void OnStart() override;
    void OnUpdate() override;

private:
    bool freezing_ = false;
    float buttonAngle_ = 0;
    Scene2Script* Level() const;
    AudioSource* Hum() const;
    AudioSource* Click() const;
    bool Freezing() const;
};

}  // namespace bw
