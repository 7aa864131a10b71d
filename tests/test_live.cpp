// Making a level live: a scene saved under a watching game is rebuilt in place
// within 300 ms of wall time, the clock and camera kept; a broken save leaves
// the last good scene playing with its message shown.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "app/live.h"
#include "platform/core/assets.h"
#include "engine_test_util.h"
#include "platform/automation/dump.h"
#include "run_game.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

// A copy of the basic fixture the test may edit, and a game started on it.
struct LiveGame {
    // The scratch copy that the engine, the watcher and the test all work on. The fixture itself
    // is not written to, so the tests can break scenes freely.
    std::string dir;
    std::unique_ptr<Engine> engine;
    // Built on a reference to the engine, so it is declared after it and is let go first.
    std::unique_ptr<LiveContent> live;

    explicit LiveGame(const std::string& name) {
        // The test's name keeps two tests of one process apart, and the process id keeps apart
        // test processes that run side by side.
        dir = ::testing::TempDir() + "bw_live_" + name + "_" + std::to_string(getpid());
        // A run that was killed can leave its directory behind, and fs::copy without an overwrite
        // option throws on a file that is already there.
        fs::remove_all(dir);
        fs::copy(Fixture("basic"), dir, fs::copy_options::recursive);
        EngineConfig config;
        config.contentDir = dir;
        engine = std::make_unique<Engine>(std::move(config));
        std::string error;
        // An ASSERT returns from the function it stands in, which a constructor does not allow, so
        // a failed start is recorded here and construction goes on.
        EXPECT_TRUE(StartGame(*engine, "start", error)) << error;
        // Building the watcher does not start it. A test calls Watch() itself, or leaves it out to
        // try the reload by hand.
        live = std::make_unique<LiveContent>(*engine, dir);
    }
    ~LiveGame() {
        // The watcher goes before the engine it refers to, and the directory last, once neither of
        // them is left to use it.
        live.reset();
        engine.reset();
        fs::remove_all(dir);
    }
    std::string Scene() const {
        std::ifstream in(dir + "/scenes/start.json");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The stream is a temporary, closed at the end of this statement, so the whole text is in the
    // file before the caller polls for it.
    void Save(const std::string& text) const { std::ofstream(dir + "/scenes/start.json", std::ios::trunc) << text; }
    // Asks the running engine, not the file, so it tells which scene is playing whatever has been
    // saved since.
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
        // The condition is tried before the first poll, so one that already holds costs no frame.
        // Running out of time is no failure in itself: the caller has to check its condition again
        // afterwards.
        while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
            live->Poll();
            // Game time moves by a fixed kDt however long the pass took, so wall time and the game
            // clock are measured apart.
            engine->Frame(kDt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the wall time a save is seen in
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    }
};

// Changes the first match alone. A text that is not found fails the test here, by name, instead of
// showing up later as a reload that never came.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // std::string::replace throws when given npos as its position, so a missing text is returned
    // unchanged.
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST(LiveContent, ASavedSceneIsRebuiltWithin300msKeepingTheClockAndTheCamera) {
    LiveGame game("good");
    game.live->Watch();
    RunFrames(*game.engine, 30);
    Camera* cam = game.engine->mainCamera();
    ASSERT_NE(cam, nullptr);
    // Set on the running object and not in the scene file, so finding it after the reload shows
    // that it was carried over.
    cam->gameObject().localPosition = {1.5f, 0.5f, -10};  // where the level maker has scrolled to
    const double clock = game.engine->time().time;
    const long loads = game.engine->SceneLoads();

    // Name and position are matched as one text, so this is a single edit of the one object and a
    // single write of the file.
    game.Save(Replace(game.Scene(), R"("name": "Crate", "position": [0, 2])", R"("name": "Barrel", "position": [1, 3])"));
    // Waits on the dump and not on Has(), since the time limit is for what a reader of the dump
    // sees. The quotes make it match a whole JSON string.
    const auto took = game.RunUntil([&] { return DumpState(*game.engine).dump().find("\"Barrel\"") != std::string::npos; });
    EXPECT_TRUE(game.Has("Barrel")) << "the saved object is in the dump";
    EXPECT_FALSE(game.Has("Crate"));
    EXPECT_LT(took.count(), 300) << "from the save to the dump that shows it";
    std::printf("LIVE save-to-dump %lld ms\n", static_cast<long long>(took.count()));
    EXPECT_EQ(game.engine->SceneLoads(), loads + 1) << "one save, one reload";
    // The loop stops soon after the reload, so a clock begun again at zero would still be short of
    // the thirty frames run before the save.
    EXPECT_GT(game.engine->time().time, clock) << "the game clock runs on";
    // The camera is asked for again because `cam` points into the scene as it was before the
    // rebuild.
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
    // Two ways to fail: text that is not whole JSON, and JSON that reads well but names a
    // component type that does not exist. The last field is what the message must contain, the
    // file in one case and the bad type in the other.
    const Case cases[] = {
        {"a cut-short file", good.substr(0, good.size() / 2), "start.json"},
        {"an unknown component", Replace(good, R"({"type": "RigidBody"})", R"({"type": "RigidBodee"})"), "RigidBodee"},
    };
    for (const Case& c : cases) {
        // Read again for each case, because the good save that ends a case adds a load of its own.
        const long loads = game.engine->SceneLoads();
        game.Save(c.text);
        game.RunUntil([&] { return !game.engine->contentProblems.empty(); });
        // Stops the test here if no message came, since the next check reads the first one.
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
        // The count spans both saves: the broken one adds nothing and the good one adds one. The
        // good text equals the scene already playing, and saving it still counts as a reload.
        EXPECT_EQ(game.engine->SceneLoads(), loads + 1) << c.what;
    }
}

TEST(LiveContent, ASaveInTheSourceContentIsCopiedIntoTheBuiltOneAndShown) {
    LiveGame game("source");
    const std::string source = game.dir + "_source";
    fs::remove_all(source);
    // Copied from the built content, so both trees start out alike and the edits below are the
    // whole difference between them.
    fs::copy(game.dir, source, fs::copy_options::recursive);
    // Takes the place of the fixture's watcher, which was given no source directory and was never
    // started.
    game.live = std::make_unique<LiveContent>(*game.engine, game.dir, source);
    game.live->Watch();
    // Written directly, because Save() writes to the built content. Scene() reads the built file
    // too, which still equals the source at this point.
    std::ofstream(source + "/scenes/start.json", std::ios::trunc)
        << Replace(game.Scene(), R"("name": "Zone")", R"("name": "Goal")");
    std::ofstream(source + "/templates/Extra.json") << R"({"name": "Extra"})";  // a new file comes too
    // Waits for the scene alone. The new template is then checked without a further wait, so it
    // must have been copied by the time the scene is shown.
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
    // Without Watch() a poll reports nothing, even with a changed file on disk, and the old object
    // is still there.
    EXPECT_FALSE(game.live->Poll());
    EXPECT_TRUE(game.Has("Zone"));
    EXPECT_TRUE(game.live->Reload());
    EXPECT_TRUE(game.Has("Goal"));
    game.Save("{\"objects\": [");
    EXPECT_FALSE(game.live->Reload());
    EXPECT_TRUE(game.Has("Goal")) << "the last good scene";
    ASSERT_FALSE(game.engine->contentProblems.empty());
    // Reload() was called twice and refused once, so the count covers the reloads that took
    // effect.
    EXPECT_EQ(game.live->reloads(), 1);
}

TEST(LiveContent, TheContentHashFollowsTheDataFiles) {
    LiveGame game("hash");
    const std::string before = LiveContent::ContentHash(game.dir);
    EXPECT_EQ(before.size(), 16u);
    EXPECT_EQ(LiveContent::ContentHash(game.dir), before) << "the same files, the same hash";
    // One letter is changed and the length stays the same, so a hash made from file names and
    // sizes alone would not pass.
    game.Save(Replace(game.Scene(), "Zone", "Zona"));
    EXPECT_NE(LiveContent::ContentHash(game.dir), before);
}

// A file that cannot be opened reads as an empty string, so a check that some text is absent means
// something only once the run that wrote the file is known to have succeeded.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(LiveContent, ARecordingAcrossAReloadNamesItsContentAndRefusesOther) {
    const std::string dir = ::testing::TempDir() + "bw_live_record_" + std::to_string(getpid());
    fs::remove_all(dir);
    // A copy of the real content, because a scene in it is edited further down.
    fs::copy(BW_CONTENT_OUT, dir, fs::copy_options::recursive);
    // These lie beside the content directory and not inside it, so writing them does not change
    // the content being recorded.
    const std::string rec = dir + ".rec", plain = dir + "_plain.rec", script = dir + ".txt";
    // The tap comes after the reload, so the replay has to get the reload and the input that
    // follows it right to end in the same state.
    std::ofstream(script) << "wait 0.5\nreload\ntap \"needle speedometer\"\nwait 0.5\n";
    GameOutput made = RunGame("--headless --content " + dir + " --scene level1 --record " + rec + " --script " + script);
    ASSERT_EQ(made.code, 0) << made.out;
    const std::string text = ReadText(rec);
    EXPECT_NE(text.find("\n# content "), std::string::npos) << "the header names the content it ended with";
    EXPECT_NE(text.find("\nreload\n"), std::string::npos) << "the reload is in the recording, at its frame";
    std::ofstream(script, std::ios::trunc) << "wait 0.5\n";
    ASSERT_EQ(RunGame("--headless --content " + dir + " --scene level1 --record " + plain + " --script " + script).code, 0);
    EXPECT_EQ(ReadText(plain).find("# content "), std::string::npos) << "no reload, no content line";

