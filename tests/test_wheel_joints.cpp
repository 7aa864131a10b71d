// Wheeled bodies in the engine: a field that names one of several components of
// a type on an object ("Cart#1"), wheels that are children of a moving body,
// joints that hold their points when a body is rebuilt, and a cart that goes
// with its wheels and joints leaving nothing behind. Also the rule that a
// draggable piece never shoves a body.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "behaviours/StraydragScript.h"
#include "engine_test_util.h"
#include "platform/automation/dump.h"
#include "platform/content/content.h"
#include "platform/physics/physics.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

// Holds two wheel joints by field, as a level script does.
class TestJointPair : public Behaviour {
    BW_BEHAVIOUR(TestJointPair)
public:
    WheelJoint* A = nullptr;
    WheelJoint* B = nullptr;
    void Fields(FieldBinder& f) override {
        f("A", A);
        f("B", B);
    }
};
BW_REGISTER_BEHAVIOUR(TestJointPair);

// A copy of the basic fixture whose second scene is `scene`, with the second
// hand's template that draggable pieces need.
class Tree {
public:
    explicit Tree(const std::string& scene) {
        // Named by process too: tests run side by side.
        dir_ = fs::temp_directory_path() / ("bw_wheels_" + std::to_string(++counter_) + "_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::copy(Fixture("basic"), dir_, fs::copy_options::recursive);
        std::ofstream(dir_ / "scenes" / "second.json") << scene;
        std::ofstream(dir_ / "templates" / "Hand2.json") << R"({"name": "Hand2"})";
    }
    ~Tree() { fs::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
    static inline int counter_ = 0;
};

// A cart on a long floor: a body with a trigger for its outline, two wheel
// children on two joints of the cart's own, motors driving it to the left.
std::string CartScene(const std::string& refA = "Cart", const std::string& refB = "Cart#1",
                      const std::string& extra = "") {
    return R"({"objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Floor", "position": [0, -4], "components": [
    {"type": "BoxCollider", "size": [400, 1], "friction": 0.9}]},
  {"name": "Plain", "position": [0, 3], "components": [{"type": "BoxCollider"}]},
  {"name": "Cart", "position": [0, -2], "components": [
    {"type": "BoxCollider", "size": [3, 0.8], "trigger": true, "density": 3},
    {"type": "RigidBody", "angularDamping": 0.5},
    {"type": "WheelJoint", "connected": "Cart/Rear", "anchor": [1, -0.6], "useMotor": true,
     "motorSpeed": 360, "maxMotorTorque": 300, "frequency": 3, "dampingRatio": 0.7},
    {"type": "WheelJoint", "connected": "Cart/Front", "anchor": [-1, -0.6], "useMotor": true,
     "motorSpeed": 360, "maxMotorTorque": 300, "frequency": 3, "dampingRatio": 0.7},
    {"type": "TestJointPair", "A": ")" +
           refA + R"(", "B": ")" + refB + R"("})" + extra + R"(], "children": [
    {"name": "Rear", "position": [1, -0.6], "components": [
      {"type": "CircleCollider", "radius": 0.5, "friction": 0.9}, {"type": "RigidBody"}]},
    {"name": "Front", "position": [-1, -0.6], "components": [
      {"type": "CircleCollider", "radius": 0.5, "friction": 0.9}, {"type": "RigidBody"}]}]}
]})";
}

// ---- naming one of several components ---------------------------------------------

