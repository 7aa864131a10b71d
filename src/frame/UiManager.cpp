/*
 * Each button handler plays the click and starts a routine, which waits for the length of the clip
 * and then loads the target scene, so the sound is not cut off by the load. The routines differ in
 * their target and in whether they ask for an ad before the wait: Back, Home and Next do, Retry
 * and the colour choice do not. OnStart must run first, since it finds the click source and sets
 * its volume.
 */
#include "frame/UiManager.h"

#include "ads/AdsCotroller.h"
#include "frame/GlobalValue.h"
#include "frame/ScenePlan.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(UiManager);

namespace {
bool IsColourCode(const std::string& s) { return s == "R" || s == "G" || s == "W" || s == "WR"; }
}  // namespace

void UiManager::Fields(FieldBinder& f) { f("Mu", Mu); }

void UiManager::Operations(OperationBinder& op) {
    op("OnBack", [this] { OnBack(); });
    op("Home", [this] { Home(); });
    op("Retry", [this] { Retry(); });
    op("OnNext", [this] { OnNext(); });
    op("OnB1", [this](const std::string& s) { OnB1(s); });
}

// With 8 scenes, index 6 leads to 7, while 7 would lead to 8, which is past the end, and so gives
// scene 0.
int UiManager::NextScene(int current, int sceneCount) {
    int next = current + 1;
    return next < sceneCount ? next : kMainMenuScene;
}

// With no click source the wait is zero and the scene change still goes ahead.
float UiManager::ClickLength() const { return Mu ? Mu->clip.length() : 0.0f; }

void UiManager::Click() {
    if (Mu) Mu->Play();
}

// ---- buttons ---------------------------------------------------------------------

void UiManager::OnBack() {
    Click();
    StartRoutine(IsBack());
}

void UiManager::Home() {
    Click();
    StartRoutine(IsHome());
}

void UiManager::Retry() {
    Click();
    StartRoutine(IsRetry());
}

void UiManager::OnNext() {
    Click();
    StartRoutine(IsNext());
}

void UiManager::OnB1(const std::string& s) {
    Click();
    // Stored before the transition starts, so the next scene already finds the new colour when it
    // paints its objects.
    GlobalValue::ChooseColour(s);
    StartRoutine(IsB1());
}

// ---- transitions: the target is worked out when the click has sounded -------------

Routine UiManager::IsBack() {
    AdsCotroller::ShowAds();
    co_await Wait(ClickLength());
    // From a level, Back goes to the ball choice and not to the level before it.
    engine().LoadScene(engine().CurrentSceneIndex() == kBallChoiceScene ? kMainMenuScene : kBallChoiceScene);
}

Routine UiManager::IsHome() {
    AdsCotroller::ShowAds();
    co_await Wait(ClickLength());
    engine().LoadScene(kMainMenuScene);
}

Routine UiManager::IsRetry() {
    co_await Wait(ClickLength());
    // Retry does not reload the current level: the player picks a colour again and starts from
    // there.
    engine().LoadScene(kBallChoiceScene);
}

Routine UiManager::IsNext() {
    AdsCotroller::ShowAds();
    co_await Wait(ClickLength());
    engine().LoadScene(NextScene(engine().CurrentSceneIndex(), static_cast<int>(engine().buildList().size())));
}

Routine UiManager::IsB1() {
    co_await Wait(ClickLength());
    // From the ball choice at index 1 this is index 2, the first level.
    engine().LoadScene(NextScene(engine().CurrentSceneIndex(), static_cast<int>(engine().buildList().size())));
}

Routine UiManager::is_show_ads() {
    co_await Wait(kBannerDelay);
    AdsCotroller::ShowAds_banner();
}

// ---- frame -------------------------------------------------------------------------

void UiManager::OnStart() {
    StartRoutine(is_show_ads());
    engine().settings().sleepTimeout = kSleepNever;
    // The object's own source replaces whatever the content bound to Mu.
    Mu = gameObject().Get<AudioSource>();
    // Once: the switch can only change on the main menu.
    if (Mu) Mu->volume = GlobalValue::isMusic ? 1.0f : 0.0f;
}

void UiManager::OnUpdate() {
    // The release, not the hold: one press and release is exactly one Back.
    if (engine().input().KeyReleased(kKeyBack)) OnBack();
}

void UiManager::CheckContent(ContentCheck& c) const {
    // Looked up afresh, because Mu is not taken from the object until OnStart.
    const AudioSource* click = gameObject().Get<AudioSource>();
    if (!click) c.Fail("UiManager needs an AudioSource with the click clip on the same object");
    else if (!click->clip) c.Fail("UiManager: the click source has no clip");
    // The colour buttons must pass one of the four codes.
    for (GameObject* o : engine().Objects()) {
        auto* button = o->Get<UiButton>();
        // Buttons that belong to another object or another behaviour are not this menu's to check.
        if (!button || button->target != &gameObject() || button->behaviour != kTypeName) continue;
        if (button->operation == "OnB1" && (!button->hasArgument || !IsColourCode(button->argument)))
            c.Fail("button '" + o->Path() + "': OnB1 needs a colour code R, G, W or WR, not '" + button->argument +
                   "'");
    }
}

}  // namespace bw
