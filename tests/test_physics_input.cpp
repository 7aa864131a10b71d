// Contacts, the point cast and pointer routing.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "platform/physics/physics.h"

namespace bw::test {
namespace {

// Runs small scenes frame by frame and checks which callbacks contacts and the pointer bring
// about, how often and in what order. Probes write lines such as "zone:Trigger:Piece" to one log,
// which the tests compare as a whole or count in. The log is static and outlives each engine, so
// SetUp empties it, and some tests empty it again after their first frames to drop what starting
// up wrote. Contacts and queued input take effect when a frame is run, while OverlapPoint answers
// at once from the objects as they stand.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::Log().clear();
        camera = engine.CreateObject("Main Camera");
        camera->localPosition = {0, 0, -10};
        camera->Add<Camera>();
    }
    GameObject* Box(const std::string& name, Vec2 at, Vec2 size, bool trigger = false) {
        GameObject* o = engine.CreateObject(name);
        o->localPosition = {at.x, at.y, 0};
        auto* c = o->Add<BoxCollider>();
        c->size = size;
        c->trigger = trigger;
        c->Rebuild();
        return o;
    }
    Vec2 ScreenOf(Vec2 world) {
        // Goes through the main camera, so SetUp must have created it. Depth is dropped because
        // the pointer has only two coordinates.
        Vec3 s = engine.mainCamera()->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }
    Engine engine{FixtureConfig()};
    GameObject* camera = nullptr;
    std::vector<std::string>& log = Probe::Log();
};

TEST_F(PhysicsTest, TriggerBeginsOnceWhenAMovedBodylessColliderEnters) {
    GameObject* zone = Box("Zone", {0, 0}, {2, 2}, true);
    GameObject* piece = Box("Piece", {5, 0}, {1, 1});
    AddProbe(zone, "zone");
    AddProbe(piece, "piece");
    RunFrames(engine, 2);
    log.clear();

    piece->localPosition = {0.5f, 0, 0};  // dragged in, no rigid body on either side
    RunFrames(engine, 5);
    // Comparing the whole log shows more than a count: five frames of overlap give one entry for
    // each side, the zone's first.
    EXPECT_EQ(log, (std::vector<std::string>{"zone:Trigger:Piece", "piece:Trigger:Zone"}));

    piece->localPosition = {5, 0, 0};
    // Frames are run while the piece is outside, so that the contact ends. Moved out and back
    // between two frames, it would never have been seen to leave.
    RunFrames(engine, 2);
    piece->localPosition = {0, 0, 0};
    RunFrames(engine, 2);
    EXPECT_EQ(Count(log, "zone:Trigger:Piece"), 2) << "leaving and coming back begins again";

    engine.DestroyComponent(piece->Get<Collider>());
    // The same trip out and back as before. A collider still taking part would begin a third
    // contact, so a count that stays at 2 shows it is gone.
    piece->localPosition = {5, 0, 0};
    RunFrames(engine, 2);
    piece->localPosition = {0, 0, 0};
    RunFrames(engine, 2);
    EXPECT_EQ(Count(log, "zone:Trigger:Piece"), 2) << "a removed collider takes part in nothing";
}

// A trigger pair is kept under both colliders: switching off either one of a
// pair of overlapping triggers (the first registered or the second) ends the
// pair at once, so switching it on again begins it again, in the next frame or
// in the same one; a body rebuilt under a
// trigger keeps its overlaps and begins nothing new.
TEST_F(PhysicsTest, TriggerPairsEndWithEitherColliderAndOutliveARebuild) {
    GameObject* first = Box("First", {0, 0}, {2, 2}, true);
    GameObject* second = Box("Second", {0.5f, 0}, {2, 2}, true);
    first->Add<RigidBody>()->SetType(BodyType::Kinematic);
    AddProbe(first, "first");
    RunFrames(engine, 2);
    ASSERT_EQ(Count(log, "first:Trigger:Second"), 1);
    for (GameObject* off : {first, second}) {
        SCOPED_TRACE(off->name);
        log.clear();
        off->Get<Collider>()->SetEnabled(false);
        RunFrames(engine, 2);
        off->Get<Collider>()->SetEnabled(true);
        RunFrames(engine, 2);
        EXPECT_EQ(Count(log, "first:Trigger:Second"), 1) << "switched off and on, the pair begins again";
        log.clear();
        off->Get<Collider>()->SetEnabled(false);  // and within one frame
        off->Get<Collider>()->SetEnabled(true);
        RunFrames(engine, 1);
        EXPECT_EQ(Count(log, "first:Trigger:Second"), 1) << "off and on within a frame begins it again too";
    }
    log.clear();
    first->Get<RigidBody>()->SetType(BodyType::Static);  // a new body, the same collider
    RunFrames(engine, 3);
    EXPECT_EQ(Count(log, "first:Trigger:Second"), 0);
    second->localPosition = {5, 0, 0};
    RunFrames(engine, 2);
    second->localPosition = {0.5f, 0, 0};
    RunFrames(engine, 2);
    EXPECT_EQ(Count(log, "first:Trigger:Second"), 1) << "the rebuilt trigger still reports";
}

