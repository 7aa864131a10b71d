// Level 1, the rubber machine, on the real scene through the automation layer
// and the fixed clock: the chocks, the gauge needle, the bowl, the machine run
// with the camera pan, the twelve cuts, the machine button and the ball tray;
// and the motion props (RotateScript, CameraMove, RoundScript) on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "behaviours/CameraMove.h"
#include "behaviours/LevelConventions.h"
#include "behaviours/RoundScript.h"
#include "behaviours/RubberDragScript.h"
#include "level_session.h"
#include "levels/RotateScript.h"
#include "levels/Scene1Script.h"
#include "levels/StrayScript.h"
#include "platform/render/ui_layout.h"
#include "platform/sdl/window.h"

namespace bw {
namespace {

using test::kDt;

// The cut point's touch area sits this far from the point where the level places the cut point.
constexpr Vec2 kCutOffset{0.6f, 3.5f};

class Level1 : public ::testing::Test, public test::LevelSession {
protected:
    Scene1Script& S() { return *Find("bowl")->Get<Scene1Script>(); }
    GameObject* Bowl() { return Find("bowl"); }
    GameObject* Cart() { return Find("chock1")->parent(); }
    RotateScript& Needle() { return *Find("needle speedometer")->Get<RotateScript>(); }
    CameraMove& Pan() { return *engine.mainCamera()->gameObject().Get<CameraMove>(); }
    RubberDragScript* Piece(int k) {
        GameObject* o = Find("rubber" + std::to_string(k));
        return o ? o->Get<RubberDragScript>() : nullptr;
    }
    double Now() const { return engine.time().time; }
    // Which of the bowl's fill stages show, as a string of six 0s and 1s.
    std::string Stages() {
        std::string s;
        for (int i = 0; i < Scene1Script::kStages; ++i) s += Bowl()->Child(i)->activeSelf() ? '1' : '0';
        return s;
    }
    // Both chocks away and the needle at its stop: rubber1 may be dragged.
    void ToFilling() {
        Play("frames 1\ntap chock1\ntap chock2");
        ASSERT_LE(FramesUntil([&] { return Piece(1)->IsDrag; }, 600), 600) << "the needle never reached its stop";
    }
    // Piece k held and moved into the bowl in one frame (the frame of the contact), then let go.
    void FeedPiece(int k, bool release = true) {
        Play("press rubber" + std::to_string(k) + "\nmove -1.3 2.3" + (release ? "\nrelease" : ""));
    }
    void FeedAll() {
        for (int k = 1; k <= Scene1Script::kPieces; ++k) FeedPiece(k);
    }
    // The cut point that can be tapped now, or nullptr.
    GameObject* LiveCut() {
        for (GameObject* o : engine.Objects())
            if (o->name == "Cut" && o->activeInScene() && o->Get<Collider>()) return o;
        return nullptr;
    }
    void ToCutting() {
        ToFilling();
        FeedAll();
        ASSERT_LE(FramesUntil([&] { return LiveCut() != nullptr; }, 900), 900) << "no first cut point";
    }
    void CutAll() {
        for (int i = 0; i < Scene1Script::kCuts; ++i) {
            ASSERT_TRUE(LiveCut()) << "cut " << i + 1;
            Play("tap Cut\nwait 3");
        }
    }
    void ToButton() {
        ToCutting();
        CutAll();
        ASSERT_TRUE(S().T4);
    }
    void ToTray() {
        ToButton();
        Play("tap machinebutton\nwait 5\ntap machinebutton");
        ASSERT_TRUE(Find("Stray"));
    }
    static std::string Sprite(GameObject* o) { return SpriteOf(o); }
};

// ---- the layout: every hint hand's fingertip is over what it points at ------------

TEST_F(Level1, EveryHandPointsAtWhatATapThereHits) {
    Arrive("level1");
    Frames(1);
    ExpectHand(true, Scene1Script::kChock1Hand);
    const struct {
        Vec2 at;
        const char* hit;
    } points[] = {
        {Scene1Script::kChock1Hand, "chock1"},
        {Scene1Script::kChock2Hand, "chock2"},
        {Scene1Script::kRubberHand, "rubber1"},
        {{-1.41f, 2.29f}, "bowl"},  // the rubber's second hand
        {Scene1Script::kButtonHand, "machinebutton"},
    };
    for (auto& p : points) EXPECT_EQ(HitAt(p.at), p.hit) << p.at.x << ", " << p.at.y;
    // No rubber piece rests inside the bowl, so none is taken before it is carried there.
    Frames(30);
    for (int k = 1; k <= Scene1Script::kPieces; ++k) EXPECT_TRUE(Piece(k)) << "rubber" << k;
    EXPECT_EQ(Stages(), "000000");
}

// ---- the chocks -------------------------------------------------------------------

TEST_F(Level1, ChocksActInTurnOnly) {
    Arrive("level1");
    GameObject* chock1 = Find("chock1");
    GameObject* chock2 = Find("chock2");
    GameObject* lamp1 = Cart()->Child(3);
    GameObject* lamp2 = Cart()->Child(4);
    // Each row: a tap, then what the chocks, their lamps, the flags, the needle and the hand show.
    const struct {
        const char* tap;
        float rot1, rot2;
        bool lamp1, lamp2, t1, t2, turning;
        bool hand;
        Vec2 handAt;
    } rows[] = {
        {"chock2", 0, 0, false, false, true, false, false, true, Scene1Script::kChock1Hand},  // out of turn
        {"chock1", 90, 0, true, false, false, true, false, true, Scene1Script::kChock2Hand},
        {"chock1", 90, 0, true, false, false, true, false, true, Scene1Script::kChock2Hand},  // a second time
        {"chock2", 90, 90, true, true, false, false, true, false, {}},
        {"chock2", 90, 90, true, true, false, false, true, false, {}},
    };
    Frames(1);
    for (auto& r : rows) {
        SCOPED_TRACE(std::string("tap ") + r.tap);
        Play(std::string("tap ") + r.tap);
        EXPECT_EQ(chock1->localRotation, r.rot1);
        EXPECT_EQ(chock2->localRotation, r.rot2);
        EXPECT_EQ(lamp1->activeSelf(), r.lamp1);
        EXPECT_EQ(lamp2->activeSelf(), r.lamp2);
        EXPECT_EQ(S().T1, r.t1);
        EXPECT_EQ(S().T2, r.t2);
        EXPECT_EQ(Needle().IsRot, r.turning);
        ExpectHand(r.hand, r.handAt);
    }
    EXPECT_FALSE(S().T3) << "the needle is still on its way";
}

// Play if on: chock 1's sound starts only with the sound on; the level goes on either way.
TEST(Level1Sound, ChockSoundFollowsTheSwitch) {
    for (bool music : {true, false}) {
        SCOPED_TRACE(music ? "sound on" : "sound off");
        test::LevelSession s;
        s.Arrive("level1", "R", "WR", music);
        s.Play("frames 1\ntap chock1");
        auto* sound = s.Find("chock1")->parent()->Child(3)->Get<AudioSource>();
        EXPECT_EQ(sound->isPlaying(), music);
        EXPECT_TRUE(s.Find("bowl")->Get<Scene1Script>()->T2);
        // The fire plays at the switch's volume.
        auto* fire = s.Find("Fire")->Get<AudioSource>();
        EXPECT_TRUE(fire->isPlaying());
        EXPECT_EQ(fire->volume, music ? 1.0f : 0.0f);
    }
}

// ---- the needle ---------------------------------------------------------------------

TEST_F(Level1, NeedleTurnsThirtyDegreesASecondClockwiseAtAnyFrameLength) {
    const struct {
        const char* step;
        float seconds;
    } rows[] = {{"step 0.0166667", 1.0f / 60}, {"step 0.0333333", 1.0f / 30}, {"step 0", 0}, {"step 0.1", 0.1f}};
    Arrive("level1");
    Play("frames 1\ntap chock1\ntap chock2");
    GameObject* needle = Find("needle speedometer");
    for (auto& r : rows) {
        SCOPED_TRACE(r.step);
        float before = needle->localRotation;
        Play(std::string(r.step) + "\n" + r.step + "\n" + r.step);
        EXPECT_NEAR(needle->localRotation - before, -30 * 3 * r.seconds, 1e-3);
    }
}

TEST_F(Level1, NeedleStopsInTheFrameItTouchesItsStopAndTheFirstPieceUnlocks) {
    Arrive("level1");
    Play("frames 1\ntap chock1\ntap chock2");
    GameObject* needle = Find("needle speedometer");
    float last = needle->localRotation;
    int frames = FramesUntil([&] {
        bool stopped = !Needle().IsRot;
        if (!stopped) last = needle->localRotation;
        return stopped;
    }, 600);
    ASSERT_LE(frames, 600);
    // The stopping frame turned the needle once more, then the contact stopped it.
    EXPECT_NEAR(needle->localRotation, last - 30 * kDt, 1e-3);
    EXPECT_TRUE(S().T3) << "reported in the frame of the contact";
    ExpectHand(false);
    EXPECT_FALSE(Piece(1)->IsDrag);
    float stopped = needle->localRotation;
    EXPECT_LT(stopped, 60);
    EXPECT_GT(stopped, 25);
    Frames(1);  // the level serves the stop in its next frame
    EXPECT_FALSE(S().T3);
    ExpectHand(true, Scene1Script::kRubberHand);
    EXPECT_TRUE(Piece(1)->IsDrag);
    for (int k = 2; k <= Scene1Script::kPieces; ++k) EXPECT_FALSE(Piece(k)->IsDrag) << "rubber" << k;
    Frames(120);
    EXPECT_EQ(needle->localRotation, stopped) << "it stays where it touched the stop";
}

// A RotateScript on any other object neither turns nor reports, even touching "St".
TEST_F(Level1, RotateScriptOnAnotherNameNeitherTurnsNorReports) {
    Arrive("level1");
    Frames(1);
    GameObject* other = engine.CreateObject("gauge needle");
    other->SetPosition(Find("St")->position());
    auto* rot = other->Add<RotateScript>();
    Frames(1);
    rot->IsRot = true;  // turning, as far as its own flag goes, when it meets the stop
    auto* box = other->Add<BoxCollider>();
    box->trigger = true;
    box->size = {0.4f, 0.4f};
    box->Rebuild();
    Frames(60);
    EXPECT_EQ(other->localRotation, 0);
    EXPECT_TRUE(rot->IsRot) << "its contact with St is not a stop either";
    EXPECT_FALSE(S().T3);
    ExpectHand(true, Scene1Script::kChock1Hand);
}

// ---- the camera pan -------------------------------------------------------------------

TEST_F(Level1, CameraPansToItsOwnTargetWhateverTheSceneSaysAndNeverPastIt) {
    Arrive("level1");
    CameraMove& pan = Pan();
    pan.movePos = {3, 4, 7};  // as if the scene had set it
    GameObject& cam = pan.gameObject();
    Frames(1);
    EXPECT_EQ(pan.movePos, (Vec3{12, 0, -10}));
    EXPECT_EQ(cam.position(), (Vec3{0, 0.4f, -10})) << "resting until told to go";
    pan.IsGo = true;
    Play("step 0");
    EXPECT_EQ(cam.position(), (Vec3{0, 0.4f, -10})) << "a frame of no time moves nothing";
    Play("step 0.05");
    Vec3 p = cam.position();
    EXPECT_NEAR(std::hypot(p.x, p.y - 0.4f), 0.5f, 1e-4) << "10 units a second";
    EXPECT_NEAR(p.y, 0.4f - 0.4f * p.x / 12, 1e-4) << "on the straight line to the target";
    cam.SetPosition({11.7f, 0.1f, -10});
    Play("step 0.1");  // could move a whole unit; stops at the target
    EXPECT_EQ(cam.position(), (Vec3{12, 0, -10}));
    Play("wait 1");
    EXPECT_EQ(cam.position(), (Vec3{12, 0, -10}));
    EXPECT_TRUE(pan.IsGo);
}

// After the pan a finger picks through the moved camera, a scripted `tap X Y`
// stays a world point, and the buttons stay where they are on the screen.
TEST_F(Level1, PickingFollowsThePannedCameraAndButtonsStayPut) {
    Arrive("level1");
    engine.SetScreenSize(1680, 720);  // 21:9: chock 1 is still in view after the pan
    Frames(1);
    auto rect = [&](const char* name) { return UiRect(*Find(name)->Get<UiImage>(), engine); };
    ScreenRect back = rect("Back"), retry = rect("Retry");
    Camera* cam = engine.mainCamera();
    Vec3 before = cam->WorldToScreenPoint({0.44f, -0.91f, 0});
    Pan().IsGo = true;
    Play("wait 1.5");
    ASSERT_EQ(cam->gameObject().position(), (Vec3{12, 0, -10}));
    // Where chock 1 was on the screen there is now the far end of the machine: nothing to tap.
    engine.input().QueuePointerDown({before.x, before.y});
    Frames(1);
    engine.input().QueuePointerUp({before.x, before.y});
    Frames(1);
    EXPECT_EQ(Find("chock1")->localRotation, 0);
    // Where chock 1 is now on the screen, the finger finds it.
    Vec3 now = cam->WorldToScreenPoint({0.44f, -0.91f, 0});
    EXPECT_NEAR(now.x, before.x - 12 * cam->PixelsPerUnit(), 0.01);
    engine.input().QueuePointerDown({now.x, now.y});
    Frames(1);
    engine.input().QueuePointerUp({now.x, now.y});
    Frames(1);
    EXPECT_EQ(Find("chock1")->localRotation, 90);
    Play("tap -3.46 -0.91");  // a world point, wherever the camera is
    EXPECT_EQ(Find("chock2")->localRotation, 90);
    for (auto [name, was] : {std::pair{"Back", back}, {"Retry", retry}}) {
        ScreenRect r = rect(name);
        EXPECT_EQ(r.x, was.x) << name;
        EXPECT_EQ(r.y, was.y) << name;
    }
    Play("click Retry\nwait 1");  // and they still work: Retry goes back to the ball choice
    EXPECT_EQ(engine.CurrentSceneIndex(), 1);
}

// After the pan the far end of the machine fills every phone screen: no edge of
// the picture is one flat colour (bare background or a plain band).
TEST(Level1Screens, NoBareEdgeAfterThePanAtAnyAspect) {
    const struct {
        int w, h;
    } screens[] = {{1024, 768}, {1280, 720}, {844, 390}, {1680, 720}};
    for (auto& sc : screens) {
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        test::LevelSession s;
        s.engine.SetScreenSize(sc.w, sc.h);
        s.Arrive("level1");
        s.Frames(1);
        s.engine.mainCamera()->gameObject().Get<CameraMove>()->IsGo = true;
        s.Play("wait 2");
        ASSERT_EQ(s.engine.mainCamera()->gameObject().position().x, 12);
        std::string path = ::testing::TempDir() + "bw_level1_pan_" + std::to_string(sc.w) + ".png", error;
        ASSERT_TRUE(WriteScreenshot(s.engine, path, error)) << error;
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(ReadPictureRgba(path, w, h, rgba));
        std::remove(path.c_str());
        // The share of a strip, 3% of the screen deep, taken by its most common colour.
        auto flatness = [&](int x0, int y0, int x1, int y1) {
            std::map<std::uint32_t, int> count;
            int all = 0, most = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x, ++all) {
                    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                    most = std::max(most, ++count[(p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)]);
                }
            return static_cast<double>(most) / all;
        };
        // Each edge's middle half, so that a roof or floor band across a corner cannot hide bare wall.
        int dx = std::max(4, w * 3 / 100), dy = std::max(4, h * 3 / 100);
        EXPECT_LT(flatness(0, h / 4, dx, h * 3 / 4), 0.97) << "left";
        EXPECT_LT(flatness(w - dx, h / 4, w, h * 3 / 4), 0.97) << "right";
        EXPECT_LT(flatness(w / 4, 0, w * 3 / 4, dy), 0.97) << "top";
        EXPECT_LT(flatness(w / 4, h - dy, w * 3 / 4, h), 0.97) << "bottom";
    }
}

// ---- the bowl -------------------------------------------------------------------------

TEST(Level1Bowl, FillsStageByStageHalfASecondAfterEachPiece) {
    const struct {
        int pieces;
        const char* stages;
    } rows[] = {{1, "100000"}, {3, "010000"}, {10, "000001"}};
    for (auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.pieces) + " pieces");
        test::LevelSession s;
        s.Arrive("level1");
        s.Play("frames 1\ntap chock1\ntap chock2");
        auto piece = [&](int k) {
            GameObject* o = s.Find("rubber" + std::to_string(k));
            return o ? o->Get<RubberDragScript>() : nullptr;
        };
        ASSERT_LE(s.FramesUntil([&] { return piece(1)->IsDrag; }, 600), 600);
        GameObject* bowl = s.Find("bowl");
        auto stages = [&] {
            std::string out;
            for (int i = 0; i < 6; ++i) out += bowl->Child(i)->activeSelf() ? '1' : '0';
            return out;
        };
        for (int k = 1; k <= r.pieces; ++k) {
            std::string before = stages();
            s.Play("press rubber" + std::to_string(k) + "\nmove -1.3 2.3");
            EXPECT_FALSE(s.Find("rubber" + std::to_string(k))) << "taken while held";
            if (k < 10) {
                EXPECT_TRUE(piece(k + 1)->IsDrag) << "the next piece unlocks at once";
            }
            GameObject* fall = s.Find("Rbanim(Clone)");
            ASSERT_TRUE(fall);
            EXPECT_NEAR(fall->position().x, -1.3f, 1e-4);
            EXPECT_NEAR(fall->position().y, 2.32f, 1e-4);
            s.Play("release\nwait 0.45");
            EXPECT_EQ(stages(), before) << "the stage changes 0.5 s after the piece";
            s.Play("wait 0.1");
            EXPECT_FALSE(s.Find("Rbanim(Clone)"));
        }
        EXPECT_EQ(stages(), r.stages);
    }
}

