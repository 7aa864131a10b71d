// The main menu (scene 0): Play leads to the ball choice, the music button flips
// the sound switch and shows its state, Rate and Share only click. Holding the
// back key quits the game at once.
#pragma once

#include "platform/components.h"
#include "platform/core/behaviour.h"

namespace bw {

class MainMenuUi : public Behaviour {
    BW_BEHAVIOUR(MainMenuUi)
public:
    UiImage* MusicButton = nullptr;  // the music button's picture
    Sprite MusicOn;                  // shown while the sound switch is on
    Sprite musicOFf;                 // shown while it is off
    AudioSource* Mu = nullptr;       // the click

    void Play();
    void Music();
    void Rate();
    void OnShare();

    void Fields(FieldBinder& f) override;
    void Operations(OperationBinder& op) override;
    void OnStart() override;
    void OnUpdate() override;
    void CheckContent(ContentCheck& c) const override;

private:
    Routine IsPlay();
    Routine is_show_ads();
    void ShowMusicState();
    void Click();
};

}  // namespace bw
