// The joints and triggers a level is built from: a hinge seesaw that flips a
// ball into a cup, played headless by the game clock; a body with no collider
// (the seesaw's pivot); edges that hold a ball on either side; and a trigger
// heard by a behaviour on another object, by the trigger object's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app.h"
#include "engine_test_util.h"
#include "platform/content/content.h"
#include "platform/physics/colliders.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"

namespace bw::test {
namespace {

// Hears the cup's trigger from an object of its own, as a level script would.
class CupWatcher : public Behaviour {
    BW_BEHAVIOUR(CupWatcher)
public:
    std::string cup;
    std::vector<std::string> heard;  // "in:Ball", "out:Ball"
    bool subscribed = false;
    void Fields(FieldBinder& f) override { f("cup", cup); }
    void OnStart() override {
        subscribed = SubscribeTrigger(
            cup, [this](Collider&, Collider& other) { heard.push_back("in:" + other.gameObject().name); },
            [this](Collider&, Collider& other) { heard.push_back("out:" + other.gameObject().name); });
    }
};
BW_REGISTER_BEHAVIOUR(CupWatcher);

// Plays the seesaw scene until the cup hears the ball, or `frames` pass.
struct Seesaw {
    Engine engine{FixtureConfig("seesaw")};
    GameObject* ball = nullptr;
    HingeJoint* hinge = nullptr;
    CupWatcher* watcher = nullptr;
    float widest = 0;  // the hinge's widest turn, deg
    int heardAt = -1;  // the frame the cup heard the ball
    Seesaw() {
        EXPECT_TRUE(engine.LoadSceneNow(0).empty());
        ball = engine.Find("Ball");
        hinge = engine.Find("Pivot")->Get<HingeJoint>();
        watcher = engine.Find("Referee")->Get<CupWatcher>();
    }
    // A 2 x 2 trigger called "Zone", away from the seesaw at (80, 0).
    GameObject* AddZone() {
        GameObject* zone = engine.CreateObject("Zone");
        zone->SetPosition({80, 0, 0});
        auto* box = zone->Add<BoxCollider>();
        box->size = {2, 2};
        box->trigger = true;
        return zone;
    }
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.Frame(kDt);
            widest = std::max(widest, std::fabs(hinge->angle()));
            if (heardAt < 0 && !watcher->heard.empty()) heardAt = i;
        }
    }
};

TEST(Hinge, ASeesawFlipsTheBallIntoTheCupAndAScriptElsewhereHearsItArrive) {
    Seesaw run;
    ASSERT_NE(run.ball, nullptr);
    const int bodiesWithoutPivot = 6;  // floor, plank, ball, weight, cup; the pivot is the sixth
    run.Play(1);
    EXPECT_EQ(run.engine.physics().BodyCount(), bodiesWithoutPivot) << "the pivot has a body of its own";
    EXPECT_EQ(run.engine.physics().JointCount(), 1);
    ASSERT_TRUE(run.watcher->subscribed);
    run.Play(8 * 60);
    // The weight lands on the far end, the plank turns to its stop and throws
    // the ball across into the cup, where it comes to rest.
    ASSERT_GE(run.heardAt, 0) << "the ball never reached the cup; it is at " << run.ball->position().x << ", "
                              << run.ball->position().y;
    EXPECT_EQ(run.watcher->heard, std::vector<std::string>{"in:Ball"});
    Vec3 cup = run.engine.Find("Cup")->position();
    Vec3 at = run.ball->position();
    EXPECT_NEAR(at.x, cup.x, 0.8f);
    EXPECT_GT(at.y, cup.y) << "held by the cup's floor";
    EXPECT_LT(at.y, cup.y + 0.6f);
    // The limits hold the plank (a little give at the stop, as Box2D's limits have).
    EXPECT_GT(run.widest, 15.0f);
    EXPECT_LT(run.widest, 24.0f);
    EXPECT_EQ(run.engine.Find("Pivot")->position().y, -1.0f) << "a static pivot stays put";
}

