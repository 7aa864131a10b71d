// Level 7, filling and closing the ball box, on the real scene: the balls are
// dragged in through the automation layer on the fixed clock.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "level_session.h"

#include "behaviours/BattleDragScript.h"
#include "levels/Scene7Script.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace bw {
namespace {

// "B1" to "B4": the pieces, by index 0 to 3.
std::string PieceName(int i) {
    static const char* const kNames[] = {"B1", "B2", "B3", "B4"};
    return kNames[i];
}

class Level7 : public test::LevelSession {
public:
    Scene7Script* box = nullptr;
    GameObject* inside[4] = {};  // the balls shown in the box, by number
    GameObject* pieces[4] = {};

    void Arrive(const std::string& btype = "WR") {
        ASSERT_NO_FATAL_FAILURE(LevelSession::Arrive("level7", NameOf(btype), btype));
        box = engine.Find("Box")->Get<Scene7Script>();
        GameObject* const fields[4] = {box->B1, box->B2, box->B3, box->B4};
        for (int i = 0; i < 4; ++i) {
            inside[i] = fields[i];
            pieces[i] = engine.Find(PieceName(i));
            ASSERT_TRUE(inside[i] && pieces[i]);
        }
    }
    // Drags piece `i` (0..3) into the box.
    void Drop(int i) { Play("drag " + PieceName(i) + " \"box open2\" 0.5"); }
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i)
            if (inside[i]->activeInScene()) out.push_back(i + 1);
        return out;
    }
};

