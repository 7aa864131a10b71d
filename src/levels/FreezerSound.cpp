/*
 * Polls the freezer level each frame and turns changes in it into sound. A change in the button's
 * rotation plays the click, and a change in the result of Freezing() starts or stops the hum.
 * Nothing in the level is altered; its state is compared with the values remembered from the frame
 * before.
 */
#include "levels/FreezerSound.h"

#include "behaviours/LevelConventions.h"
#include "levels/Scene2Script.h"
#include "platform/components.h"
#include "platform/core/content_check.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(FreezerSound);

void FreezerSound::Fields(FieldBinder& f) {
    f("Freezer", Freezer);
    f("Button", Button);
    f("Knob", Knob);
}

void FreezerSound::CheckContent(ContentCheck& c) const {
    if (!Level()) c.Fail("FreezerSound.Freezer: must be the object with the level's Scene2Script");
    if (!Button) c.Fail("FreezerSound.Button: the freeze button is not set");
    if (!Hum() || !Hum()->clip) c.Fail("FreezerSound needs an AudioSource with the hum on its object");
    if (!Click() || !Click()->clip) c.Fail("FreezerSound.Knob: needs an AudioSource with the click");
}

Scene2Script* FreezerSound::Level() const { return Freezer ? Freezer->Get<Scene2Script>() : nullptr; }
AudioSource* FreezerSound::Hum() const { return gameObject().Get<AudioSource>(); }
AudioSource* FreezerSound::Click() const { return Knob ? Knob->Get<AudioSource>() : nullptr; }

// The freezer runs while its panel shows the freezing picture.
bool FreezerSound::Freezing() const {
    Scene2Script* level = Level();
    GameObject* panel = Freezer ? Freezer->Child(0) : nullptr;
    auto* shown = panel ? panel->Get<SpriteRenderer>() : nullptr;
    // A missing level, panel or renderer gives false, which counts as not freezing.
    return level && shown && shown->sprite == level->S1;
}

void FreezerSound::OnStart() {
    level::SetVolumeBySwitch(Hum());
    level::SetVolumeBySwitch(Click());
    if (Button) buttonAngle_ = Button->localRotation;
    // The state at the start is the baseline, so OnUpdate reacts only to what changes after it.
    freezing_ = Freezing();
}

void FreezerSound::OnUpdate() {
    // A jump from 0 to 90 clicks once, because the new angle is stored before the next frame
    // compares.
    if (Button && Button->localRotation != buttonAngle_) {
        buttonAngle_ = Button->localRotation;
        if (AudioSource* click = Click()) click->Play();
    }
    bool freezing = Freezing();
    if (freezing != freezing_) {
        freezing_ = freezing;
        if (AudioSource* hum = Hum()) {
            if (freezing) hum->Play();
            else hum->Stop();
        }
    }
}

}  // namespace bw
