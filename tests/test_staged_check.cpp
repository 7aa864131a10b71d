// The content check in two parts, as a phone's browser runs it: the build list
// and the opening scenes at the start, every other file as it is first built
// for play. Either way a broken file is reported with the same messages as the
// whole check's, and nothing of it comes to life.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "engine_test_util.h"
#include "run_game.h"
#include "platform/content/content.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

// A menu that is sound, a level and a template given by the test.
class StagedTree {
public:
    StagedTree(const std::string& level, const std::string& piece) {
        dir_ = fs::temp_directory_path() / ("bw_staged_" + std::to_string(++counter_) + "_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "templates");
        std::ofstream(dir_ / "build.json") << R"({"scenes": ["menu", "level"]})";
        std::ofstream(dir_ / "scenes" / "menu.json")
            << R"({"objects": [{"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]}]})";
        std::ofstream(dir_ / "scenes" / "level.json") << level;
        std::ofstream(dir_ / "templates" / "Piece.json") << piece;
    }
    ~StagedTree() { fs::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
    static inline int counter_ = 0;
};

constexpr const char* kSoundLevel =
    R"({"objects": [{"name": "Crate", "components": [{"type": "BoxCollider"}, {"type": "RigidBody"}]}]})";
constexpr const char* kSoundPiece = R"({"name": "Piece", "components": [{"type": "BoxCollider"}]})";

std::vector<std::string> Lines(const std::vector<ContentError>& errors) {
    std::vector<std::string> lines;
    for (auto& e : errors) lines.push_back(e.Text());
    return lines;
}

TEST(StagedCheck, EachBrokenFileIsReportedWhenFirstBuiltAsTheWholeCheckWouldAndNotBroughtToLife) {
    struct Case {
        const char* level;
        const char* piece;
        bool inLevel;  // the problem shows when the level loads, else at the template's first instance
    };
    const Case cases[] = {
        // found by building
        {R"({"objects": [{"name": "A", "components": [{"type": "Wobbler"}]}]})", kSoundPiece, true},
        {R"({"objects": [{"name": "A",)", kSoundPiece, true},
        // found by asking the behaviours what they expect of their scene
        {R"({"objects": [{"name": "A", "components": [{"type": "MainMenuUi"}]}]})", kSoundPiece, true},
        {kSoundLevel, R"({"name": "Piece", "components": [{"type": "BoxCollider", "sise": 1}]})", false},
        {kSoundLevel, R"({"name": "Piece", "components": [{"type": "UiManager"}]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inLevel ? c.level : c.piece);
        StagedTree tree(c.level, c.piece);
        const std::vector<std::string> whole = CheckContentTree(tree.dir());
        ASSERT_FALSE(whole.empty());

        std::vector<std::string> later;
        EXPECT_TRUE(CheckContentStart(tree.dir(), "0", later).empty()) << "the menu is sound";
        EXPECT_EQ(later, (std::vector<std::string>{"scenes/level.json", "templates/Piece.json"}));

        EngineConfig config;
        config.contentDir = tree.dir();
        Engine engine(std::move(config));
        int broken = 0;
        std::vector<std::string> told;  // what the game is told when it happens
        engine.loader().CheckWhenBuilt(later, [&](const std::vector<ContentError>& errors) {
            ++broken;
            told = Lines(errors);
        });
        std::string error;
        ASSERT_TRUE(StartGame(engine, 0, error)) << error;
        RunFrames(engine, 3);  // reads the other files ahead, checks none
        EXPECT_EQ(broken, 0);

        std::vector<std::string> found = Lines(engine.LoadSceneNow(1));
        if (c.inLevel) {
            EXPECT_EQ(found, whole);
            EXPECT_EQ(told, whole);
            EXPECT_EQ(broken, 1);
            EXPECT_EQ(engine.Find("A"), nullptr) << "a broken scene does not come to life";
            continue;
        }
        EXPECT_TRUE(found.empty());
        ASSERT_NE(engine.Find("Crate"), nullptr);
        EXPECT_EQ(broken, 0);
        std::vector<ContentError> errors;
        EXPECT_EQ(engine.loader().InstantiateTemplate("Piece", errors), nullptr) << "a broken template makes no instance";
        EXPECT_EQ(Lines(errors), whole);
        EXPECT_EQ(told, whole);
        EXPECT_EQ(broken, 1);
        EXPECT_EQ(engine.Find("Piece(Clone)"), nullptr);
    }
}

TEST(StagedCheck, SoundFilesAreCheckedOnceAndPlayAsBefore) {
    StagedTree tree(kSoundLevel, kSoundPiece);
    ASSERT_TRUE(CheckContentTree(tree.dir()).empty());
    std::vector<std::string> later;
    ASSERT_TRUE(CheckContentStart(tree.dir(), "level", later).empty());
    EXPECT_EQ(later, (std::vector<std::string>{"templates/Piece.json"})) << "a game started at the level checks it first";

    EngineConfig config;
    config.contentDir = tree.dir();
    Engine engine(std::move(config));
    int broken = 0;
    engine.loader().CheckWhenBuilt({"scenes/level.json", "templates/Piece.json"},
                                   [&](const std::vector<ContentError>&) { ++broken; });
    EXPECT_TRUE(engine.loader().ReadAheadUnchecked());
    EXPECT_TRUE(engine.loader().ReadAheadUnchecked());
    EXPECT_FALSE(engine.loader().ReadAheadUnchecked()) << "each file is read ahead once";
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(engine.LoadSceneNow(1).empty());
        EXPECT_NE(engine.Find("Crate"), nullptr);
        EXPECT_NE(engine.Instantiate("Piece"), nullptr);
    }
    EXPECT_EQ(broken, 0);
}

