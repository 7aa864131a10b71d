// The game frame on the real menus: the navigation of every button, the colour
// choice, the sound switch, the back key, the music and the ad controller that
// survive loads, and when the banner and the full-screen ad appear.
//
// The content tree is the game's own (BW_CONTENT_OUT) with the build list of
// tests/fixtures/frame: the two real menus and two empty levels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ads/AdsCotroller.h"
#include "engine_test_util.h"
#include "frame/GlobalValue.h"
#include "frame/MainMenuUi.h"
#include "frame/MusicManager.h"
#include "frame/StarScript.h"
#include "frame/UiManager.h"
#include "platform/ads/local_ads.h"
#include "platform/automation/automation.h"
#include "platform/automation/dump.h"
#include "platform/content/content.h"
#include "platform/render/ui_layout.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// The fixture's build list has four scenes: the main menu at 0, the ball choice at 1 and these two
// levels.
constexpr int kLevelA = 2, kLevelB = 3;  // the last scene

// The real menus and templates with two empty levels; made once per test process.
class FrameContent {
public:
    // The directory is made on the first call and removed when the process ends, so all games of
    // one test process share it. They must treat it as read-only.
    static const std::string& Dir() {
        static FrameContent content;
        return content.dir_;
    }
    ~FrameContent() {
        std::error_code ec;
        // Called with an error code because an exception must not leave a destructor. The links
        // are removed as links; the real content behind them is not touched.
        fs::remove_all(dir_, ec);
    }

private:
    std::string dir_;
    FrameContent() {
        fs::path real = BW_CONTENT_OUT, fixture = Fixture("frame");
        // The process id keeps test processes that run side by side out of each other's tree. A
        // leftover from an earlier process with the same id is cleared first.
        fs::path out = fs::temp_directory_path() / ("ballworks-frame-" + std::to_string(getpid()));
        fs::remove_all(out);
        fs::create_directories(out / "scenes");
        // Large folders are linked and not copied. One that the real content does not have is
        // skipped.
        for (const char* d : {"sprites", "sounds", "templates", "animations"})
            if (fs::exists(real / d)) fs::create_directory_symlink(real / d, out / d);
        if (fs::exists(real / "sprites.json")) fs::create_symlink(real / "sprites.json", out / "sprites.json");
        for (const char* s : {"main_menu.json", "ball_choice.json"})
            fs::create_symlink(real / "scenes" / s, out / "scenes" / s);
        // By default copy_file fails with an exception when the target exists, so a fixture scene
        // must not have the name of one of the two menus linked above.
        for (auto& f : fs::directory_iterator(fixture / "scenes"))
            fs::copy_file(f.path(), out / "scenes" / f.path().filename());
        fs::copy_file(fixture / "build.json", out / "build.json");
        dir_ = out.string();
    }
};

