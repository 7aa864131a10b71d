// Level 3 (releasing the balls) on the real scene: the two chocks in turn, the
// sound of the first, the balls held until the second and then rolling with
// real physics through the polisher into the tray, each counted once.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "level_session.h"
#include "levels/Scene3Script.h"
#include "levels/StrayS3Script.h"

namespace bw {
namespace {

using test::LevelSession;

constexpr Vec2 kChock1 = Scene3Script::kFirstHand;
constexpr Vec2 kChock2 = Scene3Script::kSecondHand;

// The tray's inside, in world units: the balls that reached it lie here.
bool InTray(const GameObject* ball) {
    Vec3 p = ball->position();
    return p.x > 2.45f && p.x < 7.4f && p.y > -3.45f && p.y < -2.4f;
}

class Level3 : public ::testing::Test, public LevelSession {
protected:
    Scene3Script* script = nullptr;
    StrayS3Script* tray = nullptr;

    void Arrive3(const std::string& bname = "R", const std::string& btype = "WR", bool music = true) {
        Arrive("level3", bname, btype, music);
        Frames(1);
        script = Find("Polisher")->Get<Scene3Script>();
        tray = Find("tray")->Get<StrayS3Script>();
    }
    std::string Tap(Vec2 p) {
        std::ostringstream s;
        s << "tap " << p.x << " " << p.y;
        return s.str();
    }
    static bool Held(GameObject* ball) {
        auto* body = ball->Get<RigidBody>();
        return body->bodyType() != BodyType::Dynamic || body->freezeX() || body->freezeY();
    }
};

TEST_F(Level3, ChocksOpenInTurnAndOnlyTheSecondSetsTheBallsFree) {
    Arrive3();
    GameObject* chock1 = Find("chock1");
    GameObject* chock2 = Find("chock2");
    GameObject* gates = chock1->parent();
    ASSERT_EQ(chock2->parent(), gates);
    ExpectHand(true, kChock1);
    EXPECT_EQ(HitAt(kChock1), "chock1") << "the first hand points at the first chock";
    EXPECT_EQ(HitAt(kChock2), "chock2") << "the second hand's point is on the second chock";
    EXPECT_TRUE(script->T1);
    EXPECT_FALSE(gates->Child(2)->activeSelf());
    EXPECT_FALSE(gates->Child(3)->activeSelf());

    std::vector<Vec3> start;
    for (GameObject* b : script->Balls()) start.push_back(b->position());

    Play(Tap(kChock2) + "\nwait 0.5");  // out of turn: nothing
    EXPECT_EQ(chock2->localRotation, 0);
    EXPECT_TRUE(chock2->Get<Collider>());
    EXPECT_FALSE(gates->Child(3)->activeSelf());
    EXPECT_TRUE(script->T1);
    EXPECT_FALSE(script->T2);
    ExpectHand(true, kChock1);

    Play(Tap(kChock1));
    EXPECT_EQ(chock1->localRotation, Scene3Script::kOpenAngle);
    EXPECT_FALSE(chock1->Get<Collider>()) << "the first chock can't be tapped again";
    EXPECT_TRUE(gates->Child(2)->activeSelf());
    EXPECT_FALSE(gates->Child(3)->activeSelf());
    EXPECT_FALSE(script->T1);
    EXPECT_TRUE(script->T2);
    ExpectHand(true, kChock2);
    EXPECT_EQ(Count("Hand(Clone)"), 1);

    Play("wait 2");  // the balls stay where they are until the second chock
    auto balls = script->Balls();
    for (size_t i = 0; i < balls.size(); ++i) {
        EXPECT_TRUE(Held(balls[i])) << balls[i]->name;
        EXPECT_NEAR(balls[i]->position().x, start[i].x, 1e-5) << balls[i]->name;
        EXPECT_NEAR(balls[i]->position().y, start[i].y, 1e-5) << balls[i]->name;
    }
    Play(Tap(kChock1));  // the first chock's collider is gone: nothing more happens
    EXPECT_TRUE(script->T2);
    ExpectHand(true, kChock2);

    auto* party = Find("Party")->Get<ParticleEmitter>();
    EXPECT_EQ(party->liveParticles(), 0);
    Play(Tap(kChock2));
    EXPECT_EQ(chock2->localRotation, Scene3Script::kOpenAngle);
    EXPECT_FALSE(chock2->Get<Collider>());
    EXPECT_TRUE(gates->Child(3)->activeSelf());
    EXPECT_FALSE(script->T1 || script->T2);
    ExpectHand(false);
    EXPECT_GT(party->liveParticles(), 0) << "the burst plays at the release";
    for (GameObject* b : balls) {
        auto* body = b->Get<RigidBody>();
        EXPECT_EQ(body->bodyType(), BodyType::Dynamic) << b->name;
        EXPECT_FALSE(body->freezeX() || body->freezeY() || body->freezeRotation()) << b->name;
    }
    Play("wait 0.5");
    for (size_t i = 0; i < balls.size(); ++i)
        EXPECT_GT(balls[i]->position().x, start[i].x + 0.1) << balls[i]->name << " rolls once set free";
}

// Play if on: the first chock's sound starts only with the sound on; the
// level goes on either way.
TEST_F(Level3, FirstChockSoundFollowsTheSwitch) {
    for (bool music : {true, false}) {
        SCOPED_TRACE(music ? "sound on" : "sound off");
        LevelSession s;
        s.Arrive("level3", "R", "WR", music);
        s.Play("wait 0.5\ntap chock1");
        auto* clack = s.Find("Gates")->Child(Scene3Script::kFirstLamp)->Get<AudioSource>();
        ASSERT_TRUE(clack);
        EXPECT_EQ(clack->isPlaying(), music);
        auto* level = s.Find("Polisher")->Get<Scene3Script>();
        EXPECT_TRUE(level->T2);
        s.Play("tap chock2\nwait 12");
        EXPECT_TRUE(s.Find("Next")) << "the level ends either way";
    }
}

// The whole level in every colour and at several frame lengths (the physics
// runs in fixed steps, whatever the frames): all six balls reach the tray, each
// counted once and renamed, polished on the way; the celebration comes in the
// first frame after the sixth ball, once.
TEST(Level3Run, EveryBallReachesTheTrayInEveryColourAtEveryFrameLength) {
    const char* colours[][2] = {{"R", "R"}, {"G", "G"}, {"W", "W"}, {"R", "WR"}};
    for (float frame : {1.0f / 60, 1.0f / 30, 0.05f, 0.1f}) {
        for (auto& colour : colours) {
            SCOPED_TRACE(std::string(colour[1]) + ", frames of " + std::to_string(frame) + " s");
            LevelSession s;
            s.Arrive("level3", colour[0], colour[1]);
            std::ostringstream play;
            play << "wait 0.7\ntap chock1\nwait 0.4\ntap chock2\n";
            s.Play(play.str());
            auto* level = s.Find("Polisher")->Get<Scene3Script>();
            auto* tray = s.Find("tray")->Get<StrayS3Script>();
            auto balls = level->Balls();
            // Frame by frame at this length until the tray has counted six.
            int steps = 0;
            std::ostringstream one;
            one << "step " << frame;
            while (tray->Bcnt < StrayS3Script::kBalls && steps < static_cast<int>(30 / frame)) {
                EXPECT_FALSE(s.Find("Next")) << "not before the sixth ball";
                s.Play(one.str());
                ++steps;
            }
            ASSERT_EQ(tray->Bcnt, StrayS3Script::kBalls) << "after " << steps * frame << " s";
            EXPECT_FALSE(s.Find("Next"));
            EXPECT_EQ(s.Count("StarParty(Clone)"), 0);
            s.Play(one.str());  // the next frame celebrates
            EXPECT_TRUE(s.Find("Next"));
            EXPECT_EQ(s.Count("StarParty(Clone)"), 1);
            EXPECT_EQ(tray->Bcnt, 0) << "the count is reset so the stars come once";
            s.Play("wait 8");
            EXPECT_EQ(s.Count("StarParty(Clone)"), 0);
            EXPECT_TRUE(s.Find("Next"));
            for (GameObject* b : balls) {
                EXPECT_EQ(b->name, "Ball") << "each ball is renamed as it is counted";
                EXPECT_EQ(LevelSession::SpriteOf(b), "ball_W") << "each ball passed the polisher";
                EXPECT_TRUE(InTray(b)) << "a ball at (" << b->position().x << ", " << b->position().y
                                                 << ") is not in the tray";
                EXPECT_LT(std::hypot(b->Get<RigidBody>()->velocity().x, b->Get<RigidBody>()->velocity().y), 0.05f)
                    << "the balls come to rest";
            }
        }
    }
}

// A ball that bounces on the tray counts once however often it lands; a ball
// sent through the polisher after the tray renamed it keeps its picture, while
// one not yet counted is polished.
TEST_F(Level3, TrayCountsABouncingBallOnceAndARenamedBallKeepsItsPicture) {
    Arrive3();
    GameObject* ball = script->B1;
    auto* body = ball->Get<RigidBody>();
    body->SetType(BodyType::Dynamic);
    body->SetConstraints(Constraints::None);
    auto* shape = ball->Get<Collider>();
    shape->bounciness = 0.9f;
    shape->Rebuild();
    ball->SetPosition({6.0f, -1.0f, 0});
    int bounces = 0;
    float lastVy = 0;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        float vy = body->velocity().y;
        bounces += lastVy < -0.5f && vy > 0.5f;
        lastVy = vy;
    }
    EXPECT_GE(bounces, 3) << "the ball must bounce on the tray for this test";
    EXPECT_EQ(tray->Bcnt, 1);
    EXPECT_EQ(ball->name, "Ball");
    ball->SetPosition({6.0f, -1.0f, 0});  // and lands again
    body->SetVelocity({0, 0});
    Frames(120);
    EXPECT_EQ(tray->Bcnt, 1);

