// Level 6, the ball machine and its three carts, on the real scene: driven
// through the automation layer and the fixed clock, with real physics.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "level_session.h"

#include <algorithm>

#include "levels/BattleScript.h"
#include "levels/Scene6Script.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace bw {
namespace {

// Level 6 as the player arrives at it, with the colour and sound already chosen.
class Level6 : public test::LevelSession {
public:
    Scene6Script* machine = nullptr;
    GameObject* carts[3] = {};

    void Arrive(const std::string& btype = "WR", bool music = true) {
        ASSERT_NO_FATAL_FAILURE(LevelSession::Arrive("level6", NameOf(btype), btype, music));
        machine = engine.Find("Machine")->Get<Scene6Script>();
        // B2 and B3 start hidden, so they are reached through the machine's fields.
        carts[0] = engine.Find("B1");
        carts[1] = machine->B2;
        carts[2] = machine->B3;
        for (GameObject* c : carts) ASSERT_TRUE(c);
    }
    std::vector<GameObject*> Balls() const {
        std::vector<GameObject*> out;
        for (GameObject* o : engine.Objects())
            if (o->name == "BallP(Clone)") out.push_back(o);
        return out;
    }
    int BallsIn(const GameObject* cart) const {
        int n = 0;
        for (GameObject* c : cart->children()) n += c->name == "BallP(Clone)";
        return n;
    }
    int Count(const BattleScript* cart) const { return cart->ballCount(); }
    BattleScript* Script(int i) const { return carts[i]->Get<BattleScript>(); }
    // Runs frames until `done` holds, at most `limit`; the frames it took.
    template <class F>
    int FramesUntil(F done, int limit = 1200) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (done()) return i;
        }
        ADD_FAILURE() << "not reached in " << limit << " frames";
        return limit;
    }
};

constexpr Vec2 kHandle = Scene6Script::kHandPoint;

// Per colour, the whole chain: the hand on the handle, the tap, three batches
// of three at the drop points in the colour's sprite, each batch into the cart
// shown at the time, each cart shown only after the one before has driven off,
// and the end.
TEST(Level6Test, NineBallsInThreeBatchesEachIntoTheCartShownThenTheEnd) {
    const struct {
        const char *btype, *sprite;
    } rows[] = {{"R", "ball_R"}, {"G", "ball_G"}, {"W", "ball_W"}, {"WR", "ball_WR"}, {"X", "ball_WR"}};
    for (auto& row : rows) {
        SCOPED_TRACE(row.btype);
        Level6 s;
        s.Arrive(row.btype);
        s.Play("wait 0.5");
        GameObject* hand = s.engine.Find("Hand(Clone)");
        ASSERT_TRUE(hand);
        EXPECT_NEAR(hand->position().x, kHandle.x, 1e-4);
        EXPECT_NEAR(hand->position().y, kHandle.y, 1e-4);
        ASSERT_EQ(s.engine.physics().OverlapPoint(kHandle)->gameObject().name, "handle")
            << "the hand must point at the handle";
        EXPECT_TRUE(s.machine->T1);
        EXPECT_FALSE(s.carts[1]->activeInScene() || s.carts[2]->activeInScene() || s.engine.Find("Next"));
        auto* sound = s.engine.Find("Machine")->Get<AudioSource>();

        s.Play("tap -5 1");
        GameObject* handle = s.engine.Find("handle");
        EXPECT_EQ(handle->localRotation, Scene6Script::kHandleTilt);
        EXPECT_EQ(handle->Get<Collider>(), nullptr);
        EXPECT_FALSE(s.machine->T1);
        EXPECT_FALSE(s.engine.Find("Hand(Clone)"));
        EXPECT_TRUE(sound->isPlaying());

        for (int batch = 0; batch < 3; ++batch) {
            SCOPED_TRACE("batch " + std::to_string(batch + 1));
            auto balls = s.Balls();
            ASSERT_EQ(balls.size(), 3u * (batch + 1));
            for (int k = 0; k < 3; ++k) {
                GameObject* b = balls[balls.size() - 3 + k];
                EXPECT_EQ(s.SpriteOf(b), row.sprite);
                EXPECT_NEAR(b->position().x, Scene6Script::kDropPoints[k].x, 1e-3) << "ball " << k;
                EXPECT_NEAR(b->position().y, Scene6Script::kDropPoints[k].y, 0.1) << "ball " << k;
            }
            EXPECT_TRUE(s.carts[batch]->activeInScene());
            BattleScript* cart = s.Script(batch);
            s.FramesUntil([&] { return cart->ballCount() == 3; });
            EXPECT_EQ(s.BallsIn(s.carts[batch]), 3) << "the batch fell into the cart shown";
            auto* drive = s.carts[batch]->Get<Animator>();
            EXPECT_FALSE(drive->enabled());
            s.Frames(119);
            EXPECT_FALSE(drive->enabled()) << "not before 2 s";
            s.Frames(1);
            EXPECT_TRUE(drive->enabled());
            if (batch < 2) {
                EXPECT_FALSE(s.carts[batch + 1]->activeInScene());
                s.Frames(120);
                EXPECT_FALSE(s.carts[batch + 1]->activeInScene()) << "the machine waits 2 s from its next frame";
                EXPECT_EQ(s.Balls().size(), 3u * (batch + 1));
                s.Frames(1);
                EXPECT_TRUE(s.carts[batch + 1]->activeInScene());
            }
        }
        EXPECT_FALSE(s.engine.Find("Next"));
        s.Frames(120);
        EXPECT_FALSE(s.engine.Find("Next"));
        EXPECT_TRUE(sound->isPlaying());
        s.Frames(1);
        EXPECT_TRUE(s.engine.Find("Next"));
        EXPECT_FALSE(sound->isPlaying());
        EXPECT_TRUE(s.engine.Find("StarParty(Clone)"));
        s.Play("wait 5");
        EXPECT_EQ(s.Balls().size(), 9u) << "never a tenth";
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.Script(i)->ballCount(), 3) << "cart " << i + 1;
            EXPECT_EQ(s.BallsIn(s.carts[i]), 3) << "cart " << i + 1 << " kept its balls";
        }
    }
}

