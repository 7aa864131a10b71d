// Giving an object a new parent: it stays where it is in the world, then
// follows the new parent; its colliders, body and active state go with it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_test_util.h"
#include "platform/physics/physics.h"

namespace bw::test {
namespace {

// Gives each test a new engine with a camera, and helpers to make objects and ask what lies at a
// point. The engine is a member of the fixture, so the raw object pointers in a test stay usable
// until that test ends, unless the object is destroyed first.
class ReparentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::Log().clear();
        GameObject* camera = engine.CreateObject("Main Camera");
        camera->localPosition = {0, 0, -10};
        camera->Add<Camera>();
    }
    // The pose is local: with a parent, the position, rotation and scale count from that parent;
    // without one they are the world pose.
    GameObject* Make(const std::string& name, Vec3 at, float rotation = 0, Vec2 scale = {1, 1},
                     GameObject* parent = nullptr) {
        GameObject* o = engine.CreateObject(name, parent);
        o->localPosition = at;
        o->localRotation = rotation;
        o->localScale = scale;
        return o;
    }
    // Rebuild comes after size and trigger are both set, so it works from the final values.
    BoxCollider* AddBox(GameObject* o, Vec2 size, bool trigger = false) {
        auto* c = o->Add<BoxCollider>();
        c->size = size;
        c->trigger = trigger;
        c->Rebuild();
        return c;
    }
    // Returns a fixed text when nothing is hit, so a miss can be compared like a name and no null
    // collider is read.
    std::string HitAt(Vec2 p) {
        Collider* c = engine.physics().OverlapPoint(p);
        return c ? c->gameObject().name : "(nothing)";
    }
    // Multiplies the local scales up to the root: a child of 0.5 under a parent of 2 gives 1.
    // Rotation is left out, so this is the true size only where no child is turned under an
    // unevenly scaled parent, and the rows below keep to that.
    static Vec2 WorldScale(const GameObject* o) {
        Vec2 s{1, 1};
        for (; o; o = o->parent()) s = {s.x * o->localScale.x, s.y * o->localScale.y};
        return s;
    }
    static void ExpectNear(Vec3 got, Vec3 want, float eps = 1e-4f) {
        EXPECT_NEAR(got.x, want.x, eps);
        EXPECT_NEAR(got.y, want.y, eps);
        EXPECT_NEAR(got.z, want.z, eps);
    }
    Engine engine{FixtureConfig()};
};

