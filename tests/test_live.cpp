// Making a level live: a scene saved under a watching game is rebuilt in place
// within 300 ms of wall time, the clock and camera kept; a broken save leaves
// the last good scene playing with its message shown.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "app/live.h"
#include "engine_test_util.h"
#include "platform/automation/dump.h"
#include "run_game.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

// A copy of the basic fixture the test may edit, and a game started on it.
struct LiveGame {
    std::string dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<LiveContent> live;

    explicit LiveGame(const std::string& name) {
        dir = ::testing::TempDir() + "bw_live_" + name + "_" + std::to_string(getpid());
        fs::remove_all(dir);
        fs::copy(Fixture("basic"), dir, fs::copy_options::recursive);
        EngineConfig config;
        config.contentDir = dir;
        engine = std::make_unique<Engine>(std::move(config));
        std::string error;
        EXPECT_TRUE(StartGame(*engine, "start", error)) << error;
        live = std::make_unique<LiveContent>(*engine, dir);
    }
    ~LiveGame() {
        live.reset();
        engine.reset();
        fs::remove_all(dir);
    }
    std::string Scene() const {
        std::ifstream in(dir + "/scenes/start.json");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Save(const std::string& text) const { std::ofstream(dir + "/scenes/start.json", std::ios::trunc) << text; }
    bool Has(const std::string& name) const {
        for (GameObject* o : engine->Objects())
            if (o->name == name) return true;
        return false;
    }
    // Frames with the watcher polling between them, until `done` holds or a
    // second of wall time has gone; the wall time it took.
    template <class Done>
    std::chrono::milliseconds RunUntil(Done done) {
        const auto start = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
            live->Poll();
            engine->Frame(kDt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the wall time a save is seen in
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    }
};

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST(LiveContent, ASavedSceneIsRebuiltWithin300msKeepingTheClockAndTheCamera) {
    LiveGame game("good");
    game.live->Watch();
    RunFrames(*game.engine, 30);
    Camera* cam = game.engine->mainCamera();
    ASSERT_NE(cam, nullptr);
    cam->gameObject().localPosition = {1.5f, 0.5f, -10};  // where the level maker has scrolled to
    const double clock = game.engine->time().time;
    const long loads = game.engine->SceneLoads();

    game.Save(Replace(game.Scene(), R"("name": "Crate", "position": [0, 2])", R"("name": "Barrel", "position": [1, 3])"));
    const auto took = game.RunUntil([&] { return DumpState(*game.engine).dump().find("\"Barrel\"") != std::string::npos; });
    EXPECT_TRUE(game.Has("Barrel")) << "the saved object is in the dump";
    EXPECT_FALSE(game.Has("Crate"));
    EXPECT_LT(took.count(), 300) << "from the save to the dump that shows it";
    std::printf("LIVE save-to-dump %lld ms\n", static_cast<long long>(took.count()));
    EXPECT_EQ(game.engine->SceneLoads(), loads + 1) << "one save, one reload";
    EXPECT_GT(game.engine->time().time, clock) << "the game clock runs on";
    const Vec3 at = game.engine->mainCamera()->gameObject().localPosition;
    EXPECT_FLOAT_EQ(at.x, 1.5f) << "the camera stays where it was";
    EXPECT_FLOAT_EQ(at.y, 0.5f);
    EXPECT_TRUE(game.engine->contentProblems.empty());
}

TEST(LiveContent, ABrokenSaveLeavesTheLastGoodSceneWithItsMessageUntilAGoodOne) {
    LiveGame game("broken");
    game.live->Watch();
    RunFrames(*game.engine, 2);
    const std::string good = game.Scene();
    struct Case { const char* what; std::string text; const char* message; };
    const Case cases[] = {
        {"a cut-short file", good.substr(0, good.size() / 2), "start.json"},
        {"an unknown component", Replace(good, R"({"type": "RigidBody"})", R"({"type": "RigidBodee"})"), "RigidBodee"},
    };
    for (const Case& c : cases) {
        const long loads = game.engine->SceneLoads();
        game.Save(c.text);
        game.RunUntil([&] { return !game.engine->contentProblems.empty(); });
        ASSERT_FALSE(game.engine->contentProblems.empty()) << c.what;
        EXPECT_NE(game.engine->contentProblems[0].find(c.message), std::string::npos)
            << c.what << ": " << game.engine->contentProblems[0];
        EXPECT_EQ(game.engine->SceneLoads(), loads) << c.what << ": the last good scene plays on";
        EXPECT_TRUE(game.Has("Crate")) << c.what;
        const auto dump = DumpState(*game.engine);
        ASSERT_TRUE(dump.contains("contentProblems"));
        EXPECT_FALSE(dump["contentProblems"].empty()) << "the dump shows the message too";

        game.Save(good);  // the next good save clears it
        game.RunUntil([&] { return game.engine->contentProblems.empty(); });
        EXPECT_TRUE(game.engine->contentProblems.empty()) << c.what;
        EXPECT_EQ(game.engine->SceneLoads(), loads + 1) << c.what;
    }
}

TEST(LiveContent, ASaveInTheSourceContentIsCopiedIntoTheBuiltOneAndShown) {
    LiveGame game("source");
    const std::string source = game.dir + "_source";
    fs::remove_all(source);
    fs::copy(game.dir, source, fs::copy_options::recursive);
    game.live = std::make_unique<LiveContent>(*game.engine, game.dir, source);
    game.live->Watch();
    std::ofstream(source + "/scenes/start.json", std::ios::trunc)
        << Replace(game.Scene(), R"("name": "Zone")", R"("name": "Goal")");
    std::ofstream(source + "/templates/Extra.json") << R"({"name": "Extra"})";  // a new file comes too
    game.RunUntil([&] { return game.Has("Goal"); });
    EXPECT_TRUE(game.Has("Goal"));
    EXPECT_NE(game.Scene().find("Goal"), std::string::npos) << "the built content holds the saved scene";
    EXPECT_TRUE(fs::exists(game.dir + "/templates/Extra.json"));
    fs::remove(source + "/templates/Extra.json");  // and a removed one goes
    game.RunUntil([&] { return !fs::exists(game.dir + "/templates/Extra.json"); });
    EXPECT_FALSE(fs::exists(game.dir + "/templates/Extra.json"));
    fs::remove_all(source);
}

TEST(LiveContent, F5ReloadsByHandWithTheSameCheck) {
    LiveGame game("byhand");  // not watching: nothing is polled
    const std::string good = game.Scene();
    game.Save(Replace(good, R"("name": "Zone")", R"("name": "Goal")"));
    EXPECT_FALSE(game.live->Poll());
    EXPECT_TRUE(game.Has("Zone"));
    EXPECT_TRUE(game.live->Reload());
    EXPECT_TRUE(game.Has("Goal"));
    game.Save("{\"objects\": [");
    EXPECT_FALSE(game.live->Reload());
    EXPECT_TRUE(game.Has("Goal")) << "the last good scene";
    ASSERT_FALSE(game.engine->contentProblems.empty());
    EXPECT_EQ(game.live->reloads(), 1);
}

TEST(LiveContent, TheContentHashFollowsTheDataFiles) {
    LiveGame game("hash");
    const std::string before = LiveContent::ContentHash(game.dir);
    EXPECT_EQ(before.size(), 16u);
    EXPECT_EQ(LiveContent::ContentHash(game.dir), before) << "the same files, the same hash";
    game.Save(Replace(game.Scene(), "Zone", "Zona"));
    EXPECT_NE(LiveContent::ContentHash(game.dir), before);
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(LiveContent, ARecordingAcrossAReloadNamesItsContentAndRefusesOther) {
    const std::string dir = ::testing::TempDir() + "bw_live_record_" + std::to_string(getpid());
    fs::remove_all(dir);
    fs::copy(BW_CONTENT_OUT, dir, fs::copy_options::recursive);
    const std::string rec = dir + ".rec", plain = dir + "_plain.rec", script = dir + ".txt";
    std::ofstream(script) << "wait 0.5\nreload\ntap \"needle speedometer\"\nwait 0.5\n";
    GameOutput made = RunGame("--headless --content " + dir + " --scene level1 --record " + rec + " --script " + script);
    ASSERT_EQ(made.code, 0) << made.out;
    const std::string text = ReadText(rec);
    EXPECT_NE(text.find("\n# content "), std::string::npos) << "the header names the content it ended with";
    EXPECT_NE(text.find("\nreload\n"), std::string::npos) << "the reload is in the recording, at its frame";
    std::ofstream(script, std::ios::trunc) << "wait 0.5\n";
    ASSERT_EQ(RunGame("--headless --content " + dir + " --scene level1 --record " + plain + " --script " + script).code, 0);
    EXPECT_EQ(ReadText(plain).find("# content "), std::string::npos) << "no reload, no content line";

    GameOutput replay = RunGame("--headless --script " + rec, "", "", false);
    EXPECT_EQ(replay.code, 0);
    EXPECT_EQ(replay.out, ReadText(rec + ".dump")) << "the same content replays to the same state";

    const std::string scene = ReadText(dir + "/scenes/level1.json");
    std::ofstream(dir + "/scenes/level1.json", std::ios::trunc) << Replace(scene, R"("name": "Gauge")", R"("name": "Meter")");
    GameOutput refused = RunGame("--headless --script " + rec);
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(std::count(refused.out.begin(), refused.out.end(), '\n'), 1) << refused.out;
    EXPECT_NE(refused.out.find("replay refused"), std::string::npos) << refused.out;
    fs::remove_all(dir);
    for (const std::string& f : {rec, rec + ".dump", plain, plain + ".dump", script}) fs::remove(f);
}

}  // namespace
}  // namespace bw::test