// Rubber 1 swaps the hint hand for the second hand and clears it in the bowl;
// later pieces show and clear none.
TEST_F(Level1, SecondHandComesWithTheFirstPieceOnly) {
    Arrive("level1");
    ToFilling();
    Play("press rubber1\nmove -4 1.2");
    ExpectHand(false);
    GameObject* hand2 = Find("Hand2(Clone)");
    ASSERT_TRUE(hand2);
    EXPECT_NEAR(hand2->position().x, -1.41f, 1e-4);
    EXPECT_NEAR(hand2->position().y, 2.29f, 1e-4);
    Play("move -1.3 2.3\nrelease");
    EXPECT_FALSE(Find("Hand2(Clone)"));
    Play("press rubber2\nmove -4 1.2");
    EXPECT_FALSE(Find("Hand2(Clone)"));
    EXPECT_FALSE(Find("Hand(Clone)"));
}

// Grabbed before the needle reaches its stop and held on: when the piece
// unlocks the drag begins, the first hand gives way to the second at the bowl,
// and the bowl clears that; no hand is left over, and rubber 2 brings none.
TEST_F(Level1, APieceHeldFromBeforeItUnlocksMovesTheHintOn) {
    Arrive("level1");
    Play("frames 1\ntap chock1\ntap chock2\nwait 1\npress rubber1\nmove -7 1");
    ASSERT_FALSE(Piece(1)->IsDrag) << "pressed while locked";
    ASSERT_LE(FramesUntil([&] { return Piece(1)->IsDrag; }, 600), 600);
    Frames(1);
    ExpectHand(false);
    ExpectHand("Hand2(Clone)", true, {-1.41f, 2.29f});
    Play("move -1.3 2.3\nrelease");
    EXPECT_FALSE(Find("rubber1")) << "taken in the bowl";
    ExpectHand(false);
    ExpectHand("Hand2(Clone)", false);
    Play("press rubber2\nmove -4 1.2\nmove -1.3 2.3\nrelease\nframes 2");
    EXPECT_EQ(Count("Hand(Clone)") + Count("Hand2(Clone)"), 0);
}

