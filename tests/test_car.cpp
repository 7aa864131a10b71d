// The car level on the real scene, driven through the automation layer on the
// fixed clock: the truck drives in and halts at the stop sign, the three boxes
// are loaded in any order, and the truck drives off and is gone 5 s later.
#include <gtest/gtest.h>

#include <unistd.h>

#include "engine_test_util.h"
#include "level_session.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "behaviours/BoxDragScript.h"
#include "levels/CarScript.h"
#include "platform/automation/automation.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace bw {
namespace {

// The car level as the player arrives at it, with the colour and sound chosen.
class CarLevel : public test::LevelSession {
public:
    GameObject* car = nullptr;
    CarScript* script = nullptr;

    void Arrive(const std::string& btype = "WR", bool music = true) {
        ASSERT_NO_FATAL_FAILURE(LevelSession::Arrive("car", NameOf(btype), btype, music));
        car = engine.Find("Car");
        ASSERT_TRUE(car);
        script = car->Get<CarScript>();
        ASSERT_TRUE(script);
    }
    AudioSource* Sound() const { return car->Get<AudioSource>(); }
    ParticleEmitter* Exhaust() const { return car->Child(CarScript::kExhaust)->Get<ParticleEmitter>(); }
    RigidBody* Body() const { return car->Get<RigidBody>(); }
    bool Halted() const { return Body()->constraints == "all"; }
    // Runs frames until the truck has halted at the stop sign (at most `limit` seconds).
    void DriveIn(float limit = 10) {
        for (int i = 0; i < limit * 60 && !Halted(); ++i) Frames(1);
        ASSERT_TRUE(Halted()) << "the truck never reached the stop sign";
    }
    // Drags a box onto the truck's bed: press, move in small steps, and let go.
    void Load(const std::string& box) {
        Play("drag " + box + " 2.7 0 0.5");
    }
    // The loaded boxes shown on the truck, by child index.
    std::vector<int> ShownLoad() const {
        std::vector<int> shown;
        for (int i = CarScript::kFirstLoad; i < CarScript::kFirstLoad + CarScript::kBoxes; ++i)
            if (car->Child(i)->activeInScene()) shown.push_back(i);
        return shown;
    }
};

class Car : public ::testing::Test, public CarLevel {};

// ---- colours -----------------------------------------------------------------------

TEST(CarColours, TheSixBoxObjectsTakeTheColourTypeAndWRShowsR) {
    const struct {
        const char *btype, *sprite;
    } rows[] = {
        {"R", "car_box_R"},
        {"G", "car_box_G"},
        {"W", "car_box_W"},
        {"WR", "car_box_R"},  // there is no fourth picture
        {"X", "car_box_R"},   // no match: the scene's own pictures stay
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.btype);
        CarLevel s;
        s.Arrive(row.btype);
        // The scene's own picture is not the one chosen, so painting can be seen.
        for (GameObject* o : {s.script->B1, s.script->B2, s.script->B3, s.script->BB1, s.script->BB2, s.script->BB3})
            o->Get<SpriteRenderer>()->sprite = s.script->R;
        s.Frames(1);
        std::vector<GameObject*> six = {s.script->B1,  s.script->B2,  s.script->B3,
                                        s.script->BB1, s.script->BB2, s.script->BB3};
        for (GameObject* o : six) EXPECT_EQ(s.SpriteOf(o), row.sprite) << o->Path();
        EXPECT_EQ(s.SpriteOf(s.car), "car_body") << "the truck itself is not painted";
    }
}

// ---- driving in and the stop ---------------------------------------------------------