// The whole level: the hands, the four balls taken in turn, the one pause of
// two seconds, the closing tap and a second one that does nothing.
TEST(Level7Test, FourBallsInThenTwoSecondsThenTheClosingTap) {
    Level7 s;
    s.Arrive("G");
    s.Play("wait 0.5");
    s.ExpectHand("Hand(Clone)", true, Scene7Script::kPiecesHand);
    EXPECT_EQ(s.engine.physics().OverlapPoint(Scene7Script::kPiecesHand)->gameObject().name, "B3")
        << "the first hand points at a ball";
    EXPECT_FALSE(s.box->T1);
    EXPECT_TRUE(s.Shown().empty());

    s.Play("tap \"box open2\"\nwait 0.3");  // before the box is full: nothing
    EXPECT_FALSE(s.engine.Find("Next"));
    EXPECT_EQ(s.SpriteOf(s.box->gameObject().Child(0)), "l7_box_open");

    s.Play("press B1\nmove -4 2");
    s.ExpectHand("Hand(Clone)", false);
    s.ExpectHand("Hand2(Clone)", true, {2, 0.5f});
    s.Play("move 0 1\nmove 2 0\nframes 1");  // taken while still held
    EXPECT_FALSE(s.pieces[0]->activeInScene());
    EXPECT_EQ(s.Shown(), (std::vector<int>{1}));
    s.ExpectHand("Hand2(Clone)", false);
    s.Play("release\nframes 1");
    EXPECT_FALSE(s.pieces[0]->activeInScene()) << "the release that follows changes nothing";

    s.Drop(1);
    s.Drop(2);
    EXPECT_EQ(s.box->pieceCount(), 3);
    EXPECT_EQ(s.Shown(), (std::vector<int>{1, 2, 3}));
    s.ExpectHand("Hand2(Clone)", false);  // a later press shows no second hand
    s.Play("press B4\nmove 2 0");  // in, in this frame
    EXPECT_EQ(s.Shown(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(s.box->pieceCount(), 4);
    s.Frames(1);
    EXPECT_EQ(s.box->pieceCount(), 0) << "the completion check ran in the next frame";
    EXPECT_EQ(s.engine.RunningRoutines(s.box), 1) << "one pause";
    s.Play("release");
    s.Frames(120 - 2);
    EXPECT_FALSE(s.box->T1) << "not before 2 s";
    s.ExpectHand("Hand(Clone)", false);
    s.Frames(1);
    EXPECT_TRUE(s.box->T1);
    const Vec2 boxHand{2, 0.5f};  // the scene's "Box/box hand"
    s.ExpectHand("Hand(Clone)", true, boxHand);
    EXPECT_EQ(s.engine.physics().OverlapPoint(boxHand)->gameObject().name, "box open2")
        << "the second hand points at the box";
    s.Play("wait 3");
    EXPECT_EQ(s.engine.RunningRoutines(s.box), 0) << "and no second pause";

    s.Play("tap 2 0.5");
    EXPECT_FALSE(s.box->T1);
    s.ExpectHand("Hand(Clone)", false);
    EXPECT_EQ(s.SpriteOf(&s.box->gameObject()), "l7_box_closed_G");
    EXPECT_FALSE(s.box->gameObject().Child(0)->activeInScene()) << "the open top is hidden";
    EXPECT_TRUE(s.engine.Find("Next"));
    EXPECT_EQ(s.Count("StarParty(Clone)"), 1);

    s.Play("tap 2 0.5\nframes 2\ntap 2 -1.5\nframes 2");
    EXPECT_EQ(s.Count("StarParty(Clone)"), 1) << "a second closing tap does nothing";
    EXPECT_EQ(s.SpriteOf(&s.box->gameObject()), "l7_box_closed_G");
    s.Play("wait 3");
    EXPECT_EQ(s.Count("StarParty(Clone)"), 0);
    EXPECT_TRUE(s.engine.Find("Next"));
}

// Let go beside the box, a ball glides home straight through it and is
// neither counted nor hidden; it can be dragged in again afterwards.
TEST(Level7Test, ABallGlidingHomeThroughTheBoxIsNotTaken) {
    Level7 s;
    s.Arrive();
    s.Play("wait 0.3\npress B1\nmove -4 3\nmove 2 3\nmove 6 3\nmove 6 -0.3\nframes 1");
    ASSERT_TRUE(s.pieces[0]->activeInScene()) << "carried round the box, not into it";
    s.Play("release");
    bool crossed = false;
    auto* drag = s.pieces[0]->Get<BattleDragScript>();
    for (int i = 0; i < 30; ++i) {
        s.Frames(1);
        Vec3 p = s.pieces[0]->position();
        crossed = crossed || (p.x > 0.5f && p.x < 3.5f);
        EXPECT_TRUE(drag->IsGo);
    }
    EXPECT_TRUE(crossed) << "the way home goes through the box";
    EXPECT_TRUE(s.pieces[0]->activeInScene());
    EXPECT_NEAR(s.pieces[0]->position().x, -7.2f, 1e-4);
    EXPECT_EQ(s.box->pieceCount(), 0);
    EXPECT_TRUE(s.Shown().empty());

    s.Drop(0);
    EXPECT_EQ(s.Shown(), (std::vector<int>{1}));
}

// A ball flicked right across the box between two frames is taken, as one
// dragged slowly along the same line is: the path counts, not where it is at
// each frame. A flick that passes beside the box takes nothing.
TEST(Level7Test, AFlickAcrossTheBoxCountsAsASlowDragDoes) {
    const struct {
        const char* label;
        const char* moves;
        bool taken;
    } cases[] = {
        {"slowly across", "move -3 -0.3\nmove -1 -0.3\nmove 1 -0.3", true},
        {"flicked across in one frame", "move -3 -0.3\nmove 7 -0.3", true},
        {"flicked down through it", "move 2 3\nmove 2 -4", true},
        {"flicked corner to corner", "move -3 3\nmove 7 -3", true},
        {"flicked over the top", "move -3 1.5\nmove 7 1.5", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        Level7 s;
        s.Arrive();
        s.Play(std::string("wait 0.3\npress B1\n") + c.moves);
        EXPECT_EQ(s.Shown().empty(), !c.taken) << "while held";
        s.Play("release\nwait 0.5");
        EXPECT_EQ(s.box->pieceCount(), c.taken ? 1 : 0);
        EXPECT_EQ(s.pieces[0]->activeInScene(), !c.taken);
    }
}

// Each ball shows only the one of its own number in the box.
TEST(Level7Test, EachBallShowsItsOwnNumberInTheBox) {
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(PieceName(i));
        Level7 s;
        s.Arrive();
        s.Play("wait 0.3");
        s.Drop(i);
        EXPECT_EQ(s.Shown(), (std::vector<int>{i + 1}));
        for (int k = 0; k < 4; ++k) EXPECT_EQ(s.pieces[k]->activeInScene(), k != i) << "piece " << k + 1;
        EXPECT_EQ(s.box->pieceCount(), 1);
    }
}

// The eight balls take the colour type's sprite before the first frame, and the
// closed box its picture; a code that matches nothing keeps the scene's own.
TEST(Level7Test, BallsAndTheClosedBoxTakeTheColourType) {
    const struct {
        const char *btype, *ball, *closed;
    } rows[] = {{"R", "ball_R", "l7_box_closed_R"},
                {"G", "ball_G", "l7_box_closed_G"},
                {"W", "ball_W", "l7_box_closed_W"},
                {"WR", "ball_WR", "l7_box_closed_WR"},
                {"X", "ball_WR", "l7_box_body"}};
    for (auto& row : rows) {
        SCOPED_TRACE(row.btype);
        Level7 s;
        s.Arrive(row.btype);
        s.Frames(1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s.SpriteOf(s.inside[i]), row.ball) << "inside " << i + 1;
            EXPECT_EQ(s.SpriteOf(s.pieces[i]), row.ball) << "piece " << i + 1;
        }
        for (int i = 0; i < 4; ++i) s.Drop(i);
        s.Play("wait 2.2\ntap \"box open2\"");
        EXPECT_TRUE(s.engine.Find("Next"));
        EXPECT_EQ(s.SpriteOf(&s.box->gameObject()), row.closed);
    }
}

// Pieces are triggers: dragged about, they push nothing.
TEST(Level7Test, PiecesPushNothing) {
    Level7 s;
    s.Arrive();
    for (GameObject* p : s.pieces)
        for (Collider* c : p->GetAll<Collider>()) EXPECT_TRUE(c->trigger) << p->name;
}

}  // namespace
}  // namespace bw