// The game with its house ads, driven one frame at a time as a player would.
class Game {
public:
    explicit Game(LocalAdOptions ads = {}) : engine(Config()) {
        // The callback holds this, so a Game must stay where it was built: a copy or a move would
        // leave the ad client asking the old object for the screen size.
        ads.screenSize = [this] {
            return Vec2{static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())};
        };
        engine.SetAdClient(CreateLocalAdClient(engine.assets(), ads));
    }
    Engine engine;

    // Like the game's start: the main menu first, so its survivors run everywhere.
    void Start(int scene) {
        // An empty result means that the scene loaded without errors. A failed ASSERT in a helper
        // like this one leaves the helper, not the test that called it, so the test goes on after
        // the failure is reported.
        ASSERT_TRUE(engine.LoadSceneNow(0).empty());
        Frame();
        if (scene != 0) {
            ASSERT_TRUE(engine.LoadSceneNow(scene).empty());
        }
    }
    void Frame() { engine.Frame(kDt); }
    void Frames(int n) { RunFrames(engine, n); }
    // Rounds to whole frames: 0.6 s is 36 frames and 0.25 s is 15.
    void Wait(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60))); }
    int scene() const { return engine.CurrentSceneIndex(); }
    double now() const { return engine.time().time; }

    // Press and release on a UI button: the operation runs in the second frame.
    void Click(const std::string& name) {
        GameObject* o = engine.Find(name);
        ASSERT_TRUE(o && o->Get<UiImage>() && o->Get<UiButton>()) << "no active UI button " << name;
        // Looked up at each click, since the button belongs to the current scene. An unknown or
        // inactive button fails above and nothing is pressed.
        Vec2 at = UiRect(*o->Get<UiImage>(), engine).Centre();
        engine.input().QueuePointerDown(at);
        // Press and release need a frame each. When Click returns, the operation has just run, so
        // now() is the moment the click's wait begins; callers pass it straight to TimeToLoad.
        Frame();
        engine.input().QueuePointerUp(at);
        Frame();
    }
    void KeyDown() {
        engine.input().QueueKey(kKeyBack, true);
        Frame();
    }
    void KeyUp() {
        engine.input().QueueKey(kKeyBack, false);
        Frame();
    }
    // The level shows its Next button at its end.
    void ShowNext() {
        // The button is inactive until the level's end and Find would not see it, so the search
        // goes through all objects by path. In a scene without it nothing happens.
        for (GameObject* o : engine.Objects())
            if (o->Path() == "LevelMenu/Next") o->SetActive(true);
    }

    ordered_json Ads() const {
        ordered_json j;
        // The ad client is reached through a non-const engine. The cast keeps the small getters
        // below usable on a const Game.
        DescribeLocalAds(const_cast<Engine&>(engine).ads(), j);
        return j;
    }
    // A key that the description lacks reads as null, and turning null into a number or a bool
    // throws. A renamed key therefore fails the test loudly and is not taken for 0 or false.
    int FullShown() const { return Ads()["interstitial"]["shown"]; }
    bool FullShowing() const { return Ads()["interstitial"]["showing"]; }
    bool FullLoaded() const { return Ads()["interstitial"]["loaded"]; }
    bool BannerVisible() const { return Ads()["banner"]["visible"]; }
    int BannerShown() const { return Ads()["banner"]["shown"]; }

    template <class T>
    std::vector<T*> All() const {
        // Inactive objects and survivors of earlier scenes are included, which is what the checks
        // for duplicates rely on.
        std::vector<T*> out;
        for (GameObject* o : engine.Objects())
            for (T* c : o->GetAll<T>()) out.push_back(c);
        return out;
    }
    template <class T>
    T* One() const {
        auto all = All<T>();
        // Null stands for none as well as for more than one, so a single check against null
        // catches both a missing object and a duplicate.
        return all.size() == 1 ? all[0] : nullptr;
    }
        // The click source of the menu of this scene.
    AudioSource* ClickSource() const {
        // The menu's object has another name in each kind of scene, so the names are tried in turn
        // and the first active one with a source is taken.
        for (const char* menu : {"Menu", "BallChoice", "LevelMenu"})
            if (AudioSource* s = Source(menu)) return s;
        return nullptr;
    }
    AudioSource* Source(const std::string& object) const {
        GameObject* o = engine.Find(object);
        return o ? o->Get<AudioSource>() : nullptr;
    }
    // Gives 0 when there is no click source. The navigation test asserts that the length is above
    // 0, so the wait is never compared with nothing.
    float ClickLength() const { return ClickSource() ? ClickSource()->clip.length() : 0; }

    // Runs frames until the scene changes (at most `limit` seconds); the game
    // time that passed since `from`, or -1 when it did not change.
    double TimeToLoad(double from, float limit = 3) {
        // The time returned is game time, so a pause under an ad is not part of it. The limit is
        // counted in frames, 180 for the default 3 s, so the loop ends even when the clock stands
        // still.
        int start = scene();
        for (int i = 0; i < limit * 60; ++i) {
            Frame();
            if (scene() != start) return now() - from;
        }
        return -1;
    }

private:
    static EngineConfig Config() {
        EngineConfig c;
        c.contentDir = FrameContent::Dir();
        return c;
    }
};

