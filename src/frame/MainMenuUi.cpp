#include "frame/MainMenuUi.h"

#include "ads/AdsCotroller.h"
#include "frame/GlobalValue.h"
#include "frame/ScenePlan.h"
#include "frame/MusicManager.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(MainMenuUi);

void MainMenuUi::Fields(FieldBinder& f) {
    f("MusicButton", MusicButton);
    f("MusicOn", MusicOn);
    f("musicOFf", musicOFf);
    f("Mu", Mu);
}

void MainMenuUi::Operations(OperationBinder& op) {
    op("Play", [this] { Play(); });
    op("Music", [this] { Music(); });
    op("Rate", [this] { Rate(); });
    op("OnShare", [this] { OnShare(); });
}

void MainMenuUi::Click() {
    if (Mu) Mu->Play();
}

void MainMenuUi::Play() {
    Click();
    StartRoutine(IsPlay());
}

void MainMenuUi::Music() {
    // The click starts at the old state's volume; this frame's update brings it
    // to the new one, so turning the sound off cuts its own click.
    Click();
    GlobalValue::isMusic = !GlobalValue::isMusic;
    ShowMusicState();
}

void MainMenuUi::Rate() { Click(); }

void MainMenuUi::OnShare() { Click(); }

Routine MainMenuUi::IsPlay() {
    co_await Wait(Mu ? Mu->clip.length() : 0.0f);
    engine().LoadScene(kBallChoiceScene);
}

Routine MainMenuUi::is_show_ads() {
    co_await Wait(kBannerDelay);
    AdsCotroller::ShowAds_banner();
}

void MainMenuUi::ShowMusicState() {
    if (MusicButton) MusicButton->sprite = GlobalValue::isMusic ? MusicOn : musicOFf;
}

void MainMenuUi::OnStart() {
    StartRoutine(is_show_ads());
    engine().settings().sleepTimeout = kSleepNever;
    ShowMusicState();
    engine().time().timeScale = 1;
    // Every level done in this run: the menu wears the factory's medal.
    if (GlobalValue::factoryDone) engine().Instantiate("FactoryDone");
}

void MainMenuUi::OnUpdate() {
    if (Mu) Mu->volume = GlobalValue::isMusic ? 1.0f : 0.0f;
    // Held, not released: quits in the first frame the key is down, even mid-transition.
    if (engine().input().KeyHeld(kKeyBack)) engine().Quit();
}

void MainMenuUi::CheckContent(ContentCheck& c) const {
    c.RequireTemplate("FactoryDone");
    if (!Mu) c.Fail("MainMenuUi: Mu (the click source) is not set");
    else if (!Mu->clip) c.Fail("MainMenuUi: the click source has no clip");
    if (!MusicButton) c.Fail("MainMenuUi: MusicButton is not set");
    if (!MusicOn || !musicOFf) c.Fail("MainMenuUi: MusicOn and musicOFf must both be set");
    // The long-lived pair starts with the main menu: the banner request comes 0.5 s in.
    bool controller = false, music = false;
    for (GameObject* o : engine().Objects()) {
        controller = controller || o->Get<AdsCotroller>();
        music = music || o->Get<MusicManager>();
    }
    if (!controller) c.Fail("the main menu needs an AdsCotroller in its scene");
    if (!music) c.Fail("the main menu needs a MusicManager in its scene");
}

}  // namespace bw
