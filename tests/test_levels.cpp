// Level 5 (the ball dispenser) and level 2 (the freezer) on the real scenes,
// driven through the automation layer on the fixed clock; and the whole game
// played through by the autoplay in every colour.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "level_session.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "levels/Scene2Script.h"
#include "levels/Scene5Script.h"
#include "platform/automation/automation.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace bw {
namespace {

using Session = test::LevelSession;

class LevelTest : public ::testing::Test, public Session {};

// ---- level 5 -----------------------------------------------------------------

TEST_F(LevelTest, Level5DropsFiveBallsThreeSecondsApartAndEndsAt23Seconds) {
    Arrive("level5");
    Play("wait 0.5");
    ExpectHand("Hand(Clone)", true, {-1, 3.8f});
    ASSERT_EQ(engine.physics().OverlapPoint({-1, 3.8f})->gameObject().name, "handle")
        << "the hand must point at the handle";
    GameObject* handle = Find("handle");
    GameObject* level = Find("Dispenser");
    auto* sound = level->Get<AudioSource>();
    EXPECT_FALSE(handle->Get<Animator>()->enabled());

    Play("tap -1 3.8\ntap -1 3.8");  // a quick second tap finds no collider: one chain only
    int frame = 4;                    // frames since the first tap's frame, counting it as 1
    ExpectHand("Hand(Clone)", false);
    EXPECT_TRUE(handle->Get<Animator>()->enabled());
    EXPECT_EQ(handle->Get<Collider>(), nullptr);
    EXPECT_TRUE(sound->isPlaying());

    auto until = [&](int f) {
        Frames(f - frame);
        frame = f;
    };
    for (int k = 1; k <= Scene5Script::kBalls; ++k) {
        until(180 * k);  // the frame just before drop k
        EXPECT_EQ(Count("Ball(Clone)"), k - 1) << "before drop " << k;
        until(180 * k + 1);
        ASSERT_EQ(Count("Ball(Clone)"), k) << "drop " << k << " comes 3 s after the last";
        GameObject* ball = nullptr;
        for (GameObject* o : engine.Objects())
            if (o->name == "Ball(Clone)") ball = o;
        EXPECT_NEAR(ball->position().x, -3.5f, 1e-4);
        EXPECT_NEAR(ball->position().y, -1.3f, 1e-4);
    }
    EXPECT_EQ(level->Get<Scene5Script>()->ballCount(), 5);
    until(23 * 60);
    EXPECT_FALSE(Find("Next")) << "not before 23 s";
    EXPECT_TRUE(sound->isPlaying());
    until(23 * 60 + 1);
    EXPECT_TRUE(Find("Next"));
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(Count("StarParty(Clone)"), 1);
    until(26 * 60);
    EXPECT_EQ(Count("StarParty(Clone)"), 1);
    until(26 * 60 + 1);
    EXPECT_EQ(Count("StarParty(Clone)"), 0) << "the stars go 3 s after they came";
    EXPECT_TRUE(Find("Next"));
    until(40 * 60);
    EXPECT_EQ(Count("Ball(Clone)"), 5) << "never a sixth";

    // The balls fell and rolled into the bin: all of them lie inside its walls.
    GameObject* bin = Find("Bin");
    for (GameObject* o : engine.Objects()) {
        if (o->name != "Ball(Clone)") continue;
        EXPECT_NEAR(o->position().x, bin->position().x, 1.3) << "a ball missed the bin";
        EXPECT_LT(o->position().y, bin->position().y + 0.6) << "a ball is not in the bin";
    }
}

TEST(Level5, PaintsTheHandleByColourNameAndTheBallsByColourType) {
    const struct {
        const char *bname, *btype, *dots, *ball;
    } rows[] = {
        {"R", "R", "handle_dot_R", "ball_R"},
        {"G", "G", "handle_dot_G", "ball_G"},
        {"W", "W", "handle_dot_W", "ball_W"},
        {"R", "WR", "handle_dot_R", "ball_WR"},  // what the choice "WR" sets
        {"X", "X", "handle_dot_R", "ball_WR"},   // no match: the scene's and the template's own stay
    };
    for (auto& row : rows) {
        SCOPED_TRACE(std::string(row.bname) + "/" + row.btype);
        Session s;
        s.Arrive("level5", row.bname, row.btype);
        s.Play("frames 1");
        GameObject* handle = s.Find("Handle");
        for (int i = 0; i < 5; ++i) EXPECT_EQ(s.SpriteOf(handle->Child(i)), row.dots) << "part " << i;
        EXPECT_EQ(s.SpriteOf(handle->Child(5)), "handle_base") << "only the first five parts are painted";
        s.Play("tap -1 3.8\nwait 3");
        GameObject* ball = s.Find("Ball(Clone)");
        ASSERT_TRUE(ball);
        EXPECT_EQ(s.SpriteOf(ball), row.ball);
    }
}

// Play if on: the machine sound starts at the tap only with the sound on; the
// ball's pop and the chime of the stars play at the switch's volume. The level
// runs the same either way.
TEST(Level5, SoundFollowsTheSwitchAndTheLevelEndsEitherWay) {
    for (bool music : {true, false}) {
        SCOPED_TRACE(music ? "sound on" : "sound off");
        Session s;
        s.Arrive("level5", "R", "WR", music);
        auto* machine = s.Find("Dispenser")->Get<AudioSource>();
        s.Play("wait 0.5\ntap -1 3.8");
        EXPECT_EQ(machine->isPlaying(), music);
        s.Play("wait 3");
        auto* pop = s.Find("Ball(Clone)")->Get<AudioSource>();
        EXPECT_EQ(pop->volume, music ? 1.0f : 0.0f);
        s.Play("wait 20");
        ASSERT_TRUE(s.Find("Next"));
        EXPECT_FALSE(machine->isPlaying());
        auto* chime = s.Find("StarParty(Clone)")->Get<AudioSource>();
        EXPECT_EQ(chime->volume, music ? 1.0f : 0.0f);
    }
}

// ---- level 2 -----------------------------------------------------------------

TEST_F(LevelTest, Level2FreezesTheTrayInTurnAndRestoresTheIdleSprite) {
    Arrive("level2");
    GameObject* freezer = Find("Freezer");
    GameObject* state = freezer->Child(0);
    // Whatever picture the scene gives the state, the end brings back exactly that one.
    Sprite loaded{engine.assets().FindSprite("panel")};
    state->Get<SpriteRenderer>()->sprite = loaded;
    auto* script = freezer->Get<Scene2Script>();
    GameObject* button = Find("freeze button");
    Play("wait 0.5");
    ExpectHand("Hand(Clone)", true, Scene2Script::kTrayHand);
    EXPECT_EQ(engine.physics().OverlapPoint(Scene2Script::kTrayHand)->gameObject().name, "tray");
    EXPECT_EQ(engine.physics().OverlapPoint(Scene2Script::kButtonHand)->gameObject().name, "freeze button");

    Play("tap -3.5 2\nwait 0.2");  // out of turn: the tray is not in yet
    EXPECT_EQ(button->localRotation, 0);
    EXPECT_FALSE(script->T1 || script->T2);
    EXPECT_EQ(SpriteOf(state), "panel");
    ExpectHand("Hand(Clone)", true, Scene2Script::kTrayHand);

    Play("press 3.5 -0.8\nmove 2 -0.5");
    ExpectHand("Hand(Clone)", false);
    ExpectHand("Hand2(Clone)", true, {-2, 0});
    Play("move 0 -0.3\nmove -1 -0.1\nmove -2 0\nrelease\nframes 1");
    EXPECT_FALSE(Find("tray"));
    EXPECT_TRUE(Find("StrayAnim"));
    EXPECT_TRUE(script->T1);
    ExpectHand("Hand2(Clone)", false);
    ExpectHand("Hand(Clone)", true, Scene2Script::kButtonHand);

    Play("tap -3.5 2");
    int frame = 2;  // frames since the tap's frame, counting it as 1
    EXPECT_EQ(button->localRotation, 180);
    EXPECT_FALSE(script->T1);
    EXPECT_EQ(SpriteOf(state), "freezer_cold");
    ExpectHand("Hand(Clone)", false);
    Play("wait 2\ntap -3.5 2");  // while freezing: nothing
    frame += 122;
    EXPECT_EQ(button->localRotation, 180);
    EXPECT_EQ(SpriteOf(state), "freezer_cold");
    ExpectHand("Hand(Clone)", false);
    Frames(300 - frame);
    EXPECT_FALSE(script->T2) << "the freezing takes 5 s";
    Frames(1);
    EXPECT_TRUE(script->T2);
    EXPECT_EQ(SpriteOf(state), "freezer_done");
    ExpectHand("Hand(Clone)", true, Scene2Script::kButtonHand);
    EXPECT_FALSE(Find("Next"));

    Play("tap -3.5 2");
    EXPECT_EQ(button->localRotation, 0);
    EXPECT_EQ(SpriteOf(state), "panel") << "the idle sprite of the loaded scene";
    EXPECT_FALSE(script->T2);
    EXPECT_TRUE(Find("Next"));
    EXPECT_EQ(Count("StarParty(Clone)"), 1);
    ExpectHand("Hand(Clone)", false);
    Play("tap -3.5 2\nwait 3");
    EXPECT_EQ(button->localRotation, 0) << "done: the button stays off";
    EXPECT_EQ(Count("StarParty(Clone)"), 0);
    EXPECT_TRUE(Find("Next"));
}

// Let go outside the freezer, the tray glides home; the second hand stays and
// no hand comes to the button.
TEST_F(LevelTest, Level2TrayLetGoOutsideTheFreezerGoesHome) {
    Arrive("level2");
    Play("wait 0.5\ndrag 3.5 -0.8 3 3 0.3\nwait 0.5");
    GameObject* tray = Find("tray");
    ASSERT_TRUE(tray);
    EXPECT_NEAR(tray->position().x, 3.5f, 1e-4);
    EXPECT_NEAR(tray->position().y, -0.8f, 1e-4);
    ExpectHand("Hand2(Clone)", true, {-2, 0});
    ExpectHand("Hand(Clone)", false);
    EXPECT_FALSE(Find("Freezer")->Get<Scene2Script>()->T1);
}

// ---- the whole game ------------------------------------------------------------

// The autoplay from the main menu, in every colour, as a separate run of the game.
TEST(Autoplay, PlaysTheWholeGameInEveryColour) {
    std::ifstream in(std::string(BW_CONTENT_OUT) + "/build.json");
    auto scenes = nlohmann::json::parse(in)["scenes"].get<std::vector<std::string>>();
    for (const char* colour : {"R", "G", "W", "WR"}) {
        SCOPED_TRACE(colour);
        std::string cmd = std::string(BW_EXECUTABLE) + " --autoplay --headless --colour " + colour + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_TRUE(p);
        std::vector<std::string> lines;
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) lines.emplace_back(buf);
        int status = pclose(p);
        std::string all;
        for (auto& l : lines) all += l;
        ASSERT_EQ(status, 0) << all;
        ASSERT_EQ(lines.size(), scenes.size() - 2) << all;
        for (size_t i = 2; i < scenes.size(); ++i) {
            // Each by its number among the levels, the one its badge shows.
            std::string want = "level " + std::to_string(i - 1) + " (" + scenes[i] + ") finished at ";
            EXPECT_EQ(lines[i - 2].rfind(want, 0), 0u) << lines[i - 2];
        }
    }
}

}  // namespace
}  // namespace bw