// A transition loads its target once the click has sounded: within a frame of its length.
void ExpectClickWait(double waited, float clickLength) {
    // For a clip of 0.1 s the load must come between 0.1 and about 0.117 s. The 1e-5 allows for
    // rounding in the summed frame times. A result of -1 from TimeToLoad fails here, at the lower
    // bound.
    EXPECT_GE(waited, clickLength - 1e-5) << "loaded before the click ended";
    EXPECT_LT(waited, clickLength + kDt + 1e-5) << "loaded late, or not at all (" << waited << ")";
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test is a fresh launch: the engine of the last one reset the statics.
        ASSERT_TRUE(GlobalValue::isMusic);
        // The choice and the sound switch are statics that outlive a scene. A value left by an
        // earlier test would show here, before it can upset a check further on.
        ASSERT_EQ(GlobalValue::Btype, "WR");
        ASSERT_EQ(GlobalValue::Bname, "R");
    }
};

// ---- navigation -----------------------------------------------------------------

struct Navigation {
    int scene;
    // Click looks the name up in the scene above. The value "back key" is compared as text and
    // turned into a key press and release.
    const char* trigger;  // a button name, or "back key"
    // Whether the trigger itself brings up the ad once one is loaded; the test expects a shown
    // count of 1 or 0 accordingly.
    bool fullScreenAd;
    int target;
};

TEST_F(FrameTest, EveryNavigationLeadsToItsTargetAfterTheClick) {
    const Navigation table[] = {
        {0, "PlayButton", false, 1},
        {1, "BallR", false, kLevelA},
        {1, "BallG", false, kLevelA},
        {1, "BallW", false, kLevelA},
        {1, "BallWR", false, kLevelA},
        {1, "Back", true, 0},
        {1, "Home", true, 0},
        {1, "back key", true, 0},
        {kLevelA, "Back", true, 1},
        {kLevelA, "Home", true, 0},
        {kLevelA, "Retry", false, 1},
        {kLevelA, "Next", true, kLevelB},
        {kLevelA, "back key", true, 1},
        {kLevelB, "Back", true, 1},
        {kLevelB, "Retry", false, 1},
        {kLevelB, "Next", true, 0},  // past the last level: the main menu
    };
    for (const Navigation& n : table) {
        SCOPED_TRACE(std::string(n.trigger) + " on scene " + std::to_string(n.scene));
        // Each row gets a new game, so the shown count starts at 0. The ad takes 0.25 s to load
        // and the test waits 1 s, so when no ad appears the button did not ask for one.
        LocalAdOptions ads;
        ads.loadDelay = 0.25f;
        Game game(ads);
        game.Start(n.scene);
        game.Wait(1);
        ASSERT_TRUE(game.FullLoaded());
        float click = game.ClickLength();
        ASSERT_GT(click, 0) << "the menu's click has a clip";
        if (n.scene >= kLevelA) game.ShowNext();

        if (std::string(n.trigger) == "back key") {
            // Down and up take a frame each, like a click, so both kinds of trigger leave the
            // clock at the frame of the operation.
            game.KeyDown();
            game.KeyUp();
        } else {
            game.Click(n.trigger);
        }
        // Taken before the ad is closed. The clock stands still under the ad, so the measured wait
        // is still just the click's length.
        double clicked = game.now();
        EXPECT_TRUE(game.ClickSource()->isPlaying()) << "the click sounds";
        EXPECT_EQ(game.FullShowing(), n.fullScreenAd);
        EXPECT_EQ(game.FullShown(), n.fullScreenAd ? 1 : 0);
        // An ad left open would keep the game paused: the click's wait would never end and
        // TimeToLoad would give -1.
        if (game.FullShowing()) game.engine.ads()->CloseShown();
        ExpectClickWait(game.TimeToLoad(clicked), click);
        EXPECT_EQ(game.scene(), n.target);
    }
}