    EXPECT_EQ(LevelSession::SpriteOf(ball), "l3_ball_raw");
    Vec3 polisher = Find("Polisher")->position();
    Collider* trigger = nullptr;
    for (Collider* c : Find("Polisher")->GetAll<Collider>())
        if (c->trigger) trigger = c;
    ASSERT_TRUE(trigger);
    Vec2 inside{polisher.x + trigger->offset.x, polisher.y + trigger->offset.y};
    ball->SetPosition({inside.x, inside.y, 0});
    body->SetVelocity({0, 0});
    Frames(1);
    EXPECT_EQ(LevelSession::SpriteOf(ball), "l3_ball_raw") << "a ball the tray has renamed keeps its picture";

    GameObject* other = script->B2;
    other->Get<RigidBody>()->SetType(BodyType::Dynamic);
    other->Get<RigidBody>()->SetConstraints(Constraints::None);
    other->SetPosition({inside.x, inside.y + 0.2f, 0});
    Frames(1);
    EXPECT_EQ(LevelSession::SpriteOf(other), "ball_W");
    EXPECT_EQ(other->name, "ball2");
}


// The layout does not hang on exact numbers: with the balls set down a little
// off their places (a hair above the rail, a little along it, never touching
// each other), all six still end in the tray and are counted.
TEST(Level3Run, BallsSetDownSlightlyOffTheirPlacesStillAllReachTheTray) {
    unsigned seed = 12345;
    auto next = [&seed] {  // a small fixed sequence, the same on every run
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;  // 0..1
    };
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        LevelSession s;
        s.Arrive("level3");
        s.Frames(1);
        auto* level = s.Find("Polisher")->Get<Scene3Script>();
        auto* tray = s.Find("tray")->Get<StrayS3Script>();
        auto balls = level->Balls();
        // Back along the rack from the front ball, so no two start in contact.
        float along = (next() - 0.5f) * 0.04f;
        for (GameObject* b : balls) {
            Vec3 p = b->position();
            b->SetPosition({p.x + along, p.y + 0.01f + next() * 0.03f - along * 0.3f, 0});
            along -= next() * 0.02f;
        }
        s.Play("tap chock1\nwait 0.3\ntap chock2\nwait 12");
        EXPECT_TRUE(s.Find("Next"));
        for (GameObject* b : balls) {
            EXPECT_EQ(b->name, "Ball");
            EXPECT_TRUE(InTray(b)) << "a ball at (" << b->position().x << ", " << b->position().y << ")";
        }
        EXPECT_EQ(tray->Bcnt, 0);
    }
}

}  // namespace
}  // namespace bw