TEST(WheelJoints, AFieldNamesWhichComponentOfTheTypeByIndex) {
    struct Case {
        const char *a, *b;
        int indexA, indexB;
    };
    const Case cases[] = {
        {"Cart", "Cart#1", 0, 1},
        {"Cart#0", "Cart#1", 0, 1},
        {"Cart#1", "Cart", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        Tree tree(CartScene(c.a, c.b));
        ASSERT_TRUE(CheckContentTree(tree.dir()).empty());
        Engine engine(EngineConfig{tree.dir()});
        ASSERT_TRUE(engine.LoadSceneNow(1).empty());
        GameObject* cart = engine.Find("Cart");
        auto joints = cart->GetAll<WheelJoint>();
        ASSERT_EQ(joints.size(), 2u);
        auto* pair = cart->Get<TestJointPair>();
        EXPECT_EQ(pair->A, joints[static_cast<size_t>(c.indexA)]);
        EXPECT_EQ(pair->B, joints[static_cast<size_t>(c.indexB)]);

        // The dump names them the way content does.
        auto fields = DumpState(engine)["objects"];
        for (auto& o : fields)
            if (o["name"] == "Cart") {
                auto f = o["behaviours"][0]["fields"];
                EXPECT_EQ(f["A"], c.indexA ? "Cart#1" : "Cart");
                EXPECT_EQ(f["B"], c.indexB ? "Cart#1" : "Cart");
            }
    }
}

TEST(WheelJoints, ABadComponentIndexIsOneClearMessage) {
    struct Case {
        const char* ref;
        const char* expected;
    };
    const Case cases[] = {
        {"Cart#2", "Cart: TestJointPair.B: object 'Cart' has 2 WheelJoints, so #2 is out of range (0 to 1)"},
        {"Cart/Rear#1", "TestJointPair.B: object 'Cart/Rear' has no WheelJoint"},
        {"Cart#x", "TestJointPair.B: 'Cart#x': after # comes the index of the component (0, 1, ...)"},
        {"Cart#", "TestJointPair.B: 'Cart#': after # comes the index"},
        {"Cart#-1", "TestJointPair.B: 'Cart#-1': after # comes the index"},
        {"Cart#99999999999", "after # comes the index"},
        {"Nowhere#1", "TestJointPair.B: no object 'Nowhere' in this file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        Tree tree(CartScene("Cart", c.ref));
        auto lines = CheckContentTree(tree.dir());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("second.json"), std::string::npos) << lines[0];
    }
    // One joint on the object: "#1" is out of range, and says so in the singular.
    Tree single(R"({"objects": [
      {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "W", "components": [{"type": "CircleCollider"}, {"type": "RigidBody"}]},
      {"name": "C", "components": [{"type": "BoxCollider"}, {"type": "RigidBody"},
        {"type": "WheelJoint", "connected": "W"}, {"type": "TestJointPair", "A": "C", "B": "C#1"}]}]})");
    auto lines = CheckContentTree(single.dir());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("object 'C' has 1 WheelJoint, so #1 is out of range (0 to 0)"), std::string::npos)
        << lines[0];
}

// ---- wheels on a moving body -----------------------------------------------------

struct CartRun {
    Engine engine;
    GameObject* cart;
    GameObject* wheels[2];
    WheelJoint* joints[2];
    explicit CartRun(const std::string& dir) : engine(EngineConfig{dir}) {
        EXPECT_TRUE(engine.LoadSceneNow(1).empty());
        cart = engine.Find("Cart");
        wheels[0] = engine.Find("Rear");
        wheels[1] = engine.Find("Front");
        auto js = cart->GetAll<WheelJoint>();
        joints[0] = js[0];
        joints[1] = js[1];
    }
    // How far each wheel's centre is off its anchor across the cart (the
    // suspension moves it only along the cart's up axis).
    float WorstSideways() const {
        float worst = 0;
        for (int i = 0; i < 2; ++i) {
            Vec3 local = cart->InverseTransformPoint(wheels[i]->position());
            worst = std::max(worst, std::fabs(local.x - joints[i]->anchor.x));
        }
        return worst;
    }
};

