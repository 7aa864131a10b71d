// The draggable pieces: locked pieces, the swap of the hint hand for the
// second hand, the glide home and a press that stops it. Pieces are built in
// code under a moved and scaled parent, with the game's own hand templates.
#include <gtest/gtest.h>

#include "engine_test_util.h"

#include <functional>
#include <memory>
#include <sstream>

#include "behaviours/BattleDragScript.h"
#include "behaviours/BoxDragScript.h"
#include "behaviours/LevelConventions.h"
#include "behaviours/RubberDragScript.h"
#include "behaviours/StraydragScript.h"
#include "platform/automation/automation.h"
#include "platform/components.h"
#include "platform/engine.h"

namespace bw {
namespace {

// At the 100 units per second named in the glide test below, this is about 1.667 units, so a piece
// 5 units from home needs three steps.
constexpr float kStep = DragPiece::kGlideSpeed / 60.0f;  // one frame of glide, in the parent's units

class DragTest : public ::testing::Test {
public:
    Engine engine{[] {
        EngineConfig c;
        c.contentDir = BW_CONTENT_OUT;
        return c;
    }()};
    GameObject* rig = nullptr;

    void SetUp() override {
        GameObject* cam = engine.CreateObject("Main Camera");
        cam->localPosition = {0, 0, -10};
        cam->Add<Camera>();
        rig = engine.CreateObject("Rig");
        rig->localPosition = {1, 1, 0};
        rig->localScale = {2, 2};
    }
    // A 1x1 piece of the given kind at a local place under the rig, its second
    // hand pointing at a marker of its own ("NAME hand") at a world point.
    template <class Kind>
    Kind* Piece(const std::string& name, Vec3 local, Vec2 handAt = {-2, 0}) {
        GameObject* o = engine.CreateObject(name, rig);
        o->localPosition = local;
        o->Add<BoxCollider>();
        GameObject* marker = engine.CreateObject(name + " hand");
        marker->localPosition = {handAt.x, handAt.y, 0};
        Kind* piece = o->Add<Kind>();
        piece->HandAt = marker;
        return piece;
    }
    void Play(const std::string& script) { test::PlayScript(engine, script); }
    int Count(const std::string& name) const {
        int n = 0;
        for (GameObject* o : engine.Objects()) n += o->name == name;
        return n;
    }
    static std::string At(Vec3 p) {
        std::ostringstream s;
        s << p.x << " " << p.y;
        return s.str();
    }
};

// The kinds differ only in whether they start movable; each one's second hand
// shows at the world point of the marker it names, wherever that was put.
TEST_F(DragTest, EachKindStartsLockedOrFreeAndItsSecondHandShowsAtItsMarker) {
    const struct {
        std::function<DragPiece*(DragTest&)> make;
        bool free;
    } kinds[] = {
        {[](DragTest& t) { return t.Piece<BattleDragScript>("p", {0, 0, 0}, {2, 0.5f}); }, true},
        {[](DragTest& t) { return t.Piece<BoxDragScript>("p", {0, 0, 0}, {2.7f, 1.5f}); }, false},
        {[](DragTest& t) { return t.Piece<RubberDragScript>("p", {0, 0, 0}, {-1.41f, 2.29f}); }, false},
        {[](DragTest& t) { return t.Piece<StraydragScript>("p", {0, 0, 0}, {-2, 0}); }, true},
    };
    for (auto& kind : kinds) {
        DragPiece* piece = kind.make(*this);
        SCOPED_TRACE(piece->TypeName());
        GameObject* marker = piece->HandAt;
        const Vec3 at = marker->position();
        level::ShowHand(engine, {5, 4});
        Play("frames 1");
        EXPECT_EQ(piece->IsDrag, kind.free);
        piece->IsDrag = true;  // what a level does when the piece becomes movable
        Play("press 1 1\nrelease\nframes 1");
        EXPECT_FALSE(engine.Find("Hand(Clone)"));
        GameObject* hand2 = engine.Find("Hand2(Clone)");
        ASSERT_TRUE(hand2);
        EXPECT_EQ(hand2->position(), at);
        // The drop zone moved in the scene, its marker with it: the hand follows.
        marker->localPosition = at + Vec3(0.45f, -1, 0);
        level::ShowHand(engine, {5, 4});
        Play("press 1 1\nrelease\nframes 1");
        hand2 = engine.Find("Hand2(Clone)");
        ASSERT_TRUE(hand2);
        EXPECT_EQ(hand2->position(), at + Vec3(0.45f, -1, 0));
        engine.Destroy(hand2);
        engine.Destroy(&piece->gameObject());
        engine.Destroy(marker);
        Play("frames 1");
    }
}

// A marker under a moved, scaled and turned parent: the hand is at its world point.
TEST_F(DragTest, TheSecondHandShowsAtAMarkersWorldPointUnderItsParent) {
    auto* tray = Piece<StraydragScript>("tray", {0, 0, 0});  // world (1, 1)
    GameObject* zone = engine.CreateObject("zone");
    zone->localPosition = {-2, -0.7f, 0};
    zone->localScale = {1.4f, 1.4f};
    zone->localRotation = 90;
    GameObject* marker = engine.CreateObject("zone hand", zone);
    marker->localPosition = {0.5f, 0, 0};
    tray->HandAt = marker;
    level::ShowHand(engine, {5, 4});
    Play("frames 1\npress 1 1\nrelease\nframes 1");
    GameObject* hand2 = engine.Find("Hand2(Clone)");
    ASSERT_TRUE(hand2);
    EXPECT_NEAR(hand2->position().x, -2, 1e-5);
    EXPECT_NEAR(hand2->position().y, 0, 1e-5);
}

// Content cannot leave HandAt out (the loader refuses it); a piece made in code
// without one still gives the first hand up on a press and shows no second hand.
TEST_F(DragTest, APieceWithoutAHandPointClearsTheHintAndShowsNoSecondHand) {
    auto* tray = Piece<StraydragScript>("tray", {0, 0, 0});  // world (1, 1)
    tray->HandAt = nullptr;
    level::ShowHand(engine, {5, 4});
    Play("frames 1\npress 1 1\nrelease\nframes 1");
    EXPECT_FALSE(engine.Find("Hand(Clone)"));
    EXPECT_FALSE(engine.Find("Hand2(Clone)"));
    EXPECT_TRUE(tray->IsGo);
}

TEST_F(DragTest, LockedPieceStaysButItsReleaseHoldsItAtHome) {
    auto* box = Piece<BoxDragScript>("box", {1, 0, 3});  // world (3, 1), at depth 3
    GameObject& o = box->gameObject();
    level::ShowHand(engine, {5, 4});
    Play("frames 1\npress 3 1\nmove 6 3\nmove 7 -2");
    EXPECT_EQ(o.localPosition, Vec3(1, 0, 3)) << "a locked piece does not follow the pointer";
    EXPECT_TRUE(engine.Find("Hand(Clone)")) << "and its press does not swap the hands";
    EXPECT_EQ(Count("Hand2(Clone)"), 0);
    // IsDrag is still false here, yet the release sets IsGo. As x and y never changed, the depth
    // going from 3 to 0 is the visible trace of it.
    Play("release");
    EXPECT_TRUE(box->IsGo);
    EXPECT_EQ(o.localPosition, Vec3(1, 0, 0)) << "held at home from the release on, at depth 0";
}

TEST_F(DragTest, OnlyAPressWhileTheHintIsShownBringsTheSecondHand) {
    auto* a = Piece<StraydragScript>("a", {0, 0, 0});     // world (1, 1)
    auto* b = Piece<BattleDragScript>("b", {2, 0, 0});    // world (5, 1)
    Play("frames 1\npress 1 1\nrelease\nframes 1");
    EXPECT_EQ(Count("Hand2(Clone)"), 0) << "no hint hand shown, no second hand";

    level::ShowHand(engine, {5, 4});
    Play("press 1 1\nrelease\nframes 1");
    EXPECT_EQ(Count("Hand(Clone)"), 0);
    ASSERT_EQ(Count("Hand2(Clone)"), 1);
    // This is the hand point of a; that of b is (2, 0.5). The position therefore tells which piece
    // brought the hand.
    EXPECT_EQ(engine.Find("Hand2(Clone)")->position(), Vec3(-2, 0, 0));

    Play("press 1 1\nrelease\npress 5 1\nrelease\nframes 1");  // later presses, same and other piece
    ASSERT_EQ(Count("Hand2(Clone)"), 1) << "nothing new until a hint hand is shown again";
    EXPECT_EQ(engine.Find("Hand2(Clone)")->position(), Vec3(-2, 0, 0)) << "and the shown one stays";
    EXPECT_TRUE(a->IsGo && b->IsGo);
}

TEST_F(DragTest, LetGoThePieceGlidesHomeInAStraightLineAt100UnitsPerSecond) {
    auto* tray = Piece<StraydragScript>("tray", {-1, 0.5f, 2});  // world (-1, 2), at depth 2
    GameObject& o = tray->gameObject();
    Play("frames 1");
    EXPECT_EQ(tray->Tpos, Vec3(-1, 0.5f, 2));
    // Grabbed off-centre and moved 6 world units right and 8 down: 3 and 4 of the rig's units.
    Play("press -0.8 2.1\nmove 5.2 -5.9");
    EXPECT_NEAR(o.position().x, 5, 1e-4) << "the grab point stays under the pointer";
    EXPECT_NEAR(o.position().y, -6, 1e-4);
    EXPECT_NEAR(o.position().z, 2, 1e-4) << "a held piece keeps its depth";
    Play("release");  // the first step of the glide is in the frame of the release
    // Before the glide this offset is (3, -4), of length 5. A straight path shortens it without
    // turning it, so x over length stays 3 / 5 = 0.6.
    Vec2 off = o.localPosition.xy() - tray->Tpos.xy();
    EXPECT_NEAR(off.Length(), 5 - kStep, 1e-4);
    EXPECT_NEAR(off.x / off.Length(), 0.6, 1e-4) << "straight toward home";
    EXPECT_NEAR(o.localPosition.z, 0, 1e-6);
    Play("frames 1");
    EXPECT_NEAR((o.localPosition.xy() - tray->Tpos.xy()).Length(), 5 - 2 * kStep, 1e-4);
    // The third step covers what is left, and the fourth frame would show any overshoot.
    Play("frames 2");
    EXPECT_EQ(o.localPosition, Vec3(-1, 0.5f, 0)) << "arrives without overshooting, at local depth 0";
    Play("frames 5");
    EXPECT_EQ(o.localPosition, Vec3(-1, 0.5f, 0));
    EXPECT_TRUE(tray->IsGo) << "still held at home";
}

TEST_F(DragTest, APressStopsTheGlideAndTheDragGoesOnWithTheNewGrab) {
    auto* tray = Piece<StraydragScript>("tray", {0, 0, 0});  // world (1, 1)
    GameObject& o = tray->gameObject();
    // The pointer goes down 16 world units, which are 8 of the rig's.
    Play("frames 1\npress 1 1\nmove 1 -15\nrelease");  // 8 units from home
    Vec3 gliding = o.position();
    // One step was taken in the release frame. It is doubled because kStep is in the rig's units
    // and this is a world position: -15 + 3.33 is about -11.67.
    ASSERT_NEAR(gliding.y, 1 - 16 + 2 * kStep, 1e-3);
    // The new grab is off-centre, so a piece that jumped to centre itself under the pointer would
    // fail the position checks below.
    Play("press " + At(gliding + Vec3(0.3f, 0.2f)));
    EXPECT_FALSE(tray->IsGo);
    Play("frames 5");
    EXPECT_NEAR(o.position().y, gliding.y, 1e-4) << "stopped where it was";
    Play("move " + At(gliding + Vec3(1.3f, 1.2f)));
    EXPECT_NEAR(o.position().x, gliding.x + 1, 1e-4);
    EXPECT_NEAR(o.position().y, gliding.y + 1, 1e-4);
    // The way home is now just under 6 of the rig's units, about four steps, so 30 frames leave
    // plenty of room.
    Play("release\nframes 30");
    EXPECT_EQ(o.localPosition, Vec3(0, 0, 0));
}

}  // namespace
}  // namespace bw