// A ball pressed while the tray's hand shows points its second hand at the
// tray, inside the panned view (the balls' own point is far left of it).
TEST_F(Level1, ABallsSecondHandPointsAtTheTrayInView) {
    Arrive("level1");
    ToTray();
    Play("wait 1.1");
    ExpectHand(true, StrayScript::kHandAt);
    Play("press ball2\nmove 17 -2");
    ExpectHand(false);
    ExpectHand("Hand2(Clone)", true, StrayScript::kHandAt);
    Camera* cam = engine.mainCamera();
    Vec3 s = cam->WorldToScreenPoint({StrayScript::kHandAt.x, StrayScript::kHandAt.y, 0});
    EXPECT_GT(s.x, 0);
    EXPECT_LT(s.x, engine.screenWidth());
    EXPECT_GT(s.y, 0);
    EXPECT_LT(s.y, engine.screenHeight());
    Play("move 17 0.9\nrelease");
    EXPECT_FALSE(Find("ball2"));
    ExpectHand("Hand2(Clone)", false);  // the ball is in
}

// All six balls in before the tray's hand is due: the level ends, and the hand
// that was on its way never comes.
TEST_F(Level1, NoHandAfterTheEndEvenOneThatWasDue) {
    Arrive("level1");
    ToTray();
    for (int k = 1; k <= 6; ++k) Play("press ball" + std::to_string(k) + "\nmove 17 0.9\nrelease");
    Play("frames 2");
    ASSERT_TRUE(Find("Next"));
    for (int i = 0; i < 180; ++i) {
        Frames(1);
        ASSERT_EQ(Count("Hand(Clone)") + Count("Hand2(Clone)"), 0) << "a hand beside Next, frame " << i;
    }
}