TEST_F(Car, DrivesInOnItsMotorsWithSoundAndExhaustAndHaltsAtTheStopSign) {
    Arrive();
    Frames(1);
    EXPECT_TRUE(script->W1 && script->W2 && script->W1 != script->W2) << "two distinct wheel joints";
    EXPECT_TRUE(script->W1->useMotor && script->W2->useMotor);
    EXPECT_EQ(script->W1->connected, car->Child(0));
    EXPECT_EQ(script->W2->connected, car->Child(1));
    EXPECT_TRUE(Sound()->isPlaying());
    EXPECT_EQ(Sound()->volume, 1.0f);
    EXPECT_TRUE(Exhaust()->isPlaying());
    EXPECT_FALSE(Find("Hand(Clone)"));
    float startX = car->position().x;
    float startTurn = car->Child(0)->localRotation;
    Play("wait 1");
    EXPECT_LT(car->position().x, startX - 1) << "the motors drive it in from the right";
    EXPECT_GT(car->Child(0)->localRotation, startTurn + 90) << "its wheels roll it to the left";

    DriveIn();
    Frames(1);
    EXPECT_FALSE(script->W1->useMotor || script->W2->useMotor);
    EXPECT_FALSE(Sound()->isPlaying());
    EXPECT_FALSE(Exhaust()->isPlaying());
    GameObject* hand = Find("Hand(Clone)");
    ASSERT_TRUE(hand);
    EXPECT_NEAR(hand->position().x, -5, 1e-4);
    EXPECT_NEAR(hand->position().y, -2.5, 1e-4);
    EXPECT_EQ(engine.physics().OverlapPoint({-5, -2.5f})->gameObject().name, "box2") << "the hand points at a box";
    for (GameObject* box : {script->B1, script->B2, script->B3}) EXPECT_TRUE(box->Get<BoxDragScript>()->IsDrag);

    // Frozen where it stopped: no creep over a second, wheels and all.
    Vec3 at = car->position();
    float rot = car->rotation();
    Play("wait 1");
    EXPECT_NEAR(car->position().x, at.x, 1e-4);
    EXPECT_NEAR(car->position().y, at.y, 1e-4);
    EXPECT_NEAR(car->rotation(), rot, 1e-3);
    for (int i = 0; i < 2; ++i) {  // and its wheels have come to rest under it
        WheelJoint* joint = i == 0 ? script->W1 : script->W2;
        Vec3 local = car->InverseTransformPoint(car->Child(i)->position());
        EXPECT_NEAR(local.x, joint->anchor.x, 0.01) << "wheel " << i;
        EXPECT_NEAR(local.y, joint->anchor.y, 0.1) << "wheel " << i;
    }
    // Parked with its bed under the second hand's point.
    Collider* bed = engine.physics().OverlapPoint({2.7f, 1.5f});
    ASSERT_TRUE(bed);
    EXPECT_EQ(&bed->gameObject(), car) << "the second hand points at the truck";
}

TEST_F(Car, TheBoxesCannotBeDraggedBeforeTheTruckHasStopped) {
    Arrive();
    Play("wait 0.5\npress box1\nmove -6 0\nmove 0 0\nmove 2 0\nrelease\nframes 2");
    GameObject* box = Find("box1");
    ASSERT_TRUE(box) << "not loaded";
    EXPECT_NEAR(box->position().x, -6.4, 1e-4);
    EXPECT_NEAR(box->position().y, -2.425, 1e-4);
    EXPECT_FALSE(box->Get<BoxDragScript>()->IsDrag);
    EXPECT_FALSE(Find("Hand2(Clone)"));
    EXPECT_EQ(script->loaded(), 0);
    EXPECT_TRUE(ShownLoad().empty());
}

// ---- loading ---------------------------------------------------------------------------