// The player sees each cart carry its balls away: from the cart's first move
// they keep their places in it.
TEST(Level6Test, ACartCarriesItsBallsAway) {
    Level6 s;
    s.Arrive();
    s.Play("wait 0.5\ntap -5 1");
    BattleScript* cart = s.Script(0);
    s.FramesUntil([&] { return cart->ballCount() == 3; });
    s.Frames(110);  // settled, just before the drive
    std::vector<Vec3> inCart;
    for (GameObject* b : s.carts[0]->children())
        if (b->name == "BallP(Clone)") inCart.push_back(b->localPosition);
    ASSERT_EQ(inCart.size(), 3u);
    float startX = s.carts[0]->position().x;
    for (int f = 0; f < 200 && s.carts[0]->activeInScene(); f += 5) {
        s.Frames(5);
        int k = 0;
        for (GameObject* b : s.carts[0]->children()) {
            if (b->name != "BallP(Clone)") continue;
            EXPECT_NEAR(b->localPosition.x, inCart[k].x, 1e-3) << "frame " << f;
            EXPECT_NEAR(b->localPosition.y, inCart[k].y, 1e-3) << "frame " << f;
            ++k;
        }
    }
    EXPECT_FALSE(s.carts[0]->activeInScene()) << "gone at the end of its drive";
    EXPECT_GT(s.carts[0]->position().x, startX + 12) << "the cart drove off the screen";
    for (GameObject* b : s.carts[0]->children()) {
        if (b->name == "BallP(Clone)") {
            EXPECT_GT(b->position().x, 13.0f) << "and its balls with it";
        }
    }
}