// The hint patterns themselves: one hand of each kind at any moment, a cleared
// hand gone for the rest of its frame too, and no hand once Next shows.
TEST(HintHands, OneOfEachKindAndNoneOnceTheLevelIsDone) {
    test::LevelSession s;
    s.Arrive("level2");
    s.Frames(1);
    for (auto [show, clone] : {std::pair{&level::ShowHand, "Hand(Clone)"}, {&level::ShowHand2, "Hand2(Clone)"}}) {
        SCOPED_TRACE(clone);
        show(s.engine, {1, 1});
        show(s.engine, {2, 2});
        EXPECT_EQ(s.Count(clone), 1) << "in the same frame";
        s.ExpectHand(clone, true, {2, 2});
        s.Frames(1);
        EXPECT_EQ(s.Count(clone), 1);
    }
    level::ClearHand(s.engine);
    EXPECT_FALSE(s.Find("Hand(Clone)")) << "cleared: nothing finds it later in the frame";
    level::ShowHand(s.engine, {3, 3});
    s.Frames(1);
    s.ExpectHand(true, {3, 3});
    s.Find("LevelMenu")->Child(4)->SetActive(true);
    ASSERT_TRUE(s.Find("Next"));
    EXPECT_EQ(level::ShowHand(s.engine, {4, 4}), nullptr);
    EXPECT_EQ(level::ShowHand2(s.engine, {4, 4}), nullptr);
    level::Celebrate(s.engine, {0, 0}, s.Find("Next"));
    s.Frames(1);
    EXPECT_EQ(s.Count("Hand(Clone)") + s.Count("Hand2(Clone)"), 0) << "the celebration clears both";
}