TEST(CarLoading, TheLoadShowsInOrderWhicheverBoxArrives) {
    const std::vector<std::vector<std::string>> orders = {
        {"box3", "box1", "box2"}, {"box1", "box2", "box3"}, {"box2", "box3", "box1"}};
    for (auto& order : orders) {
        SCOPED_TRACE(order[0] + " " + order[1] + " " + order[2]);
        CarLevel s;
        s.Arrive();
        s.DriveIn();
        s.Play("frames 1");
        s.Load(order[0]);
        EXPECT_EQ(s.ShownLoad(), std::vector<int>{2}) << "the first box aboard shows child 2";
        EXPECT_FALSE(s.Find(order[0]));
        EXPECT_FALSE(s.Find("Hand2(Clone)")) << "the first box clears the second hand";
        s.Load(order[1]);
        EXPECT_EQ(s.ShownLoad(), (std::vector<int>{2, 3}));
        s.Load(order[2]);
        EXPECT_EQ(s.ShownLoad(), (std::vector<int>{2, 3, 4}));
    }
}

TEST_F(Car, AFirstPressSwapsTheHandForTheSecondHandAtTheTruck) {
    Arrive();
    DriveIn();
    Play("frames 1\npress box2\nmove -4 0");
    EXPECT_FALSE(Find("Hand(Clone)"));
    GameObject* hand2 = Find("Hand2(Clone)");
    ASSERT_TRUE(hand2);
    EXPECT_NEAR(hand2->position().x, 2.7, 1e-4);
    EXPECT_NEAR(hand2->position().y, 1.5, 1e-4);
    // Let go short of the truck: it glides home, and can be dragged again.
    Play("release\nwait 0.5");
    GameObject* box = Find("box2");
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->position().x, -5, 1e-4);
    EXPECT_TRUE(Find("Hand2(Clone)")) << "the second hand stays until a box is loaded";
    Load("box2");
    EXPECT_FALSE(Find("box2"));
    EXPECT_FALSE(Find("Hand2(Clone)"));
}

// A box pressed while the truck drives in and held until it stops: the drag
// begins as it unlocks, the first hand gives way, and the load clears the second.
TEST_F(Car, ABoxHeldFromBeforeTheStopMovesTheHintOn) {
    Arrive();
    Play("wait 0.5\npress box1\nmove -6 -2");
    DriveIn();
    Frames(2);
    EXPECT_FALSE(Find("Hand(Clone)")) << "the first hand stayed at the boxes";
    ExpectHand("Hand2(Clone)", true, {2.7f, 1.5f});
    Play("move 0 0\nmove 2.7 0\nrelease");
    EXPECT_FALSE(Find("box1")) << "loaded";
    EXPECT_EQ(Count("Hand(Clone)") + Count("Hand2(Clone)"), 0);
}

// A box flicked over the whole truck between two frames is loaded in that
// frame, while still held, as a slow drag over it would be.
TEST_F(Car, ABoxFlickedRightOverTheTruckIsLoadedOnTheWay) {
    Arrive();
    DriveIn();
    Play("frames 1\npress box3\nmove -3 5\nmove 8 -3");
    EXPECT_EQ(script->loaded(), 1);
    EXPECT_FALSE(Find("box3"));
    Play("release");
}

// Lifted over the truck and let go, a box glides home straight through it and is loaded.
TEST_F(Car, ABoxGlidingHomeAcrossTheTruckIsLoadedAllTheSame) {
    Arrive();
    DriveIn();
    Play("frames 1\npress box1\nmove -6.4 0\nmove -6.4 3.6\nmove -2 3.6\nmove 2 3.6\nmove 7 3.6\nframes 1");
    GameObject* box = Find("box1");
    ASSERT_TRUE(box) << "carried over the truck without touching it";
    EXPECT_EQ(script->loaded(), 0);
    Play("release\nframes 1");
    EXPECT_TRUE(box->Get<BoxDragScript>()->IsGo) << "let go: on its way home";
    Play("wait 0.5");
    EXPECT_FALSE(Find("box1")) << "crossing the truck on its way home loads it";
    EXPECT_EQ(ShownLoad(), std::vector<int>{2});
}

// ---- the departure ------------------------------------------------------------------------

