// Content that arrives in two parts (the browser build: the main menu's share
// first, the rest while the menu plays): files still on their way pass the
// content check, are found with the sizes later.json gives, and a scene that
// needs them waits for them while the current scene plays on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "engine_test_util.h"
#include "platform/content/content.h"
#include "run_game.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

// The basic fixture with its picture "blue" and sound "beep" (both used only by
// its first scene, "start") still on their way, as later.json says.
class PartlyHere {
public:
    explicit PartlyHere(const std::string& laterJson = "") {
        dir_ = fs::temp_directory_path() / ("bw_later_" + std::to_string(++counter_) + "_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::copy(Fixture("basic"), dir_, fs::copy_options::recursive);
        away_ = dir_.string() + ".away";
        fs::remove_all(away_);
        fs::create_directories(away_);
        for (const char* f : {"sprites/blue.png", "sounds/beep.wav"}) fs::rename(dir_ / f, away_ / fs::path(f).filename());
        std::ofstream(dir_ / "later.json") << (laterJson.empty() ? DefaultLater() : laterJson);
    }
    ~PartlyHere() {
        fs::remove_all(dir_);
        fs::remove_all(away_);
    }
    PartlyHere(const PartlyHere&) = delete;
    PartlyHere& operator=(const PartlyHere&) = delete;

    std::string dir() const { return dir_.string(); }
    // The download of one file finishes.
    void Arrive(const std::string& relative) { fs::rename(away_ / fs::path(relative).filename(), dir_ / relative); }
    void ArriveAll() {
        Arrive("sprites/blue.png");
        Arrive("sounds/beep.wav");
    }

    static float BeepLength() { return ReadClipLength(Fixture("basic") + "/sounds/beep.wav"); }
    static std::string DefaultLater() {
        return R"({"ready": ["second"], "files": {"sprites/blue.png": {"width": 16, "height": 16},
                   "sounds/beep.wav": {"length": )" +
               std::to_string(BeepLength()) + "}}}";
    }

private:
    fs::path dir_, away_;
    static inline int counter_ = 0;
};

TEST(LaterContent, FilesOnTheirWayPassTheCheckButMissingOnesStillFail) {
    PartlyHere tree;
    EXPECT_TRUE(CheckContentTree(tree.dir()).empty());

    // The same tree without later.json: the native message for a missing file, as ever.
    fs::remove(tree.dir() + "/later.json");
    auto lines = CheckContentTree(tree.dir());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("scenes/start.json: Floor: SpriteRenderer.sprite: no sprite 'blue'"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("Speaker: AudioSource.clip: no sound 'beep'"), std::string::npos) << lines[1];
}

TEST(LaterContent, OnItsWayAFileHasTheSizeAndLengthLaterJsonGives) {
    PartlyHere tree;
    Assets assets(tree.dir());
    const SpriteAsset* blue = assets.FindSprite("blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->width, 16);
    EXPECT_EQ(blue->height, 16);
    EXPECT_FLOAT_EQ(blue->ppu, 16);  // its drawing metadata is here already
    EXPECT_EQ(blue->path, tree.dir() + "/sprites/blue.png");
    const ClipAsset* beep = assets.FindClip("beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_NEAR(beep->length, PartlyHere::BeepLength(), 1e-4);
    // A name neither here nor on its way is still missing.
    EXPECT_EQ(assets.FindSprite("green"), nullptr);
    EXPECT_EQ(assets.FindClip("boop"), nullptr);
    EXPECT_EQ(assets.FilesOnTheirWay(), 2u);
}

TEST(LaterContent, TheFirstPartsOwnFilesAreTakenAsLaterJsonGivesThem) {
    // Facts the build wrote for files that are here: the phone reads no header.
    PartlyHere tree(R"({"ready": ["second"], "here": {"sprites/red.png": {"width": 32, "height": 8}}})");
    Assets assets(tree.dir());
    const SpriteAsset* red = assets.FindSprite("red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->width, 32);
    EXPECT_EQ(red->height, 8);
    EXPECT_EQ(assets.FilesOnTheirWay(), 0u);  // none of "here" is awaited
}

TEST(LaterContent, ASceneChangeWaitsForItsFilesWhileTheCurrentScenePlaysOn) {
    PartlyHere tree;
    EngineConfig config;
    config.contentDir = tree.dir();
    Engine e(std::move(config));
    ASSERT_TRUE(e.LoadSceneNow(1).empty());  // "second" needs nothing that is on its way
    ASSERT_TRUE(e.LoadScene(0));
    RunFrames(e, 30);
    EXPECT_EQ(e.CurrentSceneIndex(), 1);
    EXPECT_EQ(e.WaitingScene(), 0);
    EXPECT_NE(e.Find("Marker"), nullptr);
    const double before = e.time().time;
    RunFrames(e, 6);
    EXPECT_GT(e.time().time, before);  // the clock runs on: the scene still plays

    tree.Arrive("sprites/blue.png");  // half of it is not enough
    RunFrames(e, 3);
    EXPECT_EQ(e.CurrentSceneIndex(), 1);

    tree.Arrive("sounds/beep.wav");
    e.Frame(kDt);  // goes at the end of the first frame it is all here
    EXPECT_EQ(e.CurrentSceneIndex(), 0);
    EXPECT_EQ(e.WaitingScene(), -1);
    EXPECT_NE(e.Find("Crate"), nullptr);
    EXPECT_EQ(e.Find("Marker"), nullptr);
    // Arrived, a picture's size is its file's own.
    EXPECT_EQ(e.assets().FindSprite("blue")->width, 16);
    EXPECT_EQ(e.assets().FilesOnTheirWay(), 0u);
}

TEST(LaterContent, ReadyScenesGoAtOnceAndEverythingGoesOnceAllIsHere) {
    struct Case {
        const char* ready;
        bool arrived;
        bool startGoes, secondGoes;
    } cases[] = {
        {R"(["second"])", false, false, true},
        {R"([])", false, false, false},
        {R"(["start", "second"])", false, true, true},
        {R"([])", true, true, true},
    };
    for (const Case& c : cases) {
        PartlyHere tree(std::string(R"({"ready": )") + c.ready +
                        R"(, "files": {"sprites/blue.png": {"width": 16, "height": 16}, "sounds/beep.wav": {"length": 0.1}}})");
        if (c.arrived) tree.ArriveAll();
        Assets assets(tree.dir());
        EXPECT_EQ(assets.SceneArrived("start"), c.startGoes) << c.ready << " arrived " << c.arrived;
        EXPECT_EQ(assets.SceneArrived("second"), c.secondGoes) << c.ready << " arrived " << c.arrived;
    }
    // Native content (no later.json) has everything.
    Assets native(Fixture("basic"));
    EXPECT_TRUE(native.SceneArrived("second"));
    EXPECT_EQ(native.FilesOnTheirWay(), 0u);
}

// The rest in parts: a scene whose needs later.json lists goes once those are
// here, whatever else is still on its way; one it lists nothing for waits for all.
TEST(LaterContent, AScenesOwnNeedsAreAllItWaitsFor) {
    struct Case {
        const char* needs;
        const char* arrived;  // "", "blue" or "beep"
        bool startGoes, secondGoes;
    } cases[] = {
        {R"({"start": ["sprites/blue.png"]})", "", false, false},
        {R"({"start": ["sprites/blue.png"]})", "blue", true, false},
        {R"({"start": ["sprites/blue.png"]})", "beep", false, false},
        {R"({"start": ["sprites/blue.png"], "second": []})", "", false, true},
        {R"({"start": ["sprites/blue.png", "sounds/beep.wav"]})", "blue", false, false},
    };
    for (const Case& c : cases) {
        PartlyHere tree(std::string(R"({"needs": )") + c.needs +
                        R"(, "files": {"sprites/blue.png": {"width": 16, "height": 16}, "sounds/beep.wav": {"length": 0.1}}})");
        if (std::string(c.arrived) == "blue") tree.Arrive("sprites/blue.png");
        if (std::string(c.arrived) == "beep") tree.Arrive("sounds/beep.wav");
        Assets assets(tree.dir());
        EXPECT_TRUE(assets.laterErrors().empty()) << c.needs;
        EXPECT_EQ(assets.SceneArrived("start"), c.startGoes) << c.needs << " arrived " << c.arrived;
        EXPECT_EQ(assets.SceneArrived("second"), c.secondGoes) << c.needs << " arrived " << c.arrived;
    }
}

TEST(LaterContent, ABrokenLaterJsonIsNamedWithItsEntry) {
    struct Case {
        const char* text;
        const char* object;
        const char* message;
    } cases[] = {
        {"[1, 2]", "", "not a JSON object"},
        {"{\"ready\": \"second\"}", "ready", "not a list of scene names"},
        {"{\"files\": []}", "files", "not an object of files by path"},
        {"{\"needs\": [\"start\"]}", "needs", "not an object of file lists by scene name"},
        {"{\"needs\": {\"start\": \"sprites/blue.png\"}}", "needs/start", "not a list of file paths"},
        {"{\"needs\": {\"start\": [\"sprites/red.png\"]}}", "needs/start", "is not on its way"},
        {"{\"files\": {\"sprites/blue.png\": {\"width\": 0, \"height\": 16}}}", "files/sprites/blue.png", "\"width\""},
        {"{\"files\": {\"sprites/blue.png\": {\"width\": 16}}}", "files/sprites/blue.png", "\"height\""},
        {"{\"files\": {\"sounds/beep.wav\": {\"length\": -1}}}", "files/sounds/beep.wav", "\"length\""},
        {"{\"files\": {\"scenes/second.json\": {}}}", "files/scenes/second.json", "not a picture"},
        {"{\"files\": {\"sprites/../x.txt\": {}}}", "files/sprites/../x.txt", "not a picture"},
        {"{\"here\": {\"sounds/beep.wav\": {\"length\": \"long\"}}}", "here/sounds/beep.wav", "\"length\""},
        {"{\"here\": 3}", "here", "not an object of files by path"},
    };
    for (const Case& c : cases) {
        PartlyHere tree(c.text);
        EngineConfig config;
        config.contentDir = tree.dir();
        Engine scratch(std::move(config));
        auto errors = scratch.loader().CheckAll();
        bool named = false;
        for (auto& e : errors)
            named = named || (e.file == tree.dir() + "/later.json" && e.object == c.object &&
                              e.message.find(c.message) != std::string::npos);
        EXPECT_TRUE(named) << c.text << ": " << (errors.empty() ? "no errors" : errors[0].Text());
    }
    // From the command line: one message naming the file, and the game refuses to start.
    PartlyHere tree("{\"files\": {\"sprites/blue.png\": \"16x16\"}}");
    GameOutput r = RunGame("--check --content " + tree.dir());
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("later.json: files/sprites/blue.png: a picture needs"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace bw::test
