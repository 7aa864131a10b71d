// The lifetime rule: what is destroyed is freed at the end of its frame, from
// whatever handler destroyed it, and nothing kept across frames reads it after.
// Meant for the sanitizer build too: any read of a freed object fails there.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "platform/physics/physics.h"
#include "platform/render/ui_layout.h"

namespace bw::test {
namespace {

// Destroys things from each kind of handler and keeps references the allowed ways.
class Breaker : public Behaviour {
    BW_BEHAVIOUR(Breaker)
public:
    GameObject* victim = nullptr;         // a field: the engine clears it when its object goes
    BoxCollider* victimCollider = nullptr;  // a component field: cleared the same way
    ObjectRef held;                       // an id: reads as empty once the object is gone
    enum class On { Nothing, Routine, Collision, Press, Click } when = On::Nothing;
    bool destroySelf = false;             // from the handler, at once, instead of the victim
    int destroyed = 0;

    void Fields(FieldBinder& f) override {
        f("victim", victim);
        f("victimCollider", victimCollider);
    }
    void Operations(OperationBinder& op) override {
        op("Break", [this] { Break(); });
    }
    void OnStart() override {
        if (when == On::Routine) StartRoutine(BreakLater());
    }
    void OnCollisionBegin(Collider&) override {
        if (when == On::Collision) Break();
    }
    void OnPointerDown() override {
        if (when == On::Press) Break();
    }
    void Break() {
        ++destroyed;
        if (destroySelf) engine().DestroyImmediate(&gameObject());
        else engine().Destroy(victim);
    }
    Routine BreakLater() {
        co_await Wait(0.5f);
        Break();
        co_await Wait(0.5f);
        Break();  // the victim is gone by now: its field is null, and Destroy(nullptr) does nothing
    }
};

class LifetimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::Log().clear();
        GameObject* camera = engine.CreateObject("Main Camera");
        camera->localPosition = {0, 0, -10};
        camera->Add<Camera>();
    }

    Vec2 ScreenOf(Vec2 world) const { return engine.mainCamera()->WorldToScreenPoint({world.x, world.y, 0}).xy(); }

    GameObject* Box(const std::string& name, Vec2 at, Vec2 size = {1, 1}) {
        GameObject* o = engine.CreateObject(name);
        o->localPosition = {at.x, at.y, 0};
        o->Add<BoxCollider>()->size = size;
        return o;
    }

    // A breaker on its own object, aimed at `victim`.
    Breaker* BreakerFor(GameObject* on, GameObject* victim, Breaker::On when) {
        Breaker* b = on->Add<Breaker>();
        b->victim = victim;
        b->victimCollider = victim ? victim->Get<BoxCollider>() : nullptr;
        b->held = victim;
        b->when = when;
        return b;
    }

    Engine engine{FixtureConfig()};
};

TEST_F(LifetimeTest, WhatARoutineDestroysIsFreedAtTheFrameEndAndItsReferencesClear) {
    GameObject* victim = Box("Victim", {0, 0});
    AddProbe(victim, "victim");
    engine.CreateObject("Shard", victim);  // a child goes with its parent
    Breaker* b = BreakerFor(engine.CreateObject("Keeper"), victim, Breaker::On::Routine);
    size_t before = engine.heldObjects();

    engine.Frame(kDt);
    for (int i = 0; i < 60 && b->destroyed == 0; ++i) {
        EXPECT_EQ(b->victim, victim);
        EXPECT_TRUE(b->held);
        engine.Frame(kDt);
    }
    ASSERT_EQ(b->destroyed, 1) << "half a second on, the routine has destroyed it";
    EXPECT_EQ(b->victim, nullptr) << "a field on an object that stays lets go at the frame's end";
    EXPECT_EQ(b->victimCollider, nullptr);
    EXPECT_FALSE(b->held);
    EXPECT_EQ(engine.heldObjects(), before - 2) << "freed with its child, not kept until a scene load";
    EXPECT_EQ(Count(Probe::Log(), "victim:Destroy"), 1);

    RunFrames(engine, 40);  // the second Break finds nothing to destroy
    EXPECT_EQ(b->destroyed, 2);
    EXPECT_EQ(engine.Find("Victim"), nullptr);
}