TEST_F(Car, NextShowsTheFrameAfterTheThirdBoxAndTheTruckGoesFiveSecondsLater) {
    Arrive();
    DriveIn();
    Play("frames 1");
    Load("box1");
    Load("box2");
    // The third box, a frame at a time, to see the frame it is loaded in.
    ScriptPlayer player;
    std::string error;
    ASSERT_TRUE(player.LoadText("drag box3 2.7 0 0.5", error)) << error;
    std::ostringstream out, err;
    int frames = 0;
    while (script->loaded() < 3 && frames < 120) {
        player.BeforeFrame(engine, out, error);
        engine.Frame(test::kDt);
        ++frames;
    }
    ASSERT_EQ(script->loaded(), 3) << "the third box was never loaded";
    EXPECT_FALSE(Find("Next")) << "not in the frame of the contact";
    EXPECT_TRUE(Halted());
    Frames(1);
    EXPECT_TRUE(Find("Next")) << "the first frame after the third box";
    EXPECT_EQ(script->loaded(), 0);
    EXPECT_EQ(Body()->constraints, "none");
    EXPECT_TRUE(script->W1->useMotor && script->W2->useMotor);
    EXPECT_TRUE(Sound()->isPlaying());
    EXPECT_TRUE(Exhaust()->isPlaying());
    GameObject* stars = Find("StarParty(Clone)");
    ASSERT_TRUE(stars);
    EXPECT_NEAR(stars->position().x, 0, 1e-4);
    EXPECT_NEAR(stars->position().y, 0, 1e-4);

    float parked = car->position().x;
    int bodies = engine.physics().BodyCount();
    Frames(299);
    ASSERT_TRUE(Find("Car")) << "still there 5 s after, less a frame";
    EXPECT_LT(car->position().x, parked - 8) << "it drives off to the left";
    EXPECT_FALSE(Find("StarParty(Clone)"));
    Frames(1);
    EXPECT_FALSE(Find("Car")) << "gone 5 s after the departure";
    EXPECT_FALSE(Find("WheelFront"));
    EXPECT_FALSE(Find("WheelBack"));
    EXPECT_FALSE(Find("Load1"));
    EXPECT_EQ(engine.physics().JointCount(), 0);
    EXPECT_EQ(engine.physics().BodyCount(), bodies - 3) << "the truck's body and both wheels";
    EXPECT_TRUE(Find("Next"));
    Frames(60);
    EXPECT_TRUE(Find("Next"));
}

// Next on the car leads where the build list says: back to the main menu, after
// the full-screen ad, while the car is the last level; to the level after it otherwise.
TEST_F(Car, NextLeadsWhereTheBuildListSays) {
    Arrive();
    const int after = engine.CurrentSceneIndex() + 1;
    const int expected = after == static_cast<int>(engine.buildList().size()) ? 0 : after;
    DriveIn();
    Play("frames 1");
    for (const char* box : {"box1", "box2", "box3"}) Load(box);
    Play("wait 1\nclick Next\nframes 2");
    if (engine.ads() && engine.ads()->Blocking()) Play("ad close\nframes 1");
    Play("wait 1");
    EXPECT_EQ(engine.CurrentSceneIndex(), expected);
    EXPECT_FALSE(Find("Car"));
    EXPECT_EQ(engine.physics().JointCount(), 0);
}

// Leaving mid-drive (Back, Home, Retry) takes the truck down with its joints, and
// coming back builds a whole new one.
TEST_F(Car, LeavingMidDriveLeavesNoJointBehind) {
    Arrive();
    Play("wait 1");
    ASSERT_EQ(engine.physics().JointCount(), 2);
    int carIndex = engine.CurrentSceneIndex();
    ASSERT_TRUE(engine.LoadSceneNow(1).empty());  // the ball choice
    test::RunFrames(engine, 2);
    EXPECT_EQ(engine.physics().JointCount(), 0);
    EXPECT_FALSE(Find("Car"));
    ASSERT_TRUE(engine.LoadSceneNow(carIndex).empty());
    Play("wait 1");
    EXPECT_EQ(engine.physics().JointCount(), 2);
    GameObject* again = Find("Car");
    ASSERT_TRUE(again);
    EXPECT_LT(again->position().x, 14) << "the new truck drives in as the first did";
}

