// Where the hint hands point is the scenes' own: every draggable piece names
// the marker its second hand points at (HandAt), and the levels whose first
// hand points at a drop zone name theirs too (BoxHand). On the real scenes, in
// every colour, each hand shows at exactly the point the game has always used;
// and content that names no marker is refused with one line.
#include <gtest/gtest.h>

#include "level_session.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/app.h"
#include "behaviours/DragPiece.h"
#include "behaviours/LevelConventions.h"
#include "levels/CarScript.h"
#include "levels/Scene7Script.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

struct PieceRow {
    const char* scene;
    std::vector<std::string> pieces;
    Vec2 hand;  // the second hand's world point while any of them is held
};

const PieceRow kPieceRows[] = {
    {"level1",
     {"rubber1", "rubber2", "rubber3", "rubber4", "rubber5", "rubber6", "rubber7", "rubber8", "rubber9", "rubber10"},
     {-1.41f, 2.29f}},
    {"level1", {"ball1", "ball2", "ball3", "ball4", "ball5", "ball6"}, {-2, 0}},
    {"level2", {"tray"}, {-2, 0}},
    {"level7", {"B1", "B2", "B3", "B4"}, {2, 0.5f}},
    {"car", {"box1", "box2", "box3"}, {2.7f, 1.5f}},
};

const char* const kColours[] = {"R", "G", "W", "WR"};

// By name, hidden or not (level 1's balls wait hidden on the shelf).
GameObject* AnyNamed(const Engine& engine, const std::string& name) {
    for (GameObject* o : engine.Objects())
        if (o->name == name) return o;
    return nullptr;
}

TEST(HandPoints, EveryPiecesSecondHandShowsWhereItAlwaysHasInEveryColour) {
    for (const PieceRow& row : kPieceRows)
        for (const char* colour : kColours) {
            SCOPED_TRACE(std::string(row.scene) + " in " + colour);
            test::LevelSession s;
            ASSERT_NO_FATAL_FAILURE(s.Arrive(row.scene, test::LevelSession::NameOf(colour), colour));
            s.Frames(1);
            for (const std::string& name : row.pieces) {
                SCOPED_TRACE(name);
                GameObject* o = AnyNamed(s.engine, name);
                ASSERT_TRUE(o);
                auto* piece = o->Get<DragPiece>();
                ASSERT_TRUE(piece && piece->HandAt);
                EXPECT_EQ(piece->handPoint(), row.hand);
                // Pressed while the hint shows, as a player does: the hands swap.
                level::ShowHand(s.engine, {5, 4});
                piece->IsDrag = true;
                piece->OnPointerDown();
                GameObject* hand2 = s.Find("Hand2(Clone)");
                ASSERT_TRUE(hand2);
                EXPECT_EQ(hand2->position(), Vec3(row.hand.x, row.hand.y, 0));
                piece->OnPointerUp();
                level::ClearHand2(s.engine);
                s.Frames(1);
            }
        }
}

// The levels' own hand points at a drop zone: the car's boxes, level 7's box.
TEST(HandPoints, TheLevelsBoxHandsAreWhereTheyAlwaysWere) {
    for (const char* colour : kColours) {
        SCOPED_TRACE(colour);
        {
            test::LevelSession s;
            ASSERT_NO_FATAL_FAILURE(s.Arrive("car", test::LevelSession::NameOf(colour), colour));
            auto* car = s.Find("Car")->Get<CarScript>();
            ASSERT_TRUE(car && car->BoxHand);
            EXPECT_EQ(car->BoxHand->position(), Vec3(-5, -2.5f, 0));
        }
        {
            test::LevelSession s;
            ASSERT_NO_FATAL_FAILURE(s.Arrive("level7", test::LevelSession::NameOf(colour), colour));
            auto* box = s.Find("Box")->Get<Scene7Script>();
            ASSERT_TRUE(box && box->BoxHand);
            EXPECT_EQ(box->BoxHand->position(), Vec3(2, 0.5f, 0));
            EXPECT_EQ(box->BoxHand, s.Find("B1")->Get<DragPiece>()->HandAt) << "the balls' hand points at the box too";
        }
    }
}

// A copy of the basic fixture whose second scene holds one draggable piece.
class PieceTree {
public:
    explicit PieceTree(const std::string& handAt) {
        dir_ = fs::temp_directory_path() / ("bw_hands_" + std::to_string(++counter_) + "_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::copy(test::Fixture("basic"), dir_, fs::copy_options::recursive);
        std::ofstream(dir_ / "templates" / "Hand2.json") << R"({"name": "Hand2"})";
        std::ofstream(dir_ / "scenes" / "second.json") << R"({"objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Freezer", "position": [-2, -0.7], "children": [{"name": "tray hand", "position": [0, 0.7]}]},
  {"name": "tray", "position": [3, -1], "components": [
    {"type": "BoxCollider", "trigger": true}, {"type": "StraydragScript")" +
                                                             handAt + R"(}]}
]})";
    }
    ~PieceTree() { fs::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
    static inline int counter_ = 0;
};

TEST(HandPoints, APieceMustNameAMarkerThatIsInItsScene) {
    struct Case {
        const char* handAt;
        const char* expected;  // nullptr: the scene is sound
    };
    const Case cases[] = {
        {R"(, "HandAt": "Freezer/tray hand")", nullptr},
        {R"(, "HandAt": "Freezer/tray hnad")",
         "scenes/second.json: tray: StraydragScript.HandAt: no object 'Freezer/tray hnad' in this file"},
        {R"(, "HandAt": "Fridge")", "scenes/second.json: tray: StraydragScript.HandAt: no object 'Fridge'"},
        {"", "scenes/second.json: tray: StraydragScript.HandAt must be set"},
        {R"(, "HandAt": null)", "scenes/second.json: tray: StraydragScript.HandAt must be set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handAt);
        PieceTree tree(c.handAt);
        auto lines = CheckContentTree(tree.dir());
        if (!c.expected) {
            EXPECT_TRUE(lines.empty()) << lines[0];
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << lines[0];
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace bw