TEST_F(FrameTest, ColourChoiceSetsBothFieldsAtTheTapAndTheLastTapWins) {
    const struct {
        const char* button;
        const char* btype;
        const char* bname;
    } table[] = {{"BallR", "R", "R"}, {"BallG", "G", "G"}, {"BallW", "W", "W"}, {"BallWR", "WR", "R"}};
    Game game;
    game.Start(1);
    // The rows follow each other with no wait, two frames a click, so all taps fall within the
    // wait of the first. The clip has to be longer than that, or the level would load before the
    // last row.
    for (auto& row : table) {
        SCOPED_TRACE(row.button);
        game.Click(row.button);
        EXPECT_EQ(GlobalValue::Btype, row.btype);
        EXPECT_EQ(GlobalValue::Bname, row.bname);
        EXPECT_EQ(game.scene(), 1) << "set at the tap, before the wait";
    }
    game.Click("BallG");  // tapped during the others' wait: the level gets G
    // Above 0 means that a load took place, as TimeToLoad gives -1 when the scene stays the same.
    EXPECT_GT(game.TimeToLoad(game.now()), 0);
    EXPECT_EQ(game.scene(), kLevelA);
    EXPECT_EQ(GlobalValue::Btype, "G");
    game.Click("Retry");
    game.TimeToLoad(game.now());
    game.Click("Home");
    // If Home brought up an ad, it must be closed before the load can come.
    game.engine.ads()->CloseShown();
    game.TimeToLoad(game.now());
    ASSERT_EQ(game.scene(), 0);
    EXPECT_EQ(GlobalValue::Btype, "G") << "the choice survives every load";
}

TEST(FrameNextScene, PastTheLastSceneIsTheMainMenu) {
    // The arguments are the current index and the number of scenes. With four scenes, 3 is the
    // last, so the next would be 4 and becomes 0.
    EXPECT_EQ(UiManager::NextScene(1, 4), 2);
    EXPECT_EQ(UiManager::NextScene(2, 4), 3);
    EXPECT_EQ(UiManager::NextScene(3, 4), 0);
    EXPECT_EQ(UiManager::NextScene(1, 2), 0);
}