// A fourth ball is adopted, but launches nothing: one drive, one next batch.
TEST(Level6Test, AFourthBallIsAdoptedButLaunchesNothing) {
    Level6 s;
    s.Arrive();
    s.Play("wait 0.5\ntap -5 1");
    BattleScript* cart = s.Script(0);
    s.FramesUntil([&] { return cart->ballCount() == 3; });
    GameObject* extra = s.engine.Instantiate("BallP");
    extra->SetPosition({2.6f, 0.5f, 0});
    s.FramesUntil([&] { return cart->ballCount() == 4; }, 100);
    EXPECT_EQ(extra->parent(), s.carts[0]);
    EXPECT_EQ(s.engine.RunningRoutines(cart), 1) << "only the third ball's drive is pending";
    s.Play("wait 6");
    EXPECT_EQ(s.Balls().size(), 3u + 1u + 3u) << "one next batch, not two";
    EXPECT_EQ(s.Script(1)->ballCount(), 3);
    EXPECT_FALSE(s.carts[2]->activeInScene());
}

// Only the exact instance name counts; anything else falling in is ignored.
TEST(Level6Test, OnlyBallsNamedAsInstancesAreCounted) {
    for (const char* name : {"BallP", "Ball(Clone)", "ballp(clone)", "BallP(Clone) ", "B1"}) {
        SCOPED_TRACE(name);
        Level6 s;
        s.Arrive();
        s.Play("wait 0.2");
        GameObject* other = s.engine.Instantiate("BallP");
        other->name = name;
        other->SetPosition({2.6f, 0.5f, 0});
        s.Play("wait 2");
        EXPECT_LT(other->position().y, -1.5f) << "it fell into the cart";
        EXPECT_EQ(s.Script(0)->ballCount(), 0);
        EXPECT_EQ(other->parent(), nullptr);
    }
}

// Requests set in the same frame are all served in that frame, in order.
TEST(Level6Test, TwoRequestsInOneFrameAreBothServed) {
    Level6 s;
    s.Arrive();
    s.Play("wait 0.5\ntap -5 1\nwait 0.2");
    size_t before = s.Balls().size();
    s.machine->T2 = true;
    s.machine->T3 = true;
    s.Frames(1);
    EXPECT_FALSE(s.machine->T2 || s.machine->T3);
    EXPECT_EQ(s.engine.RunningRoutines(s.machine), 2);
    s.Frames(119);
    EXPECT_EQ(s.Balls().size(), before);
    s.Frames(1);
    EXPECT_EQ(s.Balls().size(), before + 6) << "both batches";
    EXPECT_TRUE(s.carts[1]->activeInScene());
    EXPECT_TRUE(s.carts[2]->activeInScene());

    s.machine->T4 = true;  // the finish alone, with nothing else asked
    s.Frames(1);
    EXPECT_FALSE(s.machine->T4);
    s.Play("wait 2");
    EXPECT_TRUE(s.engine.Find("Next"));
}

// With the sound off nothing plays, and the level still completes; a second
// tap on the handle (its collider gone) does nothing either way.
TEST(Level6Test, SoundFollowsTheSwitchAndTheLevelEndsEitherWay) {
    for (bool music : {true, false}) {
        SCOPED_TRACE(music ? "sound on" : "sound off");
        Level6 s;
        s.Arrive("G", music);
        auto* sound = s.engine.Find("Machine")->Get<AudioSource>();
        s.Play("wait 0.5\ntap -5 1\ntap -5 1\nwait 0.5");
        EXPECT_EQ(sound->isPlaying(), music);
        EXPECT_EQ(s.Balls().size(), 3u);
        s.Play("wait 17");
        EXPECT_TRUE(s.engine.Find("Next"));
        EXPECT_FALSE(sound->isPlaying());
        EXPECT_EQ(s.Balls().size(), 9u);
    }
}

// A tap anywhere but on the handle, or before the scene is ready, starts nothing.
TEST(Level6Test, TapsElsewhereStartNothing) {
    Level6 s;
    s.Arrive();
    s.Play("wait 0.5\ntap 2.6 -2.3\ntap -6.5 -2\ntap 2.6 4.4\nwait 1");
    EXPECT_TRUE(s.machine->T1);
    EXPECT_TRUE(s.Balls().empty());
    EXPECT_TRUE(s.engine.Find("Hand(Clone)"));
}

}  // namespace
}  // namespace bw