TEST_F(LifetimeTest, ContactHandlersDestroyEitherSideAndTheOtherSideGoesOn) {
    struct Case {
        const char* label;
        bool floorDestroysBall;  // the floor's breaker destroys the ball (Destroy)
        bool ballDestroysItself; // the ball's breaker destroys its own object (DestroyImmediate)
    };
    const Case cases[] = {{"the floor ends the ball", true, false},
                          {"the ball ends itself", false, true},
                          {"both at once", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameObject* floor = Box("Floor", {0, -3}, {10, 1});
        GameObject* ball = engine.CreateObject("Ball");
        ball->Add<CircleCollider>();
        ball->Add<RigidBody>();
        AddProbe(ball, "ball");
        Breaker* fb = BreakerFor(floor, ball, c.floorDestroysBall ? Breaker::On::Collision : Breaker::On::Nothing);
        Breaker* bb = BreakerFor(ball, nullptr, c.ballDestroysItself ? Breaker::On::Collision : Breaker::On::Nothing);
        bb->destroySelf = true;
        ObjectRef ballRef = ball;

        RunFrames(engine, 90);
        EXPECT_FALSE(ballRef) << "the ball is gone once it has touched the floor";
        EXPECT_EQ(fb->victim, nullptr);
        EXPECT_EQ(engine.Find("Ball"), nullptr);
        EXPECT_EQ(engine.physics().BodyCount(), 1) << "only the floor's body is left";
        RunFrames(engine, 10);
        engine.DestroyImmediate(floor);
        RunFrames(engine, 1);
        EXPECT_EQ(engine.physics().BodyCount(), 0);
        Probe::Log().clear();
    }
}

TEST_F(LifetimeTest, APressedObjectThatDestroysItselfEndsItsDragAndRelease) {
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
        GameObject* piece = Box("Piece", {0, 0});
        AddProbe(piece, "piece");
        BreakerFor(piece, piece, Breaker::On::Press)->destroySelf = immediate;
        Probe::Log().clear();

        engine.input().QueuePointerDown(ScreenOf({0, 0}));
        engine.Frame(kDt);  // the breaker is freed with its object at the end of this frame
        EXPECT_EQ(Count(Probe::Log(), "piece:Down"), 1);
        EXPECT_EQ(engine.pressedObject(), nullptr);
        engine.input().QueuePointerMove(ScreenOf({1, 1}));
        engine.Frame(kDt);
        engine.input().QueuePointerUp(ScreenOf({1, 1}));
        engine.Frame(kDt);
        // Destroy leaves the object in play for the rest of its frame, so the
        // press frame's own drag still reaches it; nothing after that does.
        EXPECT_EQ(Count(Probe::Log(), "piece:Drag"), immediate ? 0 : 1);
        EXPECT_EQ(Count(Probe::Log(), "piece:Up"), 0);
        EXPECT_EQ(Count(Probe::Log(), "piece:Destroy"), 1);
        EXPECT_EQ(engine.Find("Piece"), nullptr);
    }
}

TEST_F(LifetimeTest, AButtonRemovedWhileHeldOrDestroyedByItsOwnClickLeavesNothingBehind) {
    auto button = [&](const std::string& name) {
        GameObject* o = engine.CreateObject(name);
        auto* img = o->Add<UiImage>();
        img->size = {400, 400};
        auto* b = o->Add<UiButton>();
        b->behaviour = Breaker::kTypeName;
        b->operation = "Break";
        return o;
    };
    Vec2 centre{engine.screenWidth() / 2.0f, engine.screenHeight() / 2.0f};

    // Held, then its button component goes before the release.
    GameObject* held = button("Held");
    BreakerFor(held, nullptr, Breaker::On::Nothing);
    engine.input().QueuePointerDown(centre);
    engine.Frame(kDt);
    ASSERT_TRUE(held->Get<UiButton>()->pressed);
    engine.DestroyComponent(held->Get<UiButton>());
    engine.Frame(kDt);
    engine.input().QueuePointerUp(centre);
    engine.Frame(kDt);
    EXPECT_EQ(held->Get<UiButton>(), nullptr);
    EXPECT_EQ(held->Get<Breaker>()->destroyed, 0) << "a removed button clicks nothing";
    engine.DestroyImmediate(held);
    engine.Frame(kDt);

    // Its own click destroys its object.
    GameObject* self = button("Self");
    Breaker* b = BreakerFor(self, nullptr, Breaker::On::Nothing);
    b->destroySelf = true;
    ObjectRef ref = self;
    engine.input().QueuePointerDown(centre);
    engine.Frame(kDt);
    engine.input().QueuePointerUp(centre);
    engine.Frame(kDt);
    EXPECT_FALSE(ref);
    engine.input().QueuePointerDown(centre);
    engine.Frame(kDt);
    engine.input().QueuePointerUp(centre);
    engine.Frame(kDt);
    EXPECT_FALSE(ref);
}

// A long session in one scene: objects come and go all the time, and memory holds
// only the scene's own plus what dies in the frame under way.
TEST_F(LifetimeTest, ALongSessionInOneSceneKeepsNoDeadObjects) {
    GameObject* floor = Box("Floor", {0, -4}, {20, 1});
    Breaker* sweeper = BreakerFor(floor, nullptr, Breaker::On::Nothing);
    size_t base = engine.heldObjects();
    size_t most = 0;
    for (int i = 0; i < 600; ++i) {
        GameObject* o = engine.Instantiate("Block");
        ASSERT_NE(o, nullptr);
        o->SetPosition({static_cast<float>(i % 7) - 3, 3, 0});
        sweeper->victim = o;  // the field follows the newest, the engine clears it if it goes first
        if (i % 3 == 0) engine.Destroy(o);
        else if (i % 3 == 1) engine.Destroy(o, 0.25f);
        else engine.DestroyImmediate(o);
        engine.Frame(kDt);
        most = std::max(most, engine.heldObjects());
    }
    RunFrames(engine, 30);
    EXPECT_EQ(engine.heldObjects(), base);
    EXPECT_LE(most, base + 2 * 16) << "at most a quarter second of delayed ones, each with its child";
    EXPECT_EQ(sweeper->victim, nullptr);
}

}  // namespace
}  // namespace bw::test