TEST(FrameContentCheck, NamesAMissingClickControllerOrColourCode) {
    fs::path dir = fs::temp_directory_path() / ("ballworks-frame-check-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    // The stream is a temporary, so the file is written out and closed at the end of the
    // statement, before the loader reads it.
    auto write = [&](const fs::path& file, const char* text) { std::ofstream(dir / file) << text; };
    write("build.json", R"({"scenes": ["menu", "choice"]})");
    // Both scenes are incomplete on purpose: this menu has no click source, ad controller or
    // music, and the next has a manager without an audio source and a button with a lower-case
    // colour code.
    write("scenes/menu.json", R"({"objects": [{"name": "Menu", "components": [{"type": "MainMenuUi"}]}]})");
    write("scenes/choice.json", R"({"objects": [{"name": "Choice", "components": [{"type": "UiManager"}],
        "children": [{"name": "BallX", "components": [{"type": "UiImage"},
          {"type": "UiButton", "target": "Choice", "behaviour": "UiManager", "operation": "OnB1",
           "argument": "r", "hasArgument": true}]}]}]})");
    std::string report;
    {
        EngineConfig c;
        c.contentDir = dir.string();
        Engine engine(std::move(c));
        // The check gathers the problems of the whole content and does not stop at the first, so
        // all five texts can be looked up in one report.
        for (auto& e : engine.loader().CheckAll()) report += e.Text() + "\n";
    }
    fs::remove_all(dir);
    for (const char* expected : {"MainMenuUi: Mu (the click source) is not set", "needs an AdsCotroller",
                                 "needs a MusicManager", "UiManager needs an AudioSource",
                                 "OnB1 needs a colour code R, G, W or WR, not 'r'"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << " in:\n" << report;
}

// ---- sound ---------------------------------------------------------------------

TEST_F(FrameTest, SoundSwitchGovernsMusicClicksAndCues) {
    Game game;
    game.Start(0);
    // One gives null for two managers as well as for none, so the assertion covers both.
    MusicManager* music = game.One<MusicManager>();
    ASSERT_NE(music, nullptr);
    AudioSource* tune = music->source();
    ASSERT_NE(tune, nullptr);
    EXPECT_TRUE(tune->isPlaying());
    EXPECT_TRUE(tune->loop);
    EXPECT_EQ(tune->clip.name(), "music");
    EXPECT_FLOAT_EQ(tune->volume, 0.5f) << "audible from the first frame";
    auto* menu = game.engine.Find("Menu")->Get<MainMenuUi>();
    EXPECT_EQ(menu->MusicButton->sprite, menu->MusicOn);
    EXPECT_FLOAT_EQ(game.ClickSource()->volume, 1);

    game.Wait(0.5f);
    // Kept to prove later that the tune ran on while it was silent.
    float before = tune->time();
    game.Click("MusicButton");
    EXPECT_FALSE(GlobalValue::isMusic);
    EXPECT_EQ(menu->MusicButton->sprite, menu->musicOFf);
    EXPECT_FLOAT_EQ(tune->volume, 0) << "silenced within the frame";
    EXPECT_TRUE(game.ClickSource()->isPlaying()) << "the switch clicks";
    EXPECT_FLOAT_EQ(game.ClickSource()->volume, 0) << "and its own click is cut to silence";
    game.Click("MusicButton");
    EXPECT_TRUE(GlobalValue::isMusic);
    EXPECT_EQ(menu->MusicButton->sprite, menu->MusicOn);
    EXPECT_FLOAT_EQ(tune->volume, 0.5f);
    EXPECT_FLOAT_EQ(game.ClickSource()->volume, 1);
    // The switch changes the volume and does not stop the source. The position must therefore have
    // moved on by the frames of both clicks, where a restart would put it near 0.
    EXPECT_GT(tune->time(), before) << "heard again from where the loop has reached";
    EXPECT_TRUE(tune->isPlaying());

    // Rate and Share only click.
    for (const char* b : {"RateButton", "ShareButton"}) {
        game.Click(b);
        // A second is meant to outlast the click, so a load or an ad tied to its end would have
        // shown by now.
        game.Wait(1);
        EXPECT_EQ(game.scene(), 0);
        EXPECT_FALSE(game.FullShowing());
    }

    // Off, then on to the ball choice: its click is silent, the wait is the clip's full length.
    game.Click("MusicButton");
    game.Click("PlayButton");
    game.TimeToLoad(game.now());
    ASSERT_EQ(game.scene(), 1);
    // The new scene's objects get their first frame before the volumes are read.
    game.Frame();
    AudioSource* click = game.Source("BallChoice");
    EXPECT_FLOAT_EQ(click->volume, 0);
    EXPECT_FLOAT_EQ(tune->volume, 0);
    game.Click("BallW");
    EXPECT_TRUE(click->isPlaying());
    ExpectClickWait(game.TimeToLoad(game.now()), click->clip.length());

    // A cue made while the switch is off plays silently; made while it is on, at 1.
    for (bool on : {false, true}) {
        // Set directly and not through the button, so the cue is tested against the shared state
        // alone.
        GlobalValue::isMusic = on;
        GameObject* cue = game.engine.CreateObject(on ? "Loud cue" : "Quiet cue");
        AudioSource* s = cue->Add<AudioSource>();
        s->clip = tune->clip;
        // A volume that is neither 0 nor 1, so both results can only come from the script and not
        // from the source's own setting.
        s->volume = 0.3f;
        cue->Add<StarScript>();
        game.Frame();
        EXPECT_TRUE(s->isPlaying());
        EXPECT_FLOAT_EQ(s->volume, on ? 1.0f : 0.0f);
        // The script was given no source; it has to find the one on its own object.
        EXPECT_EQ(cue->Get<StarScript>()->Mu, s);
    }

    // Back at the main menu the button shows the current state, not the launch state.
    GlobalValue::isMusic = false;
    game.Click("Home");
    game.engine.ads()->CloseShown();
    game.TimeToLoad(game.now());
    ASSERT_EQ(game.scene(), 0);
    game.Frame();
    // Fetched anew because the earlier menu went away with its scene and the old pointer no longer
    // points to anything.
    menu = game.engine.Find("Menu")->Get<MainMenuUi>();
    EXPECT_EQ(menu->MusicButton->sprite, menu->musicOFf);
}

// ---- the back key ----------------------------------------------------------------

TEST_F(FrameTest, BackKeyHeldOnTheMainMenuQuitsAtOnceEvenDuringPlay) {
    Game game;
    game.Start(0);
    game.Wait(1.5f);
    ASSERT_TRUE(game.FullLoaded());
    // Starts the wait for the ball choice. The key goes down in the very next frame and must win
    // over the pending load.
    game.Click("PlayButton");
    game.KeyDown();
    EXPECT_TRUE(game.engine.settings().quit) << "in the first frame the key is down";
    EXPECT_EQ(game.scene(), 0);
    EXPECT_EQ(game.FullShown(), 0) << "no ad on the way out";
}

TEST_F(FrameTest, BackKeyElsewhereActsOnceOnRelease) {
    Game game;
    game.Start(kLevelA);
    game.Wait(1.5f);
    ASSERT_TRUE(game.FullLoaded());
    UiManager* menu = game.One<UiManager>();
    ASSERT_NE(menu, nullptr);
    // The banner is asked for half a second into the scene, and 1.5 s have passed. With that
    // routine gone, any counted below belongs to Back.
    EXPECT_EQ(game.engine.RunningRoutines(menu), 0) << "the banner request is done";
    game.KeyDown();
    // Sixty frames with the key down: a handler that acted on the held state would fire here, as
    // the main menu's does.
    game.Wait(1);
    EXPECT_EQ(game.scene(), kLevelA) << "holding does nothing";
    EXPECT_FALSE(game.engine.settings().quit);
    EXPECT_EQ(game.FullShown(), 0);
    game.KeyUp();
    EXPECT_EQ(game.FullShown(), 1) << "the release is Back, ad request included";
    EXPECT_EQ(game.engine.RunningRoutines(menu), 1) << "exactly one Back";
    // This press comes while the ad covers the game, so the ad takes it and the menu must not see
    // its release either.
    game.KeyDown();
    game.KeyUp();
    EXPECT_FALSE(game.engine.ads()->Blocking()) << "the back key closes the shown ad";
    EXPECT_EQ(game.engine.RunningRoutines(menu), 1) << "and is not a second Back";
    // The wait of the first Back was paused under the ad and now runs to its end.
    EXPECT_GT(game.TimeToLoad(game.now()), 0);
    EXPECT_EQ(game.scene(), 1);
}

// ---- the survivors -------------------------------------------------------------

TEST_F(FrameTest, OneMusicAndOneControllerHoweverOftenTheMenuReturns) {
    Game game;
    game.Start(0);
    MusicManager* music = MusicManager::instance;
    AdsCotroller* ads = AdsCotroller::live();
    ASSERT_TRUE(music && ads);
    AudioSource* tune = music->source();
    // The moment at which playback began, worked out from the position it has reached. It serves
    // as the fixed reference for all rounds below.
    double musicStart = game.now() - tune->time();
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        game.Click("PlayButton");
        game.TimeToLoad(game.now());
        ASSERT_EQ(game.scene(), 1);
        // Odd rounds use Home and even ones Back; from the ball choice both lead to the main menu.
        game.Click(round % 2 ? "Home" : "Back");
        game.engine.ads()->CloseShown();
        game.TimeToLoad(game.now());
        ASSERT_EQ(game.scene(), 0);
        // Loading the main menu again must not leave second copies. Destroyed objects go at the
        // end of a frame, so one frame passes before the count.
        game.Frame();
        EXPECT_EQ(game.All<MusicManager>().size(), 1u);
        EXPECT_EQ(game.All<AdsCotroller>().size(), 1u);
        EXPECT_EQ(MusicManager::instance, music);
        EXPECT_EQ(AdsCotroller::live(), ads);
        EXPECT_EQ(music->source(), tune);
        EXPECT_TRUE(tune->isPlaying());
        // The position in the loop follows from the total time alone: with a clip of 10 s, 23 s
        // after the start must read 3 s. A restart on any load would break this.
        double expected = std::fmod(game.now() - musicStart, tune->clip.length());
        EXPECT_NEAR(tune->time(), expected, 1e-3) << "one loop, never restarted";
    }
    ordered_json state = DumpState(game.engine);
    EXPECT_EQ(state["ads"]["controllers"], 1);
    // The created counts cover the whole run, so they would also show an ad made by a short-lived
    // second controller.
    EXPECT_EQ(state["ads"]["banner"]["created"], 1);
    EXPECT_EQ(state["ads"]["interstitial"]["created"], 1);
}