// The wheels are children of the cart: each frame the cart is placed first and
// its wheels where their bodies are, never a frame's travel behind or ahead.
TEST(WheelJoints, ChildWheelsStayOnTheirAnchorsWhileTheCartDrives) {
    Tree tree(CartScene());
    CartRun run(tree.dir());
    RunFrames(run.engine, 60);  // settle on the floor and get going
    float startX = run.cart->position().x;
    float worst = 0;
    for (int i = 0; i < 180; ++i) {
        RunFrames(run.engine, 1);
        worst = std::max(worst, run.WorstSideways());
        // What is drawn is what is simulated: a tap finds the wheel where it is drawn.
        Collider* hit = run.engine.physics().OverlapPoint(run.wheels[0]->position().xy());
        ASSERT_TRUE(hit);
        EXPECT_EQ(&hit->gameObject(), run.wheels[0]);
    }
    EXPECT_LT(run.cart->position().x, startX - 5) << "the motors drive the cart to the left";
    EXPECT_LT(worst, 0.01f) << "a wheel slid along the cart";
}

// Freezing the cart and letting it go again rebuilds its body: the joints are
// made again on the same points, so the wheels still turn about their centres.
TEST(WheelJoints, WheelsKeepTheirPointsWhenTheCartIsFrozenAndReleased) {
    Tree tree(CartScene());
    CartRun run(tree.dir());
    RunFrames(run.engine, 90);
    auto* body = run.cart->Get<RigidBody>();
    for (WheelJoint* j : run.joints) j->SetMotorEnabled(false);
    body->SetConstraints("all");
    RunFrames(run.engine, 2);
    Vec3 held = run.cart->position();
    RunFrames(run.engine, 60);
    EXPECT_NEAR(run.cart->position().x, held.x, 1e-4);
    EXPECT_NEAR(run.cart->position().y, held.y, 1e-4);
    EXPECT_EQ(run.engine.physics().JointCount(), 2);

    body->SetConstraints("none");
    for (WheelJoint* j : run.joints) j->SetMotorEnabled(true);
    float worst = 0;
    for (int i = 0; i < 240; ++i) {
        RunFrames(run.engine, 1);
        worst = std::max(worst, run.WorstSideways());
    }
    EXPECT_LT(run.cart->position().x, held.x - 5) << "released, the cart drives on";
    EXPECT_LT(worst, 0.01f) << "a wheel turns about a point off its centre";
    EXPECT_EQ(run.engine.physics().JointCount(), 2);
}

// ---- going away cleanly -----------------------------------------------------------

TEST(WheelJoints, DestroyingTheCartTakesItsWheelsAndJointsWithIt) {
    enum class How { Now, AfterAFreezeThisFrame, WithADelay, WheelFirstThenCart };
    for (How how : {How::Now, How::AfterAFreezeThisFrame, How::WithADelay, How::WheelFirstThenCart}) {
        SCOPED_TRACE(static_cast<int>(how));
        Tree tree(CartScene());
        CartRun run(tree.dir());
        Physics& physics = run.engine.physics();
        RunFrames(run.engine, 30);
        // Floor, the "Plain" block, the cart and two wheels; two joints.
        ASSERT_EQ(physics.BodyCount(), 5);
        ASSERT_EQ(physics.JointCount(), 2);
        Vec2 wheelAt = run.wheels[1]->position().xy();
        Vec2 cartAt = run.cart->position().xy();

        switch (how) {
        case How::Now:
            run.engine.Destroy(run.cart);
            break;
        case How::AfterAFreezeThisFrame:  // a rebuild of the body is pending when it goes
            run.cart->Get<RigidBody>()->SetConstraints("all");
            run.joints[0]->SetMotorEnabled(false);
            run.engine.Destroy(run.cart);
            break;
        case How::WithADelay:
            run.engine.Destroy(run.cart, 5);
            RunFrames(run.engine, 299);
            ASSERT_TRUE(run.engine.Find("Cart")) << "not before its time";
            ASSERT_TRUE(run.engine.Find("Front"));
            wheelAt = run.wheels[1]->position().xy();
            cartAt = run.cart->position().xy();
            break;
        case How::WheelFirstThenCart:
            run.engine.Destroy(run.wheels[0]);
            RunFrames(run.engine, 1);
            EXPECT_EQ(physics.JointCount(), 1) << "the wheel's joint goes with it";
            EXPECT_EQ(physics.BodyCount(), 4);
            RunFrames(run.engine, 30);  // the cart goes on, on one joint
            run.engine.Destroy(run.cart);
            break;
        }
        RunFrames(run.engine, 1);
        EXPECT_FALSE(run.engine.Find("Cart"));
        EXPECT_FALSE(run.engine.Find("Front"));
        EXPECT_FALSE(run.engine.Find("Rear"));
        for (GameObject* o : run.engine.Objects())
            EXPECT_TRUE(o->name != "Cart" && o->name != "Front" && o->name != "Rear") << o->name << " is still drawn";
        EXPECT_EQ(physics.JointCount(), 0);
        EXPECT_EQ(physics.BodyCount(), 2) << "only the floor and the block are simulated";
        Collider* atWheel = physics.OverlapPoint(wheelAt);
        Collider* atCart = physics.OverlapPoint(cartAt);
        EXPECT_TRUE(!atWheel || atWheel->gameObject().name == "Floor") << "a gone wheel is still tappable";
        EXPECT_TRUE(!atCart || atCart->gameObject().name == "Floor") << "a gone cart is still tappable";
        // The world goes on without it, and a field that held a joint reads as gone in the dump.
        RunFrames(run.engine, 60);
        auto dump = DumpState(run.engine);
        for (auto& o : dump["objects"]) EXPECT_NE(o["name"], "Cart");
    }
}

