// Level 4 (five cuts) on the real scene: the slab and pieces in the colour of
// the player's choice, the five marks at their places and times, each piece
// coming loose three seconds after its tap and drawn above the others, and the
// end five seconds after the fifth tap.
#include <gtest/gtest.h>

#include <sstream>

#include "level_session.h"
#include "levels/Scene4Script.h"

namespace bw {
namespace {

using test::LevelSession;

class Level4 : public ::testing::Test, public LevelSession {
protected:
    GameObject* slab = nullptr;
    Scene4Script* script = nullptr;

    void Arrive4(const std::string& bname = "R") {
        Arrive("level4", bname, bname == "R" ? "WR" : bname);
        slab = Find("Slab");
        script = slab->Get<Scene4Script>();
    }
    GameObject* Mark() const { return Find("Cut(Clone)"); }
    // A tap on the active mark's collider; the tap acts in its first frame.
    void TapMark() { Play("tap \"Cut(Clone)\""); }
};

TEST(Level4Colours, SlabAndPiecesTakeTheColourNameAndAnUnknownNameKeepsTheScenes) {
    const struct {
        const char* bname;
        const char* code;  // the sprites expected, or nullptr for the scene's own
    } rows[] = {{"R", "R"}, {"G", "G"}, {"W", "W"}, {"X", nullptr}, {"", nullptr}};
    for (auto& row : rows) {
        SCOPED_TRACE(std::string("Bname '") + row.bname + "'");
        LevelSession s;
        s.Arrive("level4", row.bname, row.bname);
        GameObject* slab = s.Find("Slab");
        // Mark the scene's own pictures so an unknown colour is seen to leave them.
        Sprite own{s.engine.assets().FindSprite("white")};
        slab->Get<SpriteRenderer>()->sprite = own;
        for (int i = 0; i < 5; ++i) slab->Child(i)->Get<SpriteRenderer>()->sprite = own;
        s.Frames(1);
        std::string code = row.code ? row.code : "";
        EXPECT_EQ(LevelSession::SpriteOf(slab), row.code ? "l4_slab_" + code : "white");
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(LevelSession::SpriteOf(slab->Child(i)),
                      row.code ? "l4_piece" + std::to_string(i + 1) + "_" + code : "white")
                << "piece " << i + 1;
    }
}

// The five rounds on the fixed clock: mark i at its place, the hand only for
// the first; piece i loose 3 s after the tap with drawing order i + 4; the mark
// gone 3.3 s after the tap; the next mark 5 s after it; the end 5 s after the fifth.
TEST_F(Level4, FiveMarksAtTheirPlacesAndTimesAndTheEndFiveSecondsAfterTheLast) {
    Arrive4();
    Frames(1);
    ExpectHand(true, Scene4Script::kHandPoint);
    EXPECT_EQ(HitAt(Scene4Script::kHandPoint), "Cut(Clone)") << "the hand points at the first mark";
    EXPECT_EQ(script->Cutcnt, 0);
    for (int i = 1; i <= Scene4Script::kPieces; ++i) {
        SCOPED_TRACE("cut " + std::to_string(i));
        GameObject* mark = Mark();
        ASSERT_TRUE(mark);
        EXPECT_EQ(Count("Cut(Clone)"), 1) << "one mark at a time";
        Vec2 want = Scene4Script::kMarks[static_cast<size_t>(i - 1)];
        EXPECT_NEAR(mark->position().x, want.x, 1e-4);
        EXPECT_NEAR(mark->position().y, want.y, 1e-4);
        EXPECT_EQ(HitAt(want), "Cut(Clone)") << "a tap at the mark's place hits it";
        auto* chop = mark->Child(0)->Get<Animator>();
        EXPECT_FALSE(chop->enabled());
        GameObject* piece = slab->Child(i - 1);
        auto* loose = piece->Get<Animator>();
        EXPECT_FALSE(loose->enabled());
        int orderBefore = piece->Get<SpriteRenderer>()->order;
        EXPECT_LT(orderBefore, slab->Get<SpriteRenderer>()->order) << "an uncut piece is hidden under the slab";

        TapMark();  // two frames: the tap's, then one more
        int since = 2;
        EXPECT_EQ(script->Cutcnt, i);
        ExpectHand(false);
        EXPECT_TRUE(chop->enabled()) << "the knife plays at the tap";
        EXPECT_FALSE(mark->Get<Collider>());
        Play("tap " + std::to_string(want.x) + " " + std::to_string(want.y));  // a second tap: nothing
        since += 2;
        EXPECT_EQ(script->Cutcnt, i);

        int loosen = FramesUntil([&] { return loose->enabled(); }, 400) + since;
        EXPECT_EQ(loosen, 181) << "the piece comes loose 3 s after the tap";
        EXPECT_EQ(piece->Get<SpriteRenderer>()->order, i + 4);
        since = loosen;
        int gone = FramesUntil([&] { return Count("Cut(Clone)") == 0; }, 400) + since;
        EXPECT_EQ(gone, 199) << "the mark goes 3.3 s after the tap";
        since = gone;
        if (i < Scene4Script::kPieces) {
            int next = FramesUntil([&] { return Mark() != nullptr; }, 400) + since;
            EXPECT_EQ(next, 301) << "the next mark comes 5 s after the tap";
            EXPECT_FALSE(Find("Next"));
        } else {
            int end = FramesUntil([&] { return Find("Next") != nullptr; }, 400) + since;
            EXPECT_EQ(end, 301) << "the end comes 5 s after the fifth tap";
            EXPECT_EQ(Count("StarParty(Clone)"), 1);
            EXPECT_EQ(piece->Get<SpriteRenderer>()->order, 9);
        }
    }
    Play("wait 10");
    EXPECT_EQ(Count("Cut(Clone)"), 0) << "no sixth mark";
    EXPECT_EQ(script->Cutcnt, 5);
    EXPECT_EQ(Count("StarParty(Clone)"), 0);
    EXPECT_TRUE(Find("Next"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(slab->Child(i)->Get<SpriteRenderer>()->order, i + 5);
}

// Taps on the slab, the pieces or the board do nothing; only the mark counts.
TEST_F(Level4, TapsAwayFromTheMarkDoNothing) {
    Arrive4("G");
    Play("wait 0.5");
    for (Vec2 p : {Vec2{-1.06f, -1.22f}, Vec2{1.45f, -2.9f}, Vec2{-2.0f, -1.8f}, Vec2{0, 3}}) {
        Play("tap " + std::to_string(p.x) + " " + std::to_string(p.y));
        EXPECT_EQ(script->Cutcnt, 0) << p.x << ", " << p.y;
    }
    ExpectHand(true, Scene4Script::kHandPoint);
    Play("wait 6");
    EXPECT_FALSE(slab->Child(0)->Get<Animator>()->enabled());
    EXPECT_EQ(Count("Cut(Clone)"), 1);
}


// The knife's thuds and the pop of a loose piece follow the sound switch:
// full volume with the sound on, silent with it off; the level goes on either way.
TEST(Level4Sound, ChopsAndPopsFollowTheSwitch) {
    for (bool music : {true, false}) {
        SCOPED_TRACE(music ? "sound on" : "sound off");
        LevelSession s;
        s.Arrive("level4", "W", "W", music);
        s.Play("wait 0.5\ntap \"Cut(Clone)\"\nwait 0.3");
        GameObject* thud = s.Find("Thud1");
        ASSERT_TRUE(thud) << "the first chop's sound is on by now";
        auto* chop = thud->Get<AudioSource>();
        EXPECT_TRUE(chop->isPlaying());
        EXPECT_EQ(chop->volume, music ? 1.0f : 0.0f);
        s.Play("wait 2.8");
        GameObject* pop = s.Find("Slab")->Child(0)->Child(0);
        ASSERT_TRUE(pop && pop->activeInScene()) << "the piece pops as it comes loose";
        EXPECT_EQ(pop->Get<AudioSource>()->volume, music ? 1.0f : 0.0f);
        s.Play("wait 2.2");
        EXPECT_TRUE(s.Find("Cut(Clone)")) << "the next mark comes either way";
    }
}

}  // namespace
}  // namespace bw
