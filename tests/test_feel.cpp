// What a player feels at the screen: buttons that give only under the finger,
// a banner that keeps its taps, the level's number, and level 2's tray telling
// its story as it freezes.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.h"
#include "engine_test_util.h"
#include "frame/GlobalValue.h"
#include "frame/LevelBadge.h"
#include "platform/ads/local_ads.h"
#include "platform/render/ui_layout.h"

namespace bw::test {
namespace {

EngineConfig Shipped() {
    EngineConfig c;
    c.contentDir = BW_CONTENT_OUT;
    return c;
}

// Accepts a null object or one without a renderer and gives "(none)", so a missing object fails a
// comparison with a readable text and does not crash the test.
std::string SpriteOf(const GameObject* o) {
    auto* r = o ? o->Get<SpriteRenderer>() : nullptr;
    return r ? r->sprite.name() : "(none)";
}

TEST(Feel, AButtonLooksPressedOnlyWhileTheFingerIsOnIt) {
    Engine engine(Shipped());
    std::string error;
    ASSERT_TRUE(StartGame(engine, "level2", error)) << error;
    GameObject* retry = engine.Find("Retry");
    ASSERT_TRUE(retry);
    auto* button = retry->Get<UiButton>();
    // The button's place is taken from its laid out rectangle, so the test does not depend on
    // where the scene puts it.
    Vec2 on = UiRect(*retry->Get<UiImage>(), engine).Centre();
    Vec2 off{on.x - 300, on.y + 300};
    int scene = engine.CurrentSceneIndex();

    // Pointer events are queued and take effect in the next frame, so a frame has to run before
    // each check.
    engine.input().QueuePointerDown(on);
    RunFrames(engine, 1);
    EXPECT_TRUE(button->pressed);
    engine.input().QueuePointerMove(off);
    RunFrames(engine, 1);
    EXPECT_FALSE(button->pressed) << "slid off: no longer pressed";
    engine.input().QueuePointerMove(on);
    RunFrames(engine, 1);
    EXPECT_TRUE(button->pressed) << "back on it";
    engine.input().QueuePointerMove(off);
    RunFrames(engine, 1);
    engine.input().QueuePointerUp(off);
    // A full second passes, so that a load waiting for a click sound would have had time to happen
    // before the scene is compared.
    RunFrames(engine, 60);
    EXPECT_FALSE(button->pressed);
    EXPECT_EQ(engine.CurrentSceneIndex(), scene) << "released off the button: nothing happens";
    EXPECT_EQ(engine.time().timeScale, 1);
}

TEST(Feel, TheBannerKeepsItsTapsFromTheGame) {
    Probe::Log().clear();
    Engine engine(FixtureConfig());
    GameObject* cam = engine.CreateObject("Main Camera");
    cam->localPosition = {0, 0, -10};
    cam->Add<Camera>();
    GameObject* wall = engine.CreateObject("Wall");
    auto* box = wall->Add<BoxCollider>();
    // The box is made large enough to lie behind both tap points. A tap that the banner does not
    // take is logged as "wall:Down".
    box->size = {40, 40};
    box->Rebuild();
    AddProbe(wall, "wall");
    LocalAdOptions o;
    // With no delay the single frame after LoadAd is enough for the banner to be loaded before
    // Show is called.
    o.loadDelay = 0;
    engine.SetAdClient(CreateLocalAdClient(engine.assets(), o));
    auto banner = engine.ads()->CreateBanner("b", AdSize::Banner(), AdPosition::Top);
    banner->LoadAd(AdRequest{});
    RunFrames(engine, 1);
    banner->Show();

    // Screen y counts down from the top edge, so 10 falls on the top banner and 400 is well below
    // it.
    const Vec2 onBanner{engine.screenWidth() / 2.0f, 10}, below{engine.screenWidth() / 2.0f, 400};
    for (Vec2 at : {onBanner, below}) {
        engine.input().QueuePointerDown(at);
        RunFrames(engine, 1);
        engine.input().QueuePointerUp(at);
        RunFrames(engine, 1);
    }
    EXPECT_EQ(std::count(Probe::Log().begin(), Probe::Log().end(), "wall:Down"), 1)
        << "only the tap below the banner reaches the game";

    // The same point is tapped again. Going from 1 to 2 shows that the visible banner, and not the
    // place on the screen, kept the first tap from the wall.
    banner->Hide();
    engine.input().QueuePointerDown(onBanner);
    RunFrames(engine, 1);
    engine.input().QueuePointerUp(onBanner);
    RunFrames(engine, 1);
    EXPECT_EQ(std::count(Probe::Log().begin(), Probe::Log().end(), "wall:Down"), 2) << "a hidden banner takes nothing";
}

TEST(Feel, TheLevelMenuShowsTheLevelsNumber) {
    // Scenes 0 and 1 are the menus and count as no level. From scene 2 on the number is the index
    // minus one.
    EXPECT_EQ(LevelBadge::LevelNumber(0), 0);
    EXPECT_EQ(LevelBadge::LevelNumber(1), 0);
    EXPECT_EQ(LevelBadge::LevelNumber(2), 1);
    Engine engine(Shipped());
    std::string error;
    ASSERT_TRUE(StartGame(engine, "level2", error)) << error;
    RunFrames(engine, 1);
    GameObject* badge = engine.Find("LevelBadge");
    ASSERT_TRUE(badge);
    // Scene 2, for example, must show the sprite "level_badge_1".
    int number = engine.CurrentSceneIndex() - 1;
    EXPECT_EQ(badge->Get<UiImage>()->sprite.name(), "level_badge_" + std::to_string(number));

    Engine menu(Shipped());
    ASSERT_TRUE(StartGame(menu, "ball_choice", error)) << error;
    RunFrames(menu, 1);
    EXPECT_FALSE(menu.Find("LevelBadge")) << "the ball choice is no level";
}

TEST(Feel, Level2sTrayFreezesAsThePlayerWatches) {
    Engine engine(Shipped());
    std::string error;
    ASSERT_TRUE(StartGame(engine, "level2", error)) << error;
    // The tray is moved into the freezer before it is switched on, so the first check sees the
    // tray in place but still as water.
    PlayScript(engine, "wait 1\ndrag tray Freezer 0.5\nwait 0.5\n");
    GameObject* tray = engine.Find("StrayAnim");
    ASSERT_TRUE(tray);
    EXPECT_EQ(SpriteOf(tray), "tray") << "water while the freezer is off";
    PlayScript(engine, "tap \"freeze button\"\nwait 1\n");
    EXPECT_EQ(SpriteOf(tray), "tray_frosting");
    // Adds up to 5.5 s since the tap. The check at 1 s saw the frosting stage, this one sees the
    // end.
    PlayScript(engine, "wait 4.5\n");
    EXPECT_EQ(SpriteOf(tray), "tray_frozen") << "frozen once the freezing is done";
    // The same button is a switch: this second tap turns the freezer off.
    PlayScript(engine, "tap \"freeze button\"\nwait 1\n");
    EXPECT_EQ(SpriteOf(tray), "tray_frozen") << "and it stays ice when the freezer goes off";
    // Find sees active objects only, so this also says that the level has switched its Next button
    // on.
    EXPECT_TRUE(engine.Find("Next"));
}

}  // namespace
}  // namespace bw::test