TEST(StagedCheck, ABrokenOpeningSceneIsReportedAtTheStart) {
    const char* broken = R"({"objects": [{"name": "A", "components": [{"type": "Wobbler"}]}]})";
    StagedTree tree(broken, kSoundPiece);
    std::vector<std::string> later;
    EXPECT_EQ(CheckContentStart(tree.dir(), "1", later), CheckContentTree(tree.dir()));
    EXPECT_EQ(later, (std::vector<std::string>{"templates/Piece.json"}));
    EXPECT_EQ(CheckContentStart("/no/such/dir", "0", later).size(), 1u);
    EXPECT_TRUE(later.empty());
}

// The browser's start: the game's own engine checks only the build list; the
// opening scene is checked by the start's own build of it, with the same lines.
TEST(StagedCheck, TheGamesOwnEngineChecksTheOpeningSceneAsTheStartBuildsIt) {
    const char* broken = R"({"objects": [{"name": "A", "components": [{"type": "Wobbler"}]}]})";
    for (const char* level : {kSoundLevel, broken}) {
        SCOPED_TRACE(level);
        StagedTree tree(level, kSoundPiece);
        const std::vector<std::string> whole = CheckContentTree(tree.dir());
        EngineConfig config;
        config.contentDir = tree.dir();
        Engine engine(std::move(config));
        std::vector<std::string> later;
        EXPECT_TRUE(CheckContentAsPlayed(engine, later).empty());
        EXPECT_EQ(later, (std::vector<std::string>{"scenes/menu.json", "scenes/level.json", "templates/Piece.json"}));
        std::vector<std::string> told;
        engine.loader().CheckWhenBuilt(later, [&](const std::vector<ContentError>& errors) { told = Lines(errors); });
        std::string error;
        EXPECT_EQ(StartGame(engine, 1, error), whole.empty()) << error;
        EXPECT_EQ(told, whole);
        EXPECT_EQ(engine.Find("A"), nullptr) << "a broken scene does not come to life";
        EXPECT_EQ(engine.Find("Crate") != nullptr, whole.empty());
    }
    // A build list that names no scene stops the start.
    StagedTree tree(kSoundLevel, kSoundPiece);
    std::ofstream(fs::path(tree.dir()) / "build.json") << R"({"scenes": []})";
    EngineConfig config;
    config.contentDir = tree.dir();
    Engine engine(std::move(config));
    std::vector<std::string> later;
    EXPECT_EQ(CheckContentAsPlayed(engine, later), CheckContentTree(tree.dir()));
}

// The native start: every file but the opening scenes is checked before the
// game's engine is made, the opening scenes as the start builds them; broken
// content anywhere stops the start with the whole check's lines.
TEST(StagedCheck, TheNativeStartChecksTheRestFirstAndTheOpeningScenesAsBuilt) {
    const char* brokenLevel = R"({"objects": [{"name": "A", "components": [{"type": "Wobbler"}]}]})";
    const char* brokenPiece = R"({"name": "Piece", "components": [{"type": "Wobbler"}]})";
    struct Case {
        const char* level;
        const char* piece;
        const char* scene;
        bool aheadFinds;  // found before the game's engine is made, else by the start's build
    };
    const Case cases[] = {
        {kSoundLevel, kSoundPiece, "1", false}, {kSoundLevel, kSoundPiece, "0", false},
        {brokenLevel, kSoundPiece, "0", true},  {brokenLevel, kSoundPiece, "level", false},
        {kSoundLevel, brokenPiece, "1", true},  {brokenLevel, kSoundPiece, "nosuch", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.piece + " " + c.scene);
        StagedTree tree(c.level, c.piece);
        const std::vector<std::string> whole = CheckContentTree(tree.dir());
        std::vector<std::string> opening;
        const std::vector<std::string> ahead = CheckContentAhead(tree.dir(), c.scene, opening);
        if (c.aheadFinds) {
            EXPECT_EQ(ahead, whole);
            EXPECT_TRUE(opening.empty());
            continue;
        }
        EXPECT_TRUE(ahead.empty());
        std::vector<std::string> want{"scenes/menu.json"};
        if (std::string(c.scene) != "0") want.push_back("scenes/level.json");
        EXPECT_EQ(opening, want);
        EngineConfig config;
        config.contentDir = tree.dir();
        Engine engine(std::move(config));
        std::vector<std::string> told;
        engine.loader().CheckWhenBuilt(opening, [&](const std::vector<ContentError>& errors) { told = Lines(errors); });
        std::string error;
        EXPECT_EQ(StartGame(engine, c.scene, error), whole.empty()) << error;
        EXPECT_EQ(told, whole);
        EXPECT_EQ(engine.Find("A"), nullptr);
    }
    // The game itself: a broken level stops it with the whole check's lines,
    // whether the level is one it opens with or one it would reach later.
    StagedTree tree(brokenLevel, kSoundPiece);
    std::string whole;
    for (auto& line : CheckContentTree(tree.dir())) whole += line + "\n";
    for (const char* scene : {"0", "level"}) {
        SCOPED_TRACE(scene);
        GameOutput r = RunGame("--headless --frames 3 --content " + tree.dir() + " --scene " + scene);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, whole + "ballworks: the content has problems; the game will not start\n");
    }
    std::vector<std::string> opening;
    EXPECT_EQ(CheckContentAhead("/no/such/dir", "0", opening).size(), 1u);
    EXPECT_TRUE(opening.empty());
}

}  // namespace
}  // namespace bw::test