TEST_F(ReparentTest, KeepsWorldPositionRotationAndScale) {
    struct Pose {
        Vec3 at;
        float rotation;
        Vec2 scale;
    };
    // In the first row the child at (1, 2) goes under a parent at (3, -1), so its local position
    // has to become (-2, 3). In the uneven row a child at (2, 2) under (0, -1) with scale (2, 4)
    // ends at local (1, 0.75) with scale (0.5, 0.25).
    const struct {
        const char* what;
        Pose oldParent;  // rotation NAN: the child starts as a root object
        Pose child;
        Pose newParent;  // rotation NAN: the child becomes a root object
    } rows[] = {
        {"root to a moved parent", {{}, NAN, {}}, {{1, 2, 0}, 0, {1, 1}}, {{3, -1, 0}, 0, {1, 1}}},
        {"root to a turned, scaled parent", {{}, NAN, {}}, {{-2, 1, 0.5f}, 30, {0.5f, 0.5f}},
         {{1, 1, 2}, 90, {2, 2}}},
        {"between transformed parents", {{4, 0, 0}, -45, {1.5f, 1.5f}}, {{1, 1, 0}, 10, {1, 2}},
         {{-3, 2, 0}, 120, {0.5f, 0.5f}}},
        {"non-uniform, unturned parent", {{}, NAN, {}}, {{2, 2, 0}, 0, {1, 1}}, {{0, -1, 0}, 0, {2, 4}}},
        {"to the root", {{2, -2, 1}, 60, {3, 3}}, {{0.5f, 0.5f, 0}, -20, {1, 1}}, {{}, NAN, {}}},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.what);
        // NAN marks a missing parent and has to be tested with isnan, since it does not compare
        // equal even to itself.
        GameObject* from = std::isnan(row.oldParent.rotation)
                               ? nullptr
                               : Make("From", row.oldParent.at, row.oldParent.rotation, row.oldParent.scale);
        GameObject* child = Make("Child", row.child.at, row.child.rotation, row.child.scale, from);
        GameObject* to = std::isnan(row.newParent.rotation)
                             ? nullptr
                             : Make("To", row.newParent.at, row.newParent.rotation, row.newParent.scale);
        // The world pose is read before the move, as SetParent changes the local values it is
        // worked out from.
        Vec3 world = child->position();
        float rotation = child->rotation();
        Vec2 scale = WorldScale(child);

        ASSERT_TRUE(child->SetParent(to));
        EXPECT_EQ(child->parent(), to);
        ExpectNear(child->position(), world);
        // In the row between two parents the world rotation is -45 + 10 = -35 degrees, so under a
        // parent turned by 120 the local rotation must make up -155.
        EXPECT_NEAR(child->rotation(), rotation, 1e-3f);
        EXPECT_NEAR(WorldScale(child).x, scale.x, 1e-4f);
        EXPECT_NEAR(WorldScale(child).y, scale.y, 1e-4f);
        // The child was the only one, so the old parent must be left with none.
        if (from) {
            EXPECT_EQ(from->childCount(), 0) << "the old parent lets go of it";
        }
        if (to) {
            EXPECT_EQ(to->Child(to->childCount() - 1), child) << "the last child of its new parent";
        }
        // The order matters: the child has left its old parent by now, and it is destroyed before
        // the new parent that holds it, so each pointer is still good when its turn comes.
        // Clearing up also keeps the rows apart.
        for (GameObject* o : {from, child, to})
            if (o) engine.DestroyImmediate(o);
    }
}

TEST_F(ReparentTest, ChildFollowsTheNewParentsLaterMoves) {
    GameObject* cart = Make("Cart", {2, 0, 0});
    GameObject* ball = Make("Ball", {3, 1, 0});
    ASSERT_TRUE(ball->SetParent(cart));
    ExpectNear(ball->localPosition, {1, 1, 0});

    // From here the ball keeps its local (1, 1) and only the cart changes. Moved, it gives (-1 +
    // 1, 2 + 1) = (0, 3); turned by 90 degrees the offset becomes (-1, 1), so (-2, 3); doubled it
    // becomes (-2, 2), so (-3, 4).
    cart->localPosition = {-1, 2, 0};
    ExpectNear(ball->position(), {0, 3, 0});
    cart->localRotation = 90;  // the ball, one right and one up of the cart, swings to one left and one up
    ExpectNear(ball->position(), {-2, 3, 0});
    EXPECT_NEAR(ball->rotation(), 90, 1e-4f);
    cart->localScale = {2, 2};
    ExpectNear(ball->position(), {-3, 4, 0});
}

TEST_F(ReparentTest, ColliderIsHitByThePointCastAtItsNewPlace) {
    GameObject* cart = Make("Cart", {0, 0, 0}, 0, {2, 2});
    GameObject* ball = Make("Ball", {3, 0, 0});
    AddBox(ball, {1, 1});
    engine.Frame(kDt);
    ASSERT_EQ(HitAt({3, 0}), "Ball");

    ASSERT_TRUE(ball->SetParent(cart));
    engine.Frame(kDt);
    // One unit wide around x = 3, the box ends at 3.5, so 3.45 hits and 3.6 misses. Had it taken
    // on the cart's scale of 2 it would reach x = 4 and both would hit.
    EXPECT_EQ(HitAt({3.45f, 0}), "Ball") << "still one unit wide in the world";
    EXPECT_EQ(HitAt({3.6f, 0}), "(nothing)") << "not grown with the parent's scale";

    cart->localPosition = {-4, 1, 0};  // the ball now sits at (-4 + 3, 1)
    // Asked before the next frame: the point cast must see a moved parent at once, and the frame
    // afterwards must not change the answer.
    EXPECT_EQ(HitAt({3, 0}), "(nothing)");
    EXPECT_EQ(HitAt({-1, 1}), "Ball");
    engine.Frame(kDt);
    EXPECT_EQ(HitAt({-1, 1}), "Ball");
}