// ---- ads ---------------------------------------------------------------------------

TEST_F(FrameTest, BannerShownHalfASecondIntoEveryMenuScene) {
    LocalAdOptions opts;
    opts.loadDelay = 0.1f;
    Game game(opts);
    // Loaded directly and not through Start, which would run a frame of its own and shift the
    // count below by one.
    ASSERT_TRUE(game.engine.LoadSceneNow(0).empty());
    int shown = 0;
    // The walk goes from the main menu to the ball choice, the first level and back to the main
    // menu. The empty name marks the last stop, where nothing is clicked.
    for (const char* next : {"PlayButton", "BallR", "Home", ""}) {
        SCOPED_TRACE(game.scene());
        game.Frames(30);  // the start frame and 29 more: just under 0.5 s
        EXPECT_EQ(game.BannerShown(), shown);
        // The start frame opens the half second and 30 more frames complete it, so the banner
        // comes in frame 31 of the scene and not in frame 30.
        game.Frame();
        EXPECT_EQ(game.BannerShown(), ++shown);
        EXPECT_TRUE(game.BannerVisible());
        if (*next == 0) break;
        game.Click(next);
        game.engine.ads()->CloseShown();
        ASSERT_GT(game.TimeToLoad(game.now()), 0);
    }
}

TEST_F(FrameTest, BannerThatLoadsAfterTheRequestStaysHiddenUntilTheNextScene) {
    Game game;  // loads take 1 s: the main menu asks at 0.5 s
    game.Start(0);
    game.Wait(0.6f);
    EXPECT_FALSE(game.BannerVisible()) << "nothing loaded yet";
    // Now about 1.2 s in: the banner was asked for at 0.5 s and finished loading at about 1 s.
    // That late load must not show it.
    game.Wait(0.6f);
    EXPECT_TRUE(game.Ads()["banner"]["loaded"]);
    EXPECT_FALSE(game.BannerVisible()) << "hidden on its load report";
    game.Wait(2);
    EXPECT_FALSE(game.BannerVisible());
    game.Click("PlayButton");
    game.TimeToLoad(game.now());
    // The new scene makes its own request at 0.5 s. The banner is loaded by then, so this one
    // succeeds.
    game.Wait(0.6f);
    EXPECT_TRUE(game.BannerVisible());
}