// Let go beside the bowl, a piece glides home straight through it and is not taken.
TEST_F(Level1, PieceGlidingBackThroughTheBowlIsNotTaken) {
    Arrive("level1");
    ToFilling();
    GameObject* rubber = Find("rubber1");
    // Carried round the bowl, never into it, and let go on its far side.
    Play("press rubber1\nmove -7 -2.5\nmove 4 -2.5\nmove 4 2.9\nrelease");
    bool crossed = false;
    int frames = FramesUntil([&] {
        Vec3 p = rubber->position();
        crossed = crossed || (p.x > -2.5f && p.x < -0.1f && p.y > 1.75f && p.y < 2.85f);
        return p.x == -7.34f && p.y == 0.96f;
    }, 60);
    EXPECT_LE(frames, 60) << "home again";
    EXPECT_TRUE(crossed) << "the way home runs through the bowl";
    EXPECT_TRUE(rubber->activeInScene());
    EXPECT_TRUE(Piece(1)->IsDrag) << "still the current piece";
    EXPECT_TRUE(Piece(1)->IsGo);
    Play("wait 1");
    EXPECT_EQ(Stages(), "000000");
    EXPECT_FALSE(Find("Rbanim(Clone)"));
    FeedPiece(1);  // and it can still be fed
    EXPECT_FALSE(Find("rubber1"));
}