// A parent scaled to nothing cannot keep the child's place or size: the child
// keeps its own scale and lands on the parent, and nothing breaks.
TEST_F(ReparentTest, AParentScaledToNothingIsHarmless) {
    GameObject* flat = Make("Flat", {1, 1, 0}, 0, {0, 0});
    GameObject* ball = Make("Ball", {3, 0, 0}, 0, {2, 2});
    AddBox(ball, {1, 1});
    engine.Frame(kDt);
    ASSERT_TRUE(ball->SetParent(flat));
    // No local scale could give a world scale of 2 under a parent of 0, so the local value is left
    // as it was.
    EXPECT_EQ(ball->localScale, Vec2(2, 2));
    // Whatever its local position, a scale of 0 brings it to nothing, so the ball lands on the
    // parent at (1, 1).
    ExpectNear(ball->position(), {1, 1, 0});
    RunFrames(engine, 2);
    EXPECT_EQ(HitAt({3, 0}), "(nothing)") << "its shape went with it";
    ASSERT_TRUE(ball->SetParent(nullptr));
    // Leaving the flat parent keeps the place the ball has now; its old place at (3, 0) is not
    // brought back.
    ExpectNear(ball->position(), {1, 1, 0});
    RunFrames(engine, 2);
    EXPECT_TRUE(ball->activeInScene());
}

TEST_F(ReparentTest, AnInactiveNewParentDeactivatesTheChild) {
    GameObject* shelf = Make("Shelf", {5, 0, 0});
    shelf->SetActive(false);
    GameObject* ball = Make("Ball", {5, 0, 0});
    AddBox(ball, {1, 1});
    Probe* probe = AddProbe(ball, "ball");
    engine.Frame(kDt);
    // The count is taken after a frame has run, so that the later checks measure changes from a
    // probe known to be working.
    int updates = probe->updates;
    ASSERT_GT(updates, 0);

    ASSERT_TRUE(ball->SetParent(shelf));
    // The ball's own switch stays on; only the shelf above it makes it inactive. That is why it
    // comes back below without being switched on itself.
    EXPECT_TRUE(ball->activeSelf());
    EXPECT_FALSE(ball->activeInScene());
    EXPECT_EQ(engine.Find("Ball"), nullptr);
    EXPECT_EQ(HitAt({5, 0}), "(nothing)");
    engine.Frame(kDt);
    EXPECT_EQ(probe->updates, updates) << "no handlers on an inactive object";

    shelf->SetActive(true);
    // The ball is found and hit straight after the shelf is switched on, with no frame in between;
    // the update handler then runs once in the next frame.
    EXPECT_EQ(engine.Find("Ball"), ball);
    EXPECT_EQ(HitAt({5, 0}), "Ball");
    engine.Frame(kDt);
    EXPECT_EQ(probe->updates, updates + 1);

    ball->SetParent(nullptr);
    shelf->SetActive(false);
    EXPECT_TRUE(ball->activeInScene()) << "back at the root, it no longer follows the shelf";
}

TEST_F(ReparentTest, RefusesLoopsAndDestroyedParents) {
    GameObject* a = Make("A", {1, 0, 0});
    GameObject* b = Make("B", {1, 0, 0}, 0, {1, 1}, a);
    GameObject* c = Make("C", {1, 0, 0}, 0, {1, 1}, b);
    GameObject* gone = Make("Gone", {0, 0, 0});
    engine.DestroyImmediate(gone);
    // Tries the object itself, its child, its grandchild and a destroyed object. The first three
    // would each close a loop in the tree.
    for (GameObject* parent : {a, b, c, gone}) {
        EXPECT_FALSE(a->SetParent(parent)) << parent->name;
        EXPECT_EQ(a->parent(), nullptr);
    }
    EXPECT_FALSE(c->SetParent(gone));
    EXPECT_EQ(c->parent(), b);
    // A refused call must leave everything as it was: c is still one unit from b, which is one
    // from a at x = 1, so 1 + 1 + 1 = 3.
    ExpectNear(c->position(), {3, 0, 0});
    EXPECT_EQ(b->childCount(), 1);
}