TEST_F(FrameTest, FullScreenAdOnEveryBackHomeAndNextWhenLoaded) {
    LocalAdOptions opts;
    opts.loadDelay = 0.5f;
    Game game(opts);
    game.Start(kLevelA);
    game.Wait(1);
    // Clicks a button, checks the ad and follows the load. The second argument is the total shown
    // since the game began, not the number for this click, so an unchanged total means that no ad
    // came.
    auto go = [&](const char* button, int shownAfter, int target) {
        SCOPED_TRACE(button);
        if (game.scene() >= kLevelA) game.ShowNext();
        game.Click(button);
        EXPECT_EQ(game.FullShown(), shownAfter);
        if (game.FullShowing()) {
            EXPECT_TRUE(game.engine.ads()->Blocking());
            double t = game.now();
            // Runs 120 frames with the ad open. The frames are processed but the game clock must
            // not move.
            game.Wait(2);
            EXPECT_EQ(game.now(), t) << "the game is paused under the ad";
            game.engine.ads()->CloseShown();
        }
        game.TimeToLoad(game.now());
        EXPECT_EQ(game.scene(), target);
    };
    go("Next", 1, kLevelB);
    go("Back", 1, 1);  // 0.2 s after the close the new ad is still loading: nothing to show
    // The reload starts at the close and takes 0.5 s; with the time of the Back step it is done by
    // now.
    game.Wait(0.5f);
    EXPECT_TRUE(game.FullLoaded()) << "loaded again after the close";
    go("Home", 2, 0);
    // Lets the next ad load first. The total then stays at 2 through the following four clicks
    // because those buttons ask for none, not because none is ready.
    game.Wait(1);
    go("PlayButton", 2, 1);
    go("BallW", 2, kLevelA);
    go("Retry", 2, 1);
    go("BallG", 2, kLevelA);
    go("Back", 3, 1);
    game.Wait(1);
    go("Back", 4, 0);
}