// ---- the machine run ----------------------------------------------------------------------

TEST_F(Level1, MachineRunsOnItsClockAfterTheTenthPiece) {
    Arrive("level1");
    ToFilling();
    for (int k = 1; k < Scene1Script::kPieces; ++k) FeedPiece(k);
    Play("wait 1");
    GameObject* pipe = Find("Pipe");
    GameObject* ballM = Find("BallM");
    auto* fire = Find("Fire")->Get<AudioSource>();
    ASSERT_TRUE(fire->isPlaying());
    float ballMx = ballM->position().x;
    FeedPiece(Scene1Script::kPieces, false);  // the contact is in this frame
    double t0 = Now();
    // Each step of the run, and the moment it comes, seconds after the tenth piece.
    const struct {
        const char* what;
        double at;
        std::function<bool()> seen;
    } steps[] = {
        {"fill stage 5 and the pipe at work", 0.5,
         [&] { return Bowl()->Child(5)->activeSelf() && pipe->Get<Animator>()->enabled(); }},
        {"fire quiet and the camera on its way", 2.5, [&] { return !fire->isPlaying() && Pan().IsGo; }},
        {"pipe spouting and the first strip", 3.5,
         [&] { return pipe->Child(2)->Get<ParticleEmitter>()->isPlaying() && ballM->Child(1)->Get<Animator>()->enabled(); }},
        {"the press down and the second strip", 5.5,
         [&] { return ballM->position().y == -0.8f && ballM->Child(2)->Get<Animator>()->enabled(); }},
        {"the pipe told to stop", 7.5, [&] { return pipe->Get<Animator>()->lastTrigger == "IsGo"; }},
        {"the first cut point", 8.5, [&] { return LiveCut() != nullptr; }},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_LE(FramesUntil(s.seen, 900), 900);
        EXPECT_NEAR(Now() - t0, s.at, kDt / 2);
    }
    EXPECT_EQ(Bowl()->Child(4)->activeSelf(), false);
    EXPECT_FALSE(pipe->activeSelf()) << "the pipe is gone with the first cut point";
    EXPECT_FALSE(pipe->Child(2)->Get<ParticleEmitter>()->isPlaying());
    EXPECT_EQ(ballM->position().x, ballMx) << "the press drops straight down";
    EXPECT_EQ(ballM->position().z, 0);
    ExpectHand(true, Scene1Script::kFirstCutHand);
    EXPECT_EQ(HitAt(Scene1Script::kFirstCutHand), "Cut") << "the hand points at the first cut point";
    EXPECT_EQ(engine.mainCamera()->gameObject().position(), (Vec3{12, 0, -10})) << "the pan is over by now";
}

// ---- the cuts -------------------------------------------------------------------------------