    // No content directory or scene is given here: the replay gets both from the recording.
    GameOutput replay = RunGame("--headless --script " + rec, "", "", false);
    EXPECT_EQ(replay.code, 0);
    EXPECT_EQ(replay.out, ReadText(rec + ".dump")) << "the same content replays to the same state";

    const std::string scene = ReadText(dir + "/scenes/level1.json");
    // Renaming one object is enough to make the content differ from what the recording names.
    std::ofstream(dir + "/scenes/level1.json", std::ios::trunc) << Replace(scene, R"("name": "Gauge")", R"("name": "Meter")");
    GameOutput refused = RunGame("--headless --script " + rec);
    EXPECT_EQ(refused.code, 2);
    // One newline means one line of output: the refusal stands alone, with no state dump after it.
    EXPECT_EQ(std::count(refused.out.begin(), refused.out.end(), '\n'), 1) << refused.out;
    EXPECT_NE(refused.out.find("replay refused"), std::string::npos) << refused.out;
    fs::remove_all(dir);
    // These are siblings of the directory, so removing it does not take them along. fs::remove
    // does not fail on a file that is not there.
    for (const std::string& f : {rec, rec + ".dump", plain, plain + ".dump", script}) fs::remove(f);
}

// A tree as the game's build sees it: content/ and tools/ with the real content
// build script, whose art step runs a small make_art.py of the tree's own (it
// draws the red square at the size tools/art/red.txt says, or fails on
// "broken"), and the built content the game runs from.
struct ArtTree {
    std::string root, built;
    explicit ArtTree(const std::string& name) {
        root = ::testing::TempDir() + "bw_live_art_" + name + "_" + std::to_string(getpid());
        // Under the root, so removing the root clears the sources and the built content together.
        built = root + "/build/content";
        fs::remove_all(root);
        // A recursive fs::copy makes its target directory but not the parents of it, so build/ has
        // to exist before the copy into build/content.
        fs::create_directories(root + "/tools/art");
        fs::create_directories(root + "/build");
        fs::copy(Fixture("basic"), root + "/content", fs::copy_options::recursive);
        fs::copy(Fixture("basic"), built, fs::copy_options::recursive);
        fs::copy_file(std::string(BW_TEST_FIXTURES) + "/../../tools/build_content.sh", root + "/tools/build_content.sh");
        // Uses Python's standard library alone, so no imaging package is needed. The picture goes
        // to the directory in the second argument and the metadata to the path after --meta. Given
        // text, sys.exit prints it to stderr and exits with 1, which is how "broken" becomes a
        // failed step with a message.
        std::ofstream(root + "/tools/make_art.py") << R"(import os, struct, sys, zlib
here = os.path.dirname(os.path.abspath(__file__))
words = open(os.path.join(here, "art", "red.txt")).read().split()
if words[0] == "broken":
    sys.exit("make_art.py: tools/art/red.txt: cannot draw red")
w, h = int(words[0]), int(words[1])
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
raw = b"".join(b"\0" + b"\xff\0\0\xff" * w for _ in range(h))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
open(os.path.join(sys.argv[2], "red.png"), "wb").write(png)
open(sys.argv[sys.argv.index("--meta") + 1], "w").write('{"red": {"ppu": 16}, "blue": {"ppu": 16}}')
)";
        // Its sound step writes the beep with as many samples (8 kHz) as tools/sounds/beep.txt says.
        fs::create_directories(root + "/tools/sounds");
        // The raw string needs a delimiter of its own, because the shell text holds a bracket
        // followed by a quote, which would end a plain one. The samples are 16-bit mono at 8000 a
        // second, so 2000 of them last 0.25 s.
        std::ofstream(root + "/tools/make_sounds.sh") << R"SH(set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
python3 - "$1/beep.wav" "$(cat "$here/sounds/beep.txt")" <<'PY'
import sys, wave
w = wave.open(sys.argv[1], "wb"); w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
w.writeframes(b"\0\0" * int(sys.argv[2])); w.close()
PY
)SH";
        // The sources are written before the stamps, so they do not look newer than the last
        // build. The sizes are those the tests find in the built fixture: 16 pixels and 0.25 s.
        Draw("16 16");
        Sound("2000");
        // The stamps as a finished build leaves them: nothing to do until a save.
        std::ofstream(built + "/.art-stamp");
        std::ofstream(built + "/.sound-stamp");
    }
    void Sound(const std::string& samples) const {
        std::ofstream(root + "/tools/sounds/beep.txt", std::ios::trunc) << samples << "\n";
    }
    // In the tests the tree is declared before the engine and the watcher, so it is destroyed
    // after both.
    ~ArtTree() { fs::remove_all(root); }
    void Draw(const std::string& words) const { std::ofstream(root + "/tools/art/red.txt", std::ios::trunc) << words << "\n"; }
};