// ---- draggable pieces never shove bodies ------------------------------------------

std::string PieceScene(const std::string& pieceCollider) {
    return R"({"objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Floor", "position": [0, -4], "components": [{"type": "BoxCollider", "size": [40, 1]}]},
  {"name": "Crate", "position": [0, -3], "components": [
    {"type": "BoxCollider", "size": [1, 1]}, {"type": "RigidBody"}]},
  {"name": "piece", "position": [-4, -3], "components": [)" +
           pieceCollider + R"({"type": "StraydragScript", "HandAt": "Crate"}]}
]})";
}

TEST(WheelJoints, EveryColliderOfADraggablePieceIsATrigger) {
    struct Case {
        const char* colliders;
        const char* expected;  // nullptr: the scene is sound
    };
    const Case cases[] = {
        {R"({"type": "BoxCollider", "trigger": true}, )", nullptr},
        {R"({"type": "BoxCollider", "trigger": true}, {"type": "CircleCollider", "trigger": true}, )", nullptr},
        {R"({"type": "BoxCollider"}, )",
         "piece: StraydragScript: the BoxCollider of a draggable piece must be a trigger (\"trigger\": true)"},
        {R"({"type": "BoxCollider", "trigger": true}, {"type": "CircleCollider"}, )",
         "piece: StraydragScript: the CircleCollider of a draggable piece must be a trigger"},
        {"", "piece: StraydragScript: a draggable piece needs a trigger collider to be pressed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colliders);
        Tree tree(PieceScene(c.colliders));
        auto lines = CheckContentTree(tree.dir());
        if (!c.expected) {
            EXPECT_TRUE(lines.empty()) << lines[0];
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
    }
}

// Dragged right through a crate that rests on the floor, a piece leaves it where it was.
TEST(WheelJoints, ADraggedPieceDoesNotShoveABody) {
    Tree tree(PieceScene(R"({"type": "BoxCollider", "size": [1, 1], "trigger": true}, )"));
    Engine engine(EngineConfig{tree.dir()});
    ASSERT_TRUE(engine.LoadSceneNow(1).empty());
    RunFrames(engine, 60);
    GameObject* crate = engine.Find("Crate");
    Vec3 rest = crate->position();
    PlayScript(engine, "press piece\nmove -1 -3\nmove 0 -3\nmove 1 -3\nmove 3 -3\nwait 0.5\nrelease\nwait 1");
    EXPECT_NEAR(crate->position().x, rest.x, 1e-3);
    EXPECT_NEAR(crate->position().y, rest.y, 1e-3);
    EXPECT_NEAR(engine.Find("piece")->position().x, -4, 1e-4) << "and the piece went home";
}

}  // namespace
}  // namespace bw::test