// Objects made and destroyed before their bodies were ever built leave none,
// and the objects made after them get theirs, with their joints' bodies intact.
TEST_F(PhysicsTest, ObjectsGoneBeforeTheirBodiesWereBuiltLeaveNone) {
    int before = (RunFrames(engine, 1), engine.physics().BodyCount());
    for (int i = 0; i < 3; ++i) {
        GameObject* gone = Box("Gone" + std::to_string(i), {0, 0}, {1, 1});
        gone->Add<RigidBody>();
        engine.DestroyImmediate(gone);
    }
    GameObject* kept = Box("Kept", {3, 0}, {1, 1});
    kept->Add<RigidBody>();
    RunFrames(engine, 2);
    EXPECT_EQ(engine.physics().BodyCount(), before + 1);
    EXPECT_NE(engine.physics().Velocity(*kept).y, 0.0f) << "the kept ball falls";
}

// A dynamic body that came to ride on a new parent (kinematic from then on,
// noticed by a query between two frames) and is then rebuilt or destroyed
// leaves nothing behind in the frame's write-back of the dynamic bodies.
TEST_F(PhysicsTest, ARiderRebuiltOrDestroyedLeavesTheWriteBackWhole) {
    GameObject* carrier = Box("Carrier", {3, 0}, {1, 1});
    GameObject* fallen = Box("Fallen", {-3, 0}, {1, 1});
    fallen->Add<RigidBody>();
    for (GameObject* rider : {Box("Rebuilt", {0, 0}, {1, 1}), Box("Destroyed", {0, 2}, {1, 1})}) {
        SCOPED_TRACE(rider->name);
        rider->Add<RigidBody>();
        RunFrames(engine, 2);
        ASSERT_TRUE(rider->SetParent(carrier));
        carrier->localPosition.x += 1;  // the parent moves: the body rides from now on,
        // found by a query between frames (as a tap finds it), and rebuilt kinematic by the next
        (void)engine.physics().Bounds(*rider->Get<Collider>());
        (void)engine.physics().Bounds(*rider->Get<Collider>());
        RunFrames(engine, 1);
        if (rider->name == "Rebuilt") rider->Get<Collider>()->Rebuild();
        else engine.DestroyImmediate(rider);
        RunFrames(engine, 3);
    }
    EXPECT_LT(fallen->position().y, -0.1f) << "the other dynamic body still falls and is written back";
    EXPECT_EQ(engine.physics().BodyCount(), 3) << "the carrier, the fallen box and the rebuilt rider";
}

TEST_F(PhysicsTest, CollisionBeginsWhenABodyLandsAndDynamicBodiesMove) {
    GameObject* floor = Box("Floor", {0, -3}, {10, 1});
    GameObject* ball = engine.CreateObject("Ball");
    ball->localPosition = {0, 0, 0};
    ball->Add<CircleCollider>();
    ball->Add<RigidBody>();
    AddProbe(ball, "ball");
    AddProbe(floor, "floor");
    RunFrames(engine, 120);
    EXPECT_EQ(Count(log, "ball:Collision:Floor"), 1);
    EXPECT_EQ(Count(log, "floor:Collision:Ball"), 1);
    EXPECT_NEAR(ball->position().y, -2.0f, 0.05f) << "resting on the floor's top at -2.5, radius 0.5";

    // With x locked the ball must keep exactly the x it is given below, while y stays free. Ending
    // under its new height of 3 shows that it was moved there and falls again.
    ball->Get<RigidBody>()->SetConstraints("x");
    ball->localPosition = {1, 3, 0};  // placed by code: the body follows
    RunFrames(engine, 60);
    EXPECT_NEAR(ball->position().x, 1.0f, 1e-4f);
    EXPECT_LT(ball->position().y, 3.0f);
}