// The shell gives a nonzero status when python3 is missing as well as when it fails to run, and
// the tests then skip instead of failing.
bool HavePython() { return std::system("python3 -c pass > /dev/null 2>&1") == 0; }

// Plays frames while a content step runs as a child process, until `done` or
// 20 s of wall time (the child's, not the game's); what it took. `building` is
// set when the watcher said a step was running in any of those frames.
template <class Done>
std::chrono::milliseconds PlayWhileBuilding(Engine& engine, LiveContent& live, Done done, bool* building = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        live.Poll();
        // Read right after the poll and kept once true, so a step seen running in a single frame
        // is enough.
        if (building) *building = *building || live.building();
        engine.Frame(kDt);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the wall time the child takes
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

TEST(LiveContent, ASavedPictureSourceIsBuiltByTheContentStepAndTheSceneReloadedWithIt) {
    if (!HavePython()) GTEST_SKIP() << "python3 is not installed: the art step cannot run";
    ArtTree tree("good");
    EngineConfig config;
    config.contentDir = tree.built;
    Engine engine(std::move(config));
    std::string error;
    ASSERT_TRUE(StartGame(engine, "start", error)) << error;
    // The watcher is given content/, yet the files saved below lie in tools/ beside it.
    LiveContent live(engine, tree.built, tree.root + "/content");
    live.Watch();
    RunFrames(engine, 2);
    // Kept across the reload on purpose: the same pointer must show the new picture afterwards.
    const SpriteAsset* red = engine.assets().FindSprite("red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->width, 16);
    const long loads = engine.SceneLoads();

    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a save after the stamp, as an editor's is
    // Neither side is the old 16, and the two differ, so a stale picture or a swapped width and
    // height would be noticed.
    tree.Draw("40 24");
    // The step runs as a child process while frames go on.
    bool sawBuilding = false;
    const auto took = PlayWhileBuilding(engine, live, [&] { return engine.SceneLoads() != loads; }, &sawBuilding);
    std::printf("LIVE picture save-to-reload %lld ms\n", static_cast<long long>(took.count()));
    EXPECT_TRUE(sawBuilding) << "the game played on while the step ran";
    // A failed step would leave the count unchanged and the loop above would run out its time. The
    // message then says what the step complained of.
    ASSERT_EQ(engine.SceneLoads(), loads + 1) << (engine.contentProblems.empty() ? "" : engine.contentProblems[0]);
    EXPECT_EQ(red, engine.assets().FindSprite("red")) << "the handle stays valid";
    EXPECT_EQ(red->width, 40) << "the new picture is taken in";
    EXPECT_EQ(red->height, 24);
    EXPECT_NE(red->path.find(".renewed"), std::string::npos) << "under a new path, so no cache keeps the old one";
    EXPECT_TRUE(engine.contentProblems.empty());
}

TEST(LiveContent, AFailedPictureBuildNamesTheSavedFileAndTheLastGoodScenePlaysOn) {
    if (!HavePython()) GTEST_SKIP() << "python3 is not installed: the art step cannot run";
    ArtTree tree("broken");
    EngineConfig config;
    config.contentDir = tree.built;
    Engine engine(std::move(config));
    std::string error;
    ASSERT_TRUE(StartGame(engine, "start", error)) << error;
    LiveContent live(engine, tree.built, tree.root + "/content");
    live.Watch();
    RunFrames(engine, 2);
    const long loads = engine.SceneLoads();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    tree.Draw("broken");
    PlayWhileBuilding(engine, live, [&] { return !engine.contentProblems.empty(); });
    // Also guards the read of the first message below.
    ASSERT_EQ(engine.contentProblems.size(), 1u) << "one message";
    const std::string& message = engine.contentProblems[0];
    EXPECT_NE(message.find("tools/art/red.txt"), std::string::npos) << message;
    EXPECT_NE(message.find("cannot draw red"), std::string::npos) << "what the step said: " << message;
    // The broken source is still there while these frames run, so a message added again at each
    // poll would show in the count below.
    for (int i = 0; i < 10; ++i) {
        live.Poll();
        engine.Frame(kDt);
    }
    EXPECT_EQ(engine.SceneLoads(), loads) << "the last good scene plays on";
    EXPECT_EQ(engine.contentProblems.size(), 1u) << "until the next good save";
    EXPECT_EQ(engine.assets().FindSprite("red")->width, 16);
}

// A sound source saved runs the sound step; pictures and sounds saved together
// run the whole content step; either way the scene comes back with what they made.
TEST(LiveContent, ASavedSoundSourceRunsTheSoundStepAndBothTogetherTheWholeStep) {
    if (!HavePython()) GTEST_SKIP() << "python3 is not installed: the steps cannot run";
    ArtTree tree("sound");
    EngineConfig config;
    config.contentDir = tree.built;
    Engine engine(std::move(config));
    std::string error;
    ASSERT_TRUE(StartGame(engine, "start", error)) << error;
    // Held by pointer so that the test can end the watcher while the engine lives on, and see what
    // it cleans up.
    auto live = std::make_unique<LiveContent>(engine, tree.built, tree.root + "/content");
    live->Watch();
    RunFrames(engine, 2);
    const ClipAsset* beep = engine.assets().FindClip("beep");
    const SpriteAsset* red = engine.assets().FindSprite("red");
    ASSERT_TRUE(beep && red);
    EXPECT_FLOAT_EQ(beep->length, 0.25f);
    // A null picture means that it is not saved in that case. The width and the length are what
    // must be found afterwards, changed or not.
    struct Case { const char* what; const char* picture; const char* samples; int width; float length; };
    // At 8000 samples a second, 4000 last 0.5 s and 6000 last 0.75 s. The first case leaves the
    // picture at 16 wide.
    const Case cases[] = {
        {"a sound source", nullptr, "4000", 16, 0.5f},
        {"a sound and a picture source", "40 24", "6000", 40, 0.75f},
    };
    for (const Case& c : cases) {
        const long loads = engine.SceneLoads();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Both sources are written before the next poll, so the watcher meets them as one change.
        tree.Sound(c.samples);
        if (c.picture) tree.Draw(c.picture);
        // Ends on a message too, so a failed step is reported at once instead of after the full
        // wait.
        PlayWhileBuilding(engine, *live, [&] { return engine.SceneLoads() != loads || !engine.contentProblems.empty(); });
        // Exactly one more load, even when a picture and a sound were built together. The handles
        // found before the loop are read again below, so both must stay valid through two reloads.
        ASSERT_EQ(engine.SceneLoads(), loads + 1) << c.what << ": "
                                                  << (engine.contentProblems.empty() ? "" : engine.contentProblems[0]);
        EXPECT_FLOAT_EQ(beep->length, c.length) << c.what;
        EXPECT_EQ(red->width, c.width) << c.what;
    }
    const std::string renewed = tree.built + "/.renewed";
    // The copies must be there first, or the checks that follow would prove nothing about who
    // removes them.
    EXPECT_TRUE(fs::exists(renewed));
    { LiveContent other(engine, tree.built); }
    EXPECT_TRUE(fs::exists(renewed)) << "only the run that made the copies takes them away";
    live.reset();
    EXPECT_FALSE(fs::exists(renewed)) << "the copies go with the watching run";
}

}  // namespace
}  // namespace bw::test