TEST_F(Level1, TwelveCutPointsInTheirPlacesThenTheButtonHand) {
    Arrive("level1");
    ToCutting();
    const Vec2 places[Scene1Script::kCuts] = {
        {11.7f, 0},     {10.45f, -0.4f}, {9.35f, -0.37f}, {8, 0},          {7.9f, -0.6f},   {11.9f, -0.6f},
        {11.67f, -1.28f}, {10.4f, -1.65f}, {9.31f, -1.64f}, {7.92f, -1.29f}, {7.92f, -1.9f}, {11.84f, -1.9f},
    };
    std::set<std::uint64_t> made;
    GameObject* ballM = Find("BallM");
    for (int i = 1; i <= Scene1Script::kCuts; ++i) {
        SCOPED_TRACE("cut " + std::to_string(i));
        GameObject* cut = LiveCut();
        ASSERT_TRUE(cut);
        GameObject* point = cut->parent();
        EXPECT_EQ(point->name, "CutPoint(Clone)");
        made.insert(point->id());
        EXPECT_NEAR(point->position().x, places[i - 1].x, 1e-4);
        EXPECT_NEAR(point->position().y, places[i - 1].y, 1e-4);
        Vec2 touch = places[i - 1] + kCutOffset;
        EXPECT_EQ(HitAt(touch), "Cut");
        Play("tap " + std::to_string(touch.x) + " " + std::to_string(touch.y));
        EXPECT_EQ(S().Cutcnt, i);
        EXPECT_FALSE(cut->Get<Collider>()) << "tapped once only";
        EXPECT_EQ(cut->Get<Animator>()->lastTrigger, "IsGo");
        ExpectHand(false);
        Play("tap " + std::to_string(touch.x) + " " + std::to_string(touch.y));  // again: nothing
        EXPECT_EQ(S().Cutcnt, i);
        // Held by its id: a destroyed object is freed at the end of its frame.
        std::uint64_t id = point->id();
        auto exists = [&] {
            for (GameObject* o : engine.Objects())
                if (o->id() == id) return true;
            return false;
        };
        Play("wait 2.9");
        EXPECT_FALSE(LiveCut()) << "the next one comes 3 s after the cut";
        EXPECT_TRUE(exists());
        Play("wait 0.1");
        EXPECT_FALSE(exists()) << "the tapped cut point goes 3 s after its cut";
        EXPECT_EQ(Find("Ru1") != nullptr, i >= 6);
        EXPECT_EQ(ballM->Child(1)->activeSelf(), i < 6);
        EXPECT_EQ(Find("Ru2") != nullptr, i >= 12);
        EXPECT_EQ(ballM->Child(2)->activeSelf(), i < 12);
    }
    EXPECT_EQ(made.size(), 12u);
    EXPECT_TRUE(S().T4);
    ExpectHand(true, Scene1Script::kButtonHand);
    Play("wait 10");
    EXPECT_FALSE(LiveCut()) << "no thirteenth cut point";
    EXPECT_EQ(S().Cutcnt, 12);
    EXPECT_EQ(Count("CutPoint(Clone)"), 0);
}

// ---- the machine button ------------------------------------------------------------------------

TEST_F(Level1, MachineButtonTakesTwoPressesFiveSecondsApart) {
    Arrive("level1");
    ToCutting();
    Play("tap machinebutton");  // during the cutting: nothing
    GameObject* button = Find("MachineButton");
    EXPECT_EQ(Sprite(button), "l1_button_ready");
    CutAll();
    auto* smoke = Find("Smoke")->Get<ParticleEmitter>();
    // Each row: what is done, then the button's picture, the flags, the smoke, the hand and the tray.
    const struct {
        const char* script;
        const char* sprite;
        bool t4, t5, smoking, hand, tray;
    } rows[] = {
        {"tap machinebutton", "l1_button_busy", false, false, false, false, false},
        {"wait 2\ntap machinebutton", "l1_button_busy", false, false, false, false, false},  // too soon
        {"wait 1", "l1_button_busy", false, false, true, false, false},                       // smoke at 3 s
        {"wait 1.8\ntap machinebutton", "l1_button_busy", false, false, true, false, false},  // 4.9 s: too soon
        {"wait 0.2", "l1_button_busy", false, true, true, true, false},                       // hand at 5 s
        {"tap machinebutton", "l1_button_done", false, false, false, false, true},
        {"wait 0.5\ntap machinebutton", "l1_button_done", false, false, false, false, true},  // done
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.script);
        Play(r.script);
        EXPECT_EQ(Sprite(button), r.sprite);
        EXPECT_EQ(S().T4, r.t4);
        EXPECT_EQ(S().T5, r.t5);
        EXPECT_EQ(smoke->isPlaying(), r.smoking);
        ExpectHand(r.hand, Scene1Script::kButtonHand);
        EXPECT_EQ(Find("Stray") != nullptr, r.tray);
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(Find("ball" + std::to_string(k)) != nullptr, r.tray);
    }
}

// ---- the tray and the finish ---------------------------------------------------------------------