TEST(Hinge, AMotorTurnsTheHingeAndLimitsStopIt) {
    struct Case {
        bool limits;
        float speed;  // deg/s
        float lowest, highest;  // where the angle is after two seconds, deg (positive: counter-clockwise)
    } cases[] = {
        {false, 90, 170, 190},
        {true, 90, 29, 31},
        {true, -90, -31, -29},
    };
    for (const Case& c : cases) {
        Seesaw run;
        run.engine.Destroy(run.engine.Find("Weight"));
        run.engine.Destroy(run.engine.Find("Ball"));
        run.engine.Destroy(run.engine.Find("Floor"));  // room to turn
        run.hinge->SetLimits(c.limits, -30, 30);
        run.hinge->maxMotorTorque = 1e5f;
        run.hinge->useMotor = true;
        run.hinge->motorSpeed = c.speed;
        run.Play(1);
        run.hinge->SetMotorEnabled(true);
        run.Play(120);
        float angle = run.hinge->angle();
        EXPECT_GE(angle, c.lowest) << c.limits << " " << c.speed;
        EXPECT_LE(angle, c.highest) << c.limits << " " << c.speed;
    }
}

TEST(Hinge, ABodyWithoutAColliderFallsAndGoesWithItsRigidBody) {
    Seesaw run;
    GameObject* drop = run.engine.CreateObject("Drop");
    drop->SetPosition({50, 10, 0});
    auto* rb = drop->Add<RigidBody>();
    run.Play(1);
    const int bodies = run.engine.physics().BodyCount();
    run.Play(59);
    EXPECT_LT(drop->position().y, 6) << "a dynamic body falls, collider or not";
    run.engine.DestroyComponent(rb);
    run.Play(2);  // removed at the end of the first, the body goes at the next step
    EXPECT_EQ(run.engine.physics().BodyCount(), bodies - 1) << "without its RigidBody it keeps no body";
    float y = drop->position().y;
    run.Play(10);
    EXPECT_EQ(drop->position().y, y);
}

// A ball dropped on a cup-shaped edge from above, or thrown up at it from below,
// whichever way round its points run: held, unless the edge is one-sided and the
// ball comes from the side it lets through.
TEST(Hinge, AnEdgeOfManyPointsHoldsABallOnEitherSide) {
    struct Case {
        bool reversed, fromBelow, oneSided;
        bool held;
    } cases[] = {
        {false, false, false, true}, {true, false, false, true}, {false, true, false, true},
        {true, true, false, true},
        // One-sided: points left to right block from below, right to left from above.
        {false, true, true, true},   {false, false, true, false},
        {true, false, true, true},   {true, true, true, false},
    };
    for (const Case& c : cases) {
        Seesaw run;
        GameObject* cup = run.engine.CreateObject("Bowl");
        cup->SetPosition({100, 0, 0});
        auto* edge = cup->Add<EdgeCollider>();
        edge->points = {{-1, 1}, {-1, 0}, {1, 0}, {1, 1}};
        if (c.reversed) std::reverse(edge->points.begin(), edge->points.end());
        edge->oneSided = c.oneSided;
        GameObject* ball = run.engine.CreateObject("Drop");
        ball->SetPosition({100, c.fromBelow ? -2.0f : 3.0f, 0});
        ball->Add<CircleCollider>()->radius = 0.25f;
        ball->Add<RigidBody>()->gravityScale = c.fromBelow ? -1.0f : 1.0f;  // falls up at it from below
        run.Play(180);
        float y = ball->position().y;
        bool held = c.fromBelow ? y < 0 && y > -1 : y > 0 && y < 1;
        EXPECT_EQ(held, c.held) << "reversed " << c.reversed << " from below " << c.fromBelow << " one-sided "
                                << c.oneSided << ": ball at y " << y;
    }
}

TEST(Hinge, ASubscriptionHearsEntersAndLeavesAndEndsWithEitherObject) {
    for (const char* gone : {"listener", "trigger"}) {
        Seesaw run;
        GameObject* zone = run.AddZone();
        GameObject* listener = run.engine.CreateObject("Listener");
        auto* w = listener->Add<CupWatcher>();
        w->cup = "Zone";
        run.Play(1);
        ASSERT_TRUE(w->subscribed);
        GameObject* mover = run.engine.CreateObject("Mover");
        mover->SetPosition({76, 0, 0});
        mover->Add<CircleCollider>()->radius = 0.25f;
        run.Play(1);
        mover->SetPosition({80, 0, 0});
        run.Play(1);
        mover->SetPosition({84, 0, 0});
        run.Play(1);
        EXPECT_EQ(w->heard, (std::vector<std::string>{"in:Mover", "out:Mover"}));
        EXPECT_EQ(run.engine.triggerSubscriptions(), 2u);  // the scene's referee holds the other
        std::vector<std::string> before = w->heard;
        if (std::string(gone) == "listener") run.engine.Destroy(listener);
        else run.engine.Destroy(zone);
        run.Play(1);  // freed at the end of the frame, and the subscription with it
        EXPECT_EQ(run.engine.triggerSubscriptions(), 1u) << gone;
        if (std::string(gone) == "trigger") {
            mover->SetPosition({80, 0, 0});
            run.Play(2);
            EXPECT_EQ(w->heard, before);
        }
    }
}