TEST_F(FrameTest, FailedLoadsLeaveNoAdForTheRun) {
    LocalAdOptions opts;
    opts.failBanner = opts.failInterstitial = true;
    Game game(opts);
    game.Start(0);
    // The route is main menu, ball choice, first level, second level, ball choice and main menu
    // again. Next, Back and Home would each show an ad if one were loaded.
    for (const char* button : {"PlayButton", "BallR", "Next", "Back", "Home"}) {
        SCOPED_TRACE(button);
        game.Wait(2);
        if (game.scene() >= kLevelA) game.ShowNext();
        game.Click(button);
        EXPECT_FALSE(game.engine.ads()->Blocking());
        // A missing ad must not hold up the navigation.
        EXPECT_GT(game.TimeToLoad(game.now()), 0);
    }
    game.Wait(2);
    ordered_json ads = game.Ads();
    EXPECT_EQ(game.scene(), 0);
    EXPECT_EQ(ads["banner"]["shown"], 0);
    EXPECT_FALSE(ads["banner"]["visible"]);
    EXPECT_EQ(ads["interstitial"]["shown"], 0);
    // One failure after five loads: the banner is requested once for the run and not again in each
    // scene.
    EXPECT_EQ(ads["banner"]["failed"], 1);
    EXPECT_EQ(ads["interstitial"]["failed"], 1) << "only a close reloads the full-screen ad";
}

// ---- the whole frame through the automation --------------------------------------

TEST_F(FrameTest, ScriptedRunShowsScenesColoursVolumesAndAds) {
    Game game;
    ASSERT_TRUE(game.engine.LoadSceneNow(0).empty());
    float length = 0;
    {
        GameObject* menu = game.engine.Find("Menu");
        ASSERT_NE(menu, nullptr);
        // Measured on the main menu and used for all the clicks of the script, so the menus' click
        // clips need to be equally long.
        length = menu->Get<AudioSource>()->clip.length();
    }
    // The click fires in the release frame; the load comes `wait` frames later.
    int wait = static_cast<int>(std::ceil(length * 60 - 1e-3));
    std::ostringstream script;
    auto step = [&](const std::string& click) {
        // Dumps the state twice, one frame before the load is due and in the frame it comes, so
        // the pair shows both that it was not early and that it was not late.
        script << "click " << click << "\nframes " << wait - 1 << "\ndump\nframes 1\ndump\n";
    };
    script << "wait 1.5\n";
    step("PlayButton");
    step("BallWR");
    script << "wait 1.5\n";
    step("Back");  // the full-screen ad shows; the game waits under it
    // Under the ad the wait did not advance, so the full number of frames is needed again after
    // the close.
    script << "ad close\nframes " << wait << "\ndump\n";
    // The ad is still loading again after its close: Home shows none.
    script << "click Home\nframes " << wait << "\ndump\nframes 1\nclick MusicButton\ndump\n";

    ScriptPlayer player;
    std::string error;
    ASSERT_TRUE(player.LoadText(script.str(), error)) << error;
    std::ostringstream out, err;
    ASSERT_EQ(RunScriptHeadless(game.engine, player, out, err), 0) << err.str();
    std::vector<ordered_json> d;
    std::istringstream lines(out.str());
    // Each dump is a single line of JSON, so the lines can be parsed one by one.
    for (std::string line; std::getline(lines, line);) d.push_back(ordered_json::parse(line));
    // Three steps give two dumps each, and the ad close, Home and the music click one each: 6 + 3
    // = 9. A command added to the script shifts the indices below.
    ASSERT_EQ(d.size(), 9u);
    EXPECT_EQ(d[0]["scene"], 0);
    EXPECT_EQ(d[1]["scene"], 1);
    EXPECT_EQ(d[2]["scene"], 1);
    EXPECT_EQ(d[2]["globals"]["Btype"], "WR");
    EXPECT_EQ(d[2]["globals"]["Bname"], "R");
    EXPECT_EQ(d[3]["scene"], kLevelA);
    // Both dumps of the Back step are taken under the ad, so d[5] still shows the level even
    // though the click's time in frames is over.
    EXPECT_EQ(d[4]["ads"]["interstitial"]["showing"], true);
    EXPECT_EQ(d[5]["scene"], kLevelA) << "paused under the ad";
    EXPECT_EQ(d[6]["scene"], 1);
    EXPECT_EQ(d[7]["scene"], 0);
    EXPECT_EQ(d[8]["globals"]["isMusic"], false);
    EXPECT_EQ(d[8]["ads"]["controllers"], 1);
    for (auto& o : d[8]["objects"])
        if (o["name"] == "MusicManager") {
            EXPECT_EQ(o["audio"]["volume"], 0) << "the music follows the switch";
        }
}

}  // namespace
}  // namespace bw::test