TEST_F(Level1, TrayTakesBallsInAnyOrderFillingSlotsInOrderAndFinishesOnce) {
    Arrive("level1", "R", "G");
    ToTray();
    GameObject* tray = Find("Stray");
    auto& stray = *tray->Get<StrayScript>();
    EXPECT_EQ(stray.Ballcnt, 0);
    auto slots = [&] {
        std::string s;
        for (int i = 0; i < 6; ++i) s += tray->Child(i)->activeSelf() ? '1' : '0';
        return s;
    };
    // A ball taken before the tray's hand shows leaves the hand to come at 1 s.
    Play("drag ball4 Stray 0.3");
    EXPECT_EQ(slots(), "100000");
    EXPECT_FALSE(Find("ball4"));
    ExpectHand(false);
    Play("wait 0.8");
    ExpectHand(true, StrayScript::kHandAt);
    EXPECT_EQ(HitAt(StrayScript::kHandAt), "Stray");
    // Let go away from the tray, ball 5 glides home across it and is taken on the way.
    Play("press ball5\nmove 20 -1.3\nmove 20 3.2\nmove 18.5 3.2\nrelease");
    EXPECT_TRUE(Find("ball5")) << "let go outside";
    ASSERT_LE(FramesUntil([&] { return !Find("ball5"); }, 30), 30) << "taken while gliding home";
    EXPECT_EQ(slots(), "110000");
    Play("drag ball1 Stray 0.3\ndrag ball6 Stray 0.3\ndrag ball2 Stray 0.3");
    EXPECT_EQ(slots(), "111110");
    EXPECT_EQ(stray.Ballcnt, 5);
    EXPECT_FALSE(Find("Next"));
    Play("press ball3\nmove 17 0.9");  // the sixth: the tray is full in this frame
    EXPECT_EQ(slots(), "111111");
    EXPECT_EQ(stray.Ballcnt, 6);
    EXPECT_FALSE(Find("Next"));
    int seen = 0;
    Frames(1);  // the tray's check tells the level...
    seen += S().T6;
    EXPECT_FALSE(stray.enabled());
    Frames(1);  // ...which finishes in its next frame
    EXPECT_FALSE(S().T6);
    EXPECT_TRUE(Find("Next"));
    GameObject* stars = Find("StarParty(Clone)");
    ASSERT_TRUE(stars);
    EXPECT_NEAR(stars->position().x, 12, 1e-4);
    EXPECT_NEAR(stars->position().y, 1.3f, 1e-4);
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        seen += S().T6;
    }
    EXPECT_LE(seen, 1) << "the finish is asked for once";
    EXPECT_EQ(Count("StarParty(Clone)"), 0) << "the stars go after 3 s";
    EXPECT_TRUE(Find("Next"));
    // The balls and the slots came out in the player's colour.
    EXPECT_EQ(Sprite(tray->Child(0)), "ball_G");
}

// The new rubber and the balls take the colour type; the raw rubber does not.
TEST(Level1Colour, StripsScrapBallsAndSlotsTakeTheColourType) {
    const struct {
        const char *btype, *suffix;
    } rows[] = {{"R", "R"}, {"G", "G"}, {"W", "W"}, {"WR", "WR"}, {"X", "R"}};
    for (auto& r : rows) {
        SCOPED_TRACE(r.btype);
        test::LevelSession s;
        s.Arrive("level1", "R", r.btype);
        s.Frames(1);
        GameObject* ballM = s.Find("BallM");
        EXPECT_EQ(test::LevelSession::SpriteOf(ballM->Child(1)), std::string("l1_strip_") + r.suffix);
        EXPECT_EQ(test::LevelSession::SpriteOf(ballM->Child(2)), std::string("l1_strip_") + r.suffix);
        // The hidden ones are painted as they first show.
        for (const char* name : {"Ru1", "ball1", "ball6"}) {
            GameObject* o = nullptr;
            for (GameObject* x : s.engine.Objects())
                if (x->name == name) o = x;
            ASSERT_TRUE(o) << name;
            o->SetActive(true);
        }
        s.Frames(1);
        EXPECT_EQ(test::LevelSession::SpriteOf(s.Find("Ru1")), std::string("l1_scrap_") + r.suffix);
        EXPECT_EQ(test::LevelSession::SpriteOf(s.Find("ball1")), std::string("ball_") + r.suffix);
        EXPECT_EQ(test::LevelSession::SpriteOf(s.Find("ball6")), std::string("ball_") + r.suffix);
        EXPECT_EQ(test::LevelSession::SpriteOf(s.Find("rubber1")).rfind("l1_rubber_", 0), 0u);
    }
}

// ---- RoundScript ------------------------------------------------------------------------------------

TEST_F(Level1, SpinningPropsTurnTwoHundredDegreesASecond) {
    Arrive("level1");
    Frames(1);
    GameObject* fan = Find("Fan");
    ASSERT_TRUE(fan->Get<RoundScript>());
    for (auto [step, seconds] : {std::pair{"step 0.05", 0.05f}, {"step 0", 0.0f}, {"step 0.1", 0.1f}}) {
        float before = fan->localRotation;
        Play(step);
        EXPECT_NEAR(fan->localRotation - before, 200 * seconds, 1e-3) << step;
    }
    fan->SetActive(false);
    float held = fan->localRotation;
    Play("wait 1");
    EXPECT_EQ(fan->localRotation, held) << "only deactivating stops it";
}

// ---- the whole level ---------------------------------------------------------------------------------

TEST_F(Level1, DemoFinishesTheLevel) {
    Arrive("level1");
    test::PlayScript(engine, [] {
        std::ifstream in(std::string(BW_CONTENT_OUT) + "/demo/level1.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    EXPECT_TRUE(Find("Next"));
    EXPECT_EQ(S().Cutcnt, 12);
    EXPECT_EQ(Find("Stray")->Get<StrayScript>()->Ballcnt, 6);
}

}  // namespace
}  // namespace bw