// Volume by switch: fixed once at the start; every play and stop after that happens regardless.
TEST(CarSound, FollowsTheSwitchByVolumeThroughoutTheLevel) {
    for (bool music : {true, false}) {
        SCOPED_TRACE(music ? "sound on" : "sound off");
        CarLevel s;
        s.Arrive("G", music);
        float want = music ? 1.0f : 0.0f;
        s.Play("frames 1");
        EXPECT_TRUE(s.Sound()->isPlaying()) << "the engine runs from the start either way";
        EXPECT_EQ(s.Sound()->volume, want);
        s.DriveIn();
        s.Play("frames 1");
        EXPECT_FALSE(s.Sound()->isPlaying());
        EXPECT_EQ(s.Sound()->volume, want);
        for (const char* box : {"box1", "box2", "box3"}) s.Load(box);
        s.Play("frames 2");
        ASSERT_TRUE(s.Find("Next"));
        EXPECT_TRUE(s.Sound()->isPlaying()) << "it drives off with its engine running";
        EXPECT_EQ(s.Sound()->volume, want) << "after the departure too";
        s.Play("wait 4.5");
        EXPECT_EQ(s.Sound()->volume, want);
    }
}


// ---- what the level expects of its scene -------------------------------------------------

// The shipped content with the car's scene changed by one replacement.
std::vector<std::string> CheckWithCarScene(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() /
                   ("bw_car_check_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(BW_CONTENT_OUT, dir, fs::copy_options::recursive);
    fs::path scene = dir / "scenes" / "car.json";
    std::ifstream in(scene);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    std::ofstream(scene) << text;
    auto lines = CheckContentTree(dir.string());
    fs::remove_all(dir);
    return lines;
}

TEST(CarContent, TheCheckerNamesWhatTheTruckIsMissing) {
    const struct {
        const char *from, *to, *expected;
    } cases[] = {
        {R"("W2": "Car#1")", R"("W2": "Car")", "Car: CarScript.W2: the same joint as W1; name the second with \"#1\""},
        {R"("W2": "Car#1")", R"("W2": "Car#2")", "CarScript.W2: object 'Car' has 2 WheelJoints, so #2 is out of range"},
        {R"("B2": "box2")", R"("B2": "Dock")", "Car: CarScript.B2: the box must be named \"box2\", not \"Dock\""},
        {R"({"name": "box3", "position": [-3.6, -2.425, 0], "components": [
      {"type": "SpriteRenderer", "sprite": "car_box_R", "order": 30},
      {"type": "BoxCollider", "trigger": true, "size": [1.2, 1.2]},)",
         R"({"name": "box3", "position": [-3.6, -2.425, 0], "components": [
      {"type": "SpriteRenderer", "sprite": "car_box_R", "order": 30},
      {"type": "BoxCollider", "size": [1.2, 1.2]},)",
         "box3: BoxDragScript: the BoxCollider of a draggable piece must be a trigger"},
        {R"("children": [
      {"name": "WheelFront")",
         R"("children": [
      {"name": "Spare"},
      {"name": "WheelFront")",
         "Car: CarScript: child 5 must carry a ParticleEmitter (the exhaust)"},
        {R"("BB3": "Car/Load3",)", "", "Car: CarScript.BB3: not set"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.to);
        auto lines = CheckWithCarScene(c.from, c.to);
        ASSERT_FALSE(lines.empty());
        ASSERT_LE(lines.size(), 2u) << "one fault, one or two lines about it";
        bool found = false;
        for (auto& line : lines) {
            found = found || line.find(c.expected) != std::string::npos;
            EXPECT_NE(line.find("car.json"), std::string::npos) << line;
        }
        EXPECT_TRUE(found) << lines[0];
    }
}

}  // namespace
}  // namespace bw