TEST_F(PhysicsTest, PointCastTakesTheTopmostByOrderThenDepthThenSceneOrder) {
    GameObject* back = Box("Back", {0, 0}, {4, 4});
    GameObject* front = Box("Front", {0, 0}, {2, 2});
    EXPECT_EQ(&engine.physics().OverlapPoint({0, 0})->gameObject(), front) << "later in the scene wins a tie";
    // The camera is at z = -10, so -1 is closer to it than 0. Depth now outweighs the later place
    // in the scene that let the front box win.
    back->localPosition.z = -1;  // nearer the camera
    EXPECT_EQ(&engine.physics().OverlapPoint({0, 0})->gameObject(), back);
    back->Add<SpriteRenderer>()->order = 0;
    // The back box is still nearer, so a win for the front one can only come from its order of 5
    // against 0.
    front->Add<SpriteRenderer>()->order = 5;
    EXPECT_EQ(&engine.physics().OverlapPoint({0, 0})->gameObject(), front) << "drawing order comes first";
    // The front box reaches to x = 1 and the back one to x = 2, so at 1.5 only the back one is
    // hit, whatever the order.
    EXPECT_EQ(&engine.physics().OverlapPoint({1.5f, 0})->gameObject(), back);
    EXPECT_EQ(engine.physics().OverlapPoint({3, 3}), nullptr);
    engine.DestroyComponent(front->Get<Collider>());
    EXPECT_EQ(&engine.physics().OverlapPoint({0, 0})->gameObject(), back) << "a removed collider is not picked";
    front->SetActive(false);
    back->SetActive(false);
    EXPECT_EQ(engine.physics().OverlapPoint({0, 0}), nullptr);
}

TEST_F(PhysicsTest, PointerPressGoesToTheColliderAndDragAndReleaseFollowIt) {
    GameObject* piece = Box("Piece", {0, 0}, {1, 1});
    AddProbe(piece, "piece");
    engine.Frame(kDt);
    log.clear();
    Input& in = engine.input();
    in.QueuePointerDown(ScreenOf({3, 3}));  // empty space
    engine.Frame(kDt);
    in.QueuePointerUp(ScreenOf({3, 3}));
    engine.Frame(kDt);
    EXPECT_TRUE(log.empty());

    in.QueuePointerDown(ScreenOf({0.2f, 0.1f}));
    engine.Frame(kDt);
    EXPECT_TRUE(in.PointerPressed());
    in.QueuePointerMove(ScreenOf({6, 4}));  // far off the piece, still held
    engine.Frame(kDt);
    EXPECT_FALSE(in.PointerPressed()) << "pressed only in the frame it went down";
    in.QueuePointerUp(ScreenOf({6, 4}));
    engine.Frame(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"piece:Down", "piece:Drag", "piece:Drag", "piece:Up"}));

    // A press and release queued within one frame still give one press and one release.
    log.clear();
    in.QueuePointerDown(ScreenOf({0, 0}));
    in.QueuePointerUp(ScreenOf({0, 0}));
    engine.Frame(kDt);
    EXPECT_TRUE(in.PointerPressed());
    engine.Frame(kDt);
    EXPECT_TRUE(in.PointerReleased());
    EXPECT_EQ(log, (std::vector<std::string>{"piece:Down", "piece:Drag", "piece:Up"}));

    // A quick flick: down on the piece and off it within one frame. The press
    // lands where the finger went down and the move follows a frame later.
    log.clear();
    in.QueuePointerDown(ScreenOf({0.2f, 0.1f}));
    in.QueuePointerMove(ScreenOf({6, 4}));
    engine.Frame(kDt);
    EXPECT_TRUE(in.PointerPressed());
    EXPECT_EQ(in.PointerPosition(), ScreenOf({0.2f, 0.1f}));
    engine.Frame(kDt);
    EXPECT_EQ(in.PointerPosition(), ScreenOf({6, 4}));
    in.QueuePointerUp(ScreenOf({6, 4}));
    engine.Frame(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"piece:Down", "piece:Drag", "piece:Drag", "piece:Up"}));
}

TEST_F(PhysicsTest, KeysReportHeldAndReleasedThisFrame) {
    Input& in = engine.input();
    in.QueueKey(kKeyBack, true);
    engine.Frame(kDt);
    EXPECT_TRUE(in.KeyHeld(kKeyBack));
    EXPECT_TRUE(in.KeyPressed(kKeyBack));
    // No key event is queued for this frame. Held lasts until a release arrives, while pressed is
    // true for one frame only.
    engine.Frame(kDt);
    EXPECT_TRUE(in.KeyHeld(kKeyBack));
    EXPECT_FALSE(in.KeyPressed(kKeyBack));
    in.QueueKey(kKeyBack, false);
    engine.Frame(kDt);
    EXPECT_TRUE(in.KeyReleased(kKeyBack));
    EXPECT_FALSE(in.KeyHeld(kKeyBack));
    engine.Frame(kDt);
    EXPECT_FALSE(in.KeyReleased(kKeyBack));
}

}  // namespace
}  // namespace bw::test