// What a level does in a handler: destroys what entered, the trigger too, or
// subscribes again; nothing is heard twice, and nothing outlives the frame.
TEST(Hinge, AHandlerMayDestroyBothObjectsOrSubscribeAgain) {
    for (int mode = 0; mode < 3; ++mode) {
        Seesaw run;
        run.AddZone();
        GameObject* listener = run.engine.CreateObject("Listener");
        auto* w = listener->Add<CupWatcher>();
        w->cup = "Nowhere";  // subscribed by hand below
        testing::internal::CaptureStderr();
        run.Play(1);
        testing::internal::GetCapturedStderr();
        int heard = 0;
        Engine& engine = run.engine;
        ASSERT_TRUE(w->SubscribeTrigger("Zone", [&, mode](Collider& trigger, Collider& other) {
            ++heard;
            if (mode == 0) engine.Destroy(&other.gameObject());
            if (mode == 1) {
                engine.Destroy(&trigger.gameObject());
                engine.Destroy(engine.Find("Listener"));
            }
            if (mode == 2) w->SubscribeTrigger("Zone", [&](Collider&, Collider&) { heard += 10; });
        }));
        for (int i = 0; i < 2; ++i) {
            GameObject* mover = run.engine.CreateObject("Mover");
            mover->SetPosition({80, 0, 0});
            mover->Add<CircleCollider>()->radius = 0.25f;
            run.Play(1);
            if (mode == 2) mover->SetPosition({90, 0, 0});
            run.Play(1);
        }
        EXPECT_EQ(heard, mode == 2 ? 12 : mode == 1 ? 1 : 2) << mode;
        EXPECT_EQ(run.engine.triggerSubscriptions(), mode == 1 ? 1u : mode == 2 ? 4u : 2u) << mode;
    }
}

TEST(Hinge, SubscribingToAMissingObjectIsOneClearLine) {
    Seesaw run;
    GameObject* listener = run.engine.CreateObject("Listener");
    auto* w = listener->Add<CupWatcher>();
    w->cup = "Nowhere";
    testing::internal::CaptureStderr();
    run.Play(1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(w->subscribed);
    EXPECT_NE(err.find("Listener.CupWatcher: no object 'Nowhere' to hear the triggers of"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(Hinge, TheContentCheckRefusesAHingeThatCouldNeverTakeHold) {
    namespace fs = std::filesystem;
    EXPECT_TRUE(CheckContentTree(Fixture("seesaw")).empty()) << "the seesaw is sound";
    struct Case {
        const char *from, *to;  // a change to the seesaw scene
        const char* expected;
    } cases[] = {
        {R"("connected": "Plank", )", "", "Pivot: HingeJoint.connected must be set"},
        {R"("connected": "Plank")", R"("connected": "Pivot")", "Pivot: HingeJoint: 'connected' is the hinge's own object"},
        {R"({"type": "RigidBody", "bodyType": "static"},)", "", "Pivot: HingeJoint: the hinge's own object has no body"},
        {R"({"type": "BoxCollider", "size": [6, 0.2], "density": 1, "friction": 0.8},
    {"type": "RigidBody"})", "", "Pivot: HingeJoint: 'Plank' has no body to hinge to"},
        {R"("lowerAngle": -20)", R"("lowerAngle": -4000)", "HingeJoint.lowerAngle"},
    };
    const std::string scene = [] {
        std::ifstream in(Fixture("seesaw") + "/scenes/seesaw.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    int n = 0;
    for (const Case& c : cases) {
        fs::path dir = fs::temp_directory_path() / ("bw_hinge_" + std::to_string(++n) + "_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::copy(Fixture("seesaw"), dir, fs::copy_options::recursive);
        std::string broken = scene;
        size_t at = broken.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        broken.replace(at, std::string(c.from).size(), c.to);
        std::ofstream(dir / "scenes" / "seesaw.json") << broken;
        auto lines = CheckContentTree(dir.string());
        fs::remove_all(dir);
        ASSERT_EQ(lines.size(), 1u) << c.expected << (lines.empty() ? "" : "; first: " + lines[0]);
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("seesaw.json"), std::string::npos) << lines[0];
    }
}

}  // namespace
}  // namespace bw::test