// Adopts every "Ball" that enters its trigger, as a receiver of balls does.
class Catcher : public Behaviour {
    BW_BEHAVIOUR(Catcher)
public:
    // Game time of the latest catch. Negative means nothing has been caught yet, which is what the
    // waiting loop tests.
    double caughtAt = -1;
    void OnTriggerBegin(Collider& other) override {
        if (other.gameObject().name != "Ball") return;
        // The new parent is given from inside the contact handler, so this also tests SetParent
        // while contacts are being reported.
        other.gameObject().SetParent(&gameObject());
        caughtAt = engine().time().time;
    }
};

// Balls dropped into a cart: adopted on the way in, they go on falling and
// settle in it; when the cart drives off they ride along, kinematic.
TEST_F(ReparentTest, AnAdoptedDynamicBodySettlesThenRidesWithItsParent) {
    // The zone reaches from y = -2.75 to -1.25. The bottom is centred at -2 - 0.5 = -2.5 and its
    // top is at -2.25, so a ball of radius 0.25 comes to rest with its centre at -2.
    GameObject* cart = Make("Cart", {0, -2, 0});
    AddBox(cart, {3, 1.5f}, true);  // the catch zone, above the cart's bottom
    GameObject* bottom = Make("Bottom", {0, -0.5f, 0}, 0, {1, 1}, cart);
    AddBox(bottom, {3, 0.5f});
    GameObject* ball = Make("Ball", {0, 2, 0});
    ball->Add<CircleCollider>()->radius = 0.25f;
    auto* body = ball->Add<RigidBody>();

    auto* catcher = cart->Add<Catcher>();
    float caughtY = 0;
    // Limited to 180 frames, so a ball that is never caught fails the ASSERT below and does not
    // loop for ever.
    for (int i = 0; i < 180 && catcher->caughtAt < 0; ++i) {
        engine.Frame(kDt);
        caughtY = ball->position().y;
    }
    ASSERT_GE(catcher->caughtAt, 0);
    EXPECT_EQ(ball->parent(), cart);
    RunFrames(engine, 120);
    // Adoption alone must not take the body out of the simulation, or the ball would hang at the
    // height where it entered.
    EXPECT_EQ(body->bodyType(), BodyType::Dynamic) << "the cart has not moved yet";
    EXPECT_LT(ball->position().y, caughtY - 0.2f) << "it went on falling after it was adopted";
    EXPECT_NEAR(ball->position().y, -2.5f + 0.25f + 0.25f, 0.05f) << "resting on the cart's bottom";
    // Its resting place as the cart sees it, which has to hold through the whole drive.
    Vec3 inCart = ball->localPosition;

    // The cart is placed anew before each frame and ends at x = 6, tilted by 15 degrees.
    for (int i = 1; i <= 60; ++i) {  // the cart drives off to the right, tilting a little
        cart->localPosition = {i * 0.1f, -2, 0};
        cart->localRotation = i * 0.25f;
        engine.Frame(kDt);
    }
    // Once its parent moves, the body is carried by the parent and no longer by forces, so it can
    // neither slide nor lag behind.
    EXPECT_EQ(body->bodyType(), BodyType::Kinematic);
    ExpectNear(ball->localPosition, inCart, 1e-3f);
    ExpectNear(ball->position(), cart->TransformPoint(inCart), 1e-3f);
    EXPECT_EQ(HitAt(ball->position().xy()), "Ball") << "its collider rides along too";
    // Two seconds' worth of the drive's frames with the cart at rest: stopping must not let the
    // ball drift from its place.
    RunFrames(engine, 120);
    SCOPED_TRACE("standing still, it stays in the cart");
    ExpectNear(ball->localPosition, inCart, 1e-3f);
}

}  // namespace
}  // namespace bw::test
