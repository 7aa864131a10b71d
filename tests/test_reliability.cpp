// Never a crash, never a hang: broken content is one clear message, bad script
// lines and options are refused with their line, the first frame sets up before
// it handles input, and demos play the same at any frame length.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app.h"
#include "engine_test_util.h"
#include "run_game.h"
#include "frame/GlobalValue.h"
#include "platform/ads/local_ads.h"
#include "platform/content/content.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

using Outcome = GameOutput;

// The game's executable with `args`, `stdinText` on its standard input.
Outcome Execute(const std::string& args, const std::string& stdinText = "") { return RunGame(args, stdinText); }

// The basic fixture with one case of tests/fixtures/broken laid over it.
class OverlaidTree {
public:
    // Builds the tree in two layers: the whole basic fixture first, then the files of the broken
    // case on top. A case therefore holds just the files it changes, and the rest of the tree
    // stays as in basic.
    explicit OverlaidTree(const std::string& brokenCase) {
        // The path depends on the case and the process alone, so two live trees of the same case
        // in one process would share a directory. The loops below keep to one at a time, as each
        // tree is destroyed at the end of its pass.
        dir_ = fs::temp_directory_path() /
               ("bw_rel_" + brokenCase + "_" + std::to_string(getpid()));  // tests run side by side
        // A tree left behind by an earlier run with the same process id must go first: the copy of
        // basic has no overwrite option and would throw on the first file already there.
        fs::remove_all(dir_);
        fs::copy(Fixture("basic"), dir_, fs::copy_options::recursive);
        // Without overwrite_existing this copy would throw as soon as the case replaces a file of
        // basic, which is how a broken scene or template gets in.
        fs::copy(Fixture("broken/" + brokenCase), dir_,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    ~OverlaidTree() { fs::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

// Each case: the fixture, the file the message names, and the parts it must hold.
struct BrokenCase {
    // The directory under fixtures/broken, also used as the trace label when a case fails.
    const char* fixture;
    const char* file;
    const char* object;
    // Matched as a substring, so a row may stop short of the end of the message, as "must be from
    // 0 to" does before the upper limit.
    const char* problem;
};

const BrokenCase kBroken[] = {
    {"friction_overflow", "templates/Block.json", "Block", "BoxCollider.friction: the number 1e400 is out of range"},
    {"huge_point", "scenes/second.json", "Shard", "PolygonCollider.points: the number 1e999 is out of range"},
    {"negative_damping", "scenes/second.json", "Crate", "RigidBody.linearDamping must be from 0 to"},
    {"huge_radius", "scenes/second.json", "Ball", "CircleCollider.radius must be from 0.005 to 10000, not 1e+38"},
    {"huge_density", "scenes/second.json", "Ball", "CircleCollider.density must be from 0 to"},
    {"huge_offset", "scenes/second.json", "Ball", "CircleCollider.offset must be from"},
    {"far_position", "scenes/second.json", "Stone", "position must be [x, y] or [x, y, z], each within 1e+06"},
    {"tiny_scale", "scenes/second.json", "Dust", "BoxCollider.size: width: 0.0001 units in the world"},
    {"repeated_edge_point", "scenes/second.json", "Rail", "EdgeCollider.points: points 1 and 2 are closer than"},
    {"sliver_polygon", "scenes/second.json", "Shard", "PolygonCollider.points: points 0 and 1 are closer than"},
    {"nine_point_polygon", "scenes/second.json", "Gem", "PolygonCollider.points: needs 3 to 8 points, not 9"},
    {"concave_polygon", "scenes/second.json", "Arrow", "PolygonCollider.points: the polygon is not convex"},
    {"particle_burst", "scenes/second.json", "Sparks", "ParticleEmitter.burst must be from 0 to 1000"},
    {"particle_rate", "scenes/second.json", "Sparks", "ParticleEmitter.rate must be from 0 to 1000, not 1e+09"},
    {"flat_camera", "scenes/second.json", "Spare Camera", "Camera.halfHeight must be from 0.01"},
    {"two_music_managers", "scenes/second.json", "More Music", "a second MusicManager (the first is on 'Music')"},
    {"two_ad_controllers", "scenes/second.json", "Ads Again", "a second AdsCotroller (the first is on 'Ads')"},
    {"nul_in_template_name", "scenes/second.json", "Marker", "template \"Blo\\x00ck\" is not a plain template name"},
    {"long_component_name", "scenes/second.json", "Odd", "unknown component or behaviour 'WWWWWWWWWW"},
    // An animation file's fault is its own, whichever objects use it.
    {"animation_loop_type", "animations/bob.json", "", "state Idle: \"loop\" must be true or false"},
    {"animation_property_type", "animations/bob.json", "", "state Idle: a track's \"property\" must be"},
};

TEST(BrokenContent, OneMessageNamingFileObjectAndFieldNeverACrash) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.fixture);
        OverlaidTree tree(c.fixture);
        auto lines = CheckContentTree(tree.dir());
        EXPECT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        if (lines.empty()) continue;
        const std::string& line = lines[0];
        const std::string object = *c.object ? std::string(c.object) + ": " : "";
        EXPECT_NE(line.find(tree.dir() + "/" + c.file + ": " + object), std::string::npos) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
        EXPECT_LT(line.size(), 400u) << "a long name is cut in the message";
    }
}

TEST(BrokenContent, TheGameRefusesItWithExitTwo) {
    for (const char* fixture : {"friction_overflow", "sliver_polygon", "nul_in_template_name", "animation_loop_type"}) {
        OverlaidTree tree(fixture);
        // The strings are made into std::string here so that the + below joins text. With
        // "--script -" the game reads its script from standard input, which is the "wait 1" passed
        // to Execute.
        for (const std::string mode : {"--check", "--headless --script -"}) {
            Outcome r = Execute(mode + " --content " + tree.dir(), "wait 1\n");
            EXPECT_EQ(r.code, 2) << fixture << " " << mode << "\n" << r.out;
            // A refused script or option also ends with code 2, so the code alone would not show
            // that the content was at fault. The directory in the output does.
            EXPECT_NE(r.out.find(tree.dir()), std::string::npos) << r.out;
        }
    }
}

// Loaded without the check (as a test or a tool might), a bad value is left at
// its default, so play goes on safely.
TEST(BrokenContent, LoadedAnywayTheBadValuesNeverReachThePhysics) {
    // Runs all the broken cases, not a selection, through loading, physics and a template made
    // during play.
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.fixture);
        OverlaidTree tree(c.fixture);
        EngineConfig config;
        config.contentDir = tree.dir();
        Engine engine(std::move(config));
        // Scene 1 is the one loaded because all but one of the rows have their fault in
        // scenes/second.json.
        auto errors = engine.LoadSceneNow(1);
        RunFrames(engine, 30);
        // The friction_overflow fault sits in the Block template, so a Block is made to put that
        // collider through the physics too.
        engine.Instantiate("Block");
        RunFrames(engine, 30);
        // After 60 frames the engine must still be in the scene it was given, neither thrown out
        // of it nor moved on.
        EXPECT_EQ(engine.CurrentSceneIndex(), 1);
    }
}

// ---- scripts and the command line ---------------------------------------------------

const std::string kBasic = "--content " + Fixture("basic");

TEST(BadInput, ScriptLinesOutOfRangeAreRefusedWithTheirLine) {
    struct Case {
        const char* line;
        const char* expected;  // after "line 2: "
    };
    // The values cover numbers that are too large, negative, infinite, not a number, hexadecimal,
    // fractional where a count is needed, or followed by a stray letter. Several rows give just
    // the start of a usage text that another row spells out with its limits.
    const Case cases[] = {
        {"wait 1e9", "usage: wait SECONDS (decimal, 0 to 3600 s of game time)"},
        {"wait 1e30", "usage: wait SECONDS"},
        {"wait 0x10", "usage: wait SECONDS"},
        {"wait inf", "usage: wait SECONDS"},
        {"wait nan", "usage: wait SECONDS"},
        {"wait -1", "usage: wait SECONDS"},
        {"frames 1e18", "usage: frames COUNT (a whole number, 0 to 1e+07)"},
        {"frames 1e30", "usage: frames COUNT"},
        {"frames 2.5", "usage: frames COUNT"},
        {"key down 1e10", "usage: key down CODE | key up CODE (a key code, 0 to 1073742336)"},
        {"key up -1", "usage: key down CODE"},
        {"drag 0 0 1 1 1e9", "drag: SECONDS (decimal, 0 to 3600 s of game time)"},
        {"drag 0 0 1 1 -2", "drag: SECONDS"},
        {"move 1e38 1e38", "usage: move X Y (coordinates within 1e+06)"},
        {"tap 2e6 0", "usage: tap X Y | tap NAME (coordinates within 1e+06)"},
        {"press 0 nan", "usage: press X Y | press NAME"},
        {"step 1e-400x", "usage: step SECONDS"},
    };
    for (const Case& c : cases) {
        Outcome r = Execute("--headless " + kBasic + " --script -", std::string("wait 0.1\n") + c.line + "\nwait 1\n");
        EXPECT_EQ(r.code, 2) << c.line << "\n" << r.out;
        EXPECT_NE(r.out.find(std::string("line 2: ") + c.expected), std::string::npos) << c.line << "\n" << r.out;
    }
    // Right at the limits, the lines run.
    Outcome edge = Execute("--headless " + kBasic + " --script -",
                           "wait 0\nframes 0\nkey down 1073742336\nkey up 1073742336\nmove 1e6 -1e6\n"
                           "drag 0 0 1 1 0\nwait 1e-3\n");
    // These are the ends of the ranges refused above: zero for times and counts, 1073742336 for a
    // key code, 1e6 either way for a coordinate. "wait 1e-3" also shows that exponents are
    // accepted, so "wait 1e9" is refused for its size and not for how it is written.
    EXPECT_EQ(edge.code, 0) << edge.out;
}

TEST(BadInput, LongNamesAreCutInTheMessage) {
    // 1 << 20 is 1,048,576 characters, far beyond what the limit on the output below leaves room
    // for.
    const std::string longName(1 << 20, 'x');
    // The long text is tried as the command itself and as the name given to tap and to click.
    for (const std::string& line : {longName, "tap " + longName, "click " + longName}) {
        Outcome r = Execute("--headless " + kBasic + " --script -", line + "\n");
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.out.find("line 1: "), std::string::npos) << r.out.substr(0, 200);
        // The limit is on the whole output, so the name cannot slip through uncut in some other
        // line either. The failure text is cut to 200 characters for the same reason.
        EXPECT_LT(r.out.size(), 500u) << r.out.substr(0, 200);
    }
}

TEST(BadInput, OptionValuesAreCheckedBeforeAnythingRuns) {
    struct Case {
        std::string args, expected;
    };
    // The 1/120 row leaves out --headless, so it is refused for the kind of run and not for its
    // value. The --script row names a directory that exists, which must not pass for a script
    // file.
    const Case cases[] = {
        {"--ad-delay \"\"", "--ad-delay needs a number of seconds from 0 to 3600, not ''"},
        {"--ad-delay 0x10", "--ad-delay needs a number of seconds"},
        {"--ad-delay 1e9", "--ad-delay needs a number of seconds"},
        {"--content \"\"", "--content needs a directory"},
        {"--headless --script " + Fixture("basic"), "--script needs a file (or - for standard input), not '"},
        {"--headless --frame-time 0", "--frame-time needs seconds from 0.001 to 0.1"},
        {"--headless --frame-time 1/0", "--frame-time needs seconds"},
        {"--headless --frame-time 0.5", "--frame-time needs seconds"},
        {"--headless --frame-time nan", "--frame-time needs seconds"},
        {"--frame-time 1/120", "--frame-time is for headless runs"},
        {"--colour " + std::string(5000, 'R'), "--colour must be R, G, W or WR, not 'RRRR"},
    };
    for (const Case& c : cases) {
        Outcome r = Execute(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.args << "\n" << r.out.substr(0, 300);
        // The position of the first newline is the length of the first line. Output without a
        // newline gives npos, which is far above 300 and fails too.
        EXPECT_LT(r.out.find('\n'), 300u) << "a long value is cut";
    }
}

// ---- the game ---------------------------------------------------------------------------

class GameRun {
public:
    // Initialised before the constructor body runs, so Config() has to be static: it cannot lean
    // on a GameRun that is still being built.
    Engine engine{Config()};

    // Sets the ad client and the GlobalValue settings before StartGame, so the scene already finds
    // them when it starts. GlobalValue outlives the engine, so every run sets its values again
    // instead of taking over those of an earlier run.
    explicit GameRun(const std::string& scene) {
        engine.SetAdClient(CreateLocalAdClient(engine.assets(), LocalAdOptions{}));
        GlobalValue::Bname = "R";
        GlobalValue::Btype = "R";
        GlobalValue::isMusic = true;
        std::string error;
        started = StartGame(engine, scene, error);
        // A constructor cannot use ASSERT, which returns from the function it stands in. The
        // result is therefore kept in started, and a test must ASSERT on that before it goes on.
        EXPECT_TRUE(started) << error;
    }
    // Counts objects with exactly this name that are active in the scene, so a hand that is
    // present but switched off does not count.
    int Count(const std::string& name) const {
        int n = 0;
        // The comparison and the && bind tighter than +=, so each object adds 0 or 1.
        for (GameObject* o : engine.Objects()) n += o->name == name && o->activeInScene();
        return n;
    }
    bool started = false;

private:
    static EngineConfig Config() {
        EngineConfig c;
        c.contentDir = BW_CONTENT_OUT;
        return c;
    }
};

// The level's set-up shows its hand before the press of the same frame reaches
// the tray, so the press swaps it for the second hand: one hand, never two.
TEST(FirstFrame, APressAsLevel2AppearsLeavesExactlyOneHand) {
    GameRun run("level2");
    ASSERT_TRUE(run.started);
    ASSERT_EQ(run.engine.Find("Hand(Clone)"), nullptr) << "the level has not had its first frame yet";
    // The press is the first line of the script and no frame has run yet, so it meets the level's
    // set-up in the same frame.
    PlayScript(run.engine, "press tray\nframes 3\nrelease\nframes 3\n");
    // The sum rules out both hands at once and no hand at all; the next line then says which of
    // the two it must be.
    EXPECT_EQ(run.Count("Hand(Clone)") + run.Count("Hand2(Clone)"), 1);
    EXPECT_EQ(run.Count("Hand2(Clone)"), 1);
    PlayScript(run.engine, "wait 2\n");
    // Two seconds later the count must still hold, so that a first hand turning up late is caught
    // as well.
    EXPECT_EQ(run.Count("Hand(Clone)") + run.Count("Hand2(Clone)"), 1);
}

// Makes a probe with a collider inside the zone during its first update.
class Dropper : public Behaviour {
    BW_BEHAVIOUR(Dropper)
public:
    // Works once: dropped_ is set before the object is made, and later updates return at once.
    void OnUpdate() override {
        if (dropped_) return;
        dropped_ = true;
        GameObject* o = engine().CreateObject("Dropped");
        // Placed at the zone's own position, so the two colliders overlap from the start and no
        // movement is needed for a contact.
        o->localPosition = engine().Find("Zone")->position();
        o->Add<BoxCollider>();
        AddProbe(o, "dropped");
    }

private:
    bool dropped_ = false;
};

// A behaviour made during a frame's updates is set up before its first contact,
// which comes in the same frame's physics.
TEST(FirstFrame, SetUpComesBeforeTheFirstContact) {
    // The log is shared by all probes and outlives the engine, so entries of an earlier test would
    // break the exact comparison below.
    Probe::Log().clear();
    Engine engine(FixtureConfig());
    ASSERT_TRUE(engine.LoadSceneNow(0).empty());
    ASSERT_NE(engine.Find("Zone"), nullptr);
    engine.CreateObject("Dropper")->Attach(std::make_unique<Dropper>());
    // Just one frame, so creation, start and contact must all fit in it.
    RunFrames(engine, 1);
    // Comparing the whole list checks the order and also that nothing is logged twice or besides.
    EXPECT_EQ(Probe::Log(), (std::vector<std::string>{"dropped:Create", "dropped:Start", "dropped:Trigger:Zone"}));
}

// Demo waits and drags count game time, so a demo plays the same at any frame length.
TEST(Demos, Level2AndLevel5FinishAtEveryFrameLength) {
    for (const char* scene : {"level2", "level5"}) {
        for (float frame : {1.0f / 30, 1.0f / 120, 1.0f / 144}) {
            // 1 / frame may come out a hair off the whole number, so it is rounded to make the
            // label read 30, 120 or 144.
            SCOPED_TRACE(std::string(scene) + " at 1/" + std::to_string(std::lround(1 / frame)) + " s");
            // A new run for each frame length, so no level state carries over from one to the
            // next.
            GameRun run(scene);
            ASSERT_TRUE(run.started);
            auto demo = run.engine.assets().ReadText(std::string("demo/") + scene + ".txt");
            ASSERT_TRUE(demo);
            ScriptPlayer player;
            player.frameLength = frame;
            std::string error;
            // The leading newline keeps "wait 1" on a line of its own even if the demo does not
            // end with one. The added second gives the level time to show its finish.
            ASSERT_TRUE(player.LoadText(*demo + "\nwait 1\n", error)) << error;
            std::ostringstream out, err;
            EXPECT_EQ(RunScriptHeadless(run.engine, player, out, err), 0) << err.str();
            // A script that runs through with code 0 has not necessarily won the level, so the
            // "Next" object is looked for as the sign of that.
            EXPECT_NE(run.engine.Find("Next"), nullptr) << "the level was finished";
        }
    }
}

// The game's own content with another build list; pictures and sounds are shared.
class ReorderedGame {
public:
    // Links each top-level entry of the real content into a new directory, folders as a whole, and
    // leaves out build.json. The link targets are the paths as listed, so BW_CONTENT_OUT has to be
    // absolute.
    explicit ReorderedGame(const std::string& buildJson) {
        dir_ = fs::temp_directory_path() /
               ("bw_rel_build_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(BW_CONTENT_OUT))
            if (entry.path().filename() != "build.json")
                fs::create_symlink(entry.path(), dir_ / entry.path().filename());
        // build.json must not be among the links, or this write would go through the link into the
        // game's own content. The temporary stream closes at the end of the statement, so the file
        // is complete before the game is started.
        std::ofstream(dir_ / "build.json") << buildJson;
    }
    // remove_all deletes links without following them, so the shared content stays.
    ~ReorderedGame() { fs::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

// A game that goes round in a loop (here the two menus alone, the ball choice
// leading back to the main menu) fails the autoplay instead of playing for ever.
TEST(Autoplay, AGameThatLoopsWithoutEndFailsWithinTheRunLimit) {
    ReorderedGame game(R"({"scenes": ["main_menu", "ball_choice"]})");
    Outcome r = Execute("--autoplay --headless --content " + game.dir());
    // Code 1, not the 2 of refused input: the content is valid here and it is the play that fails.
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("went round 4 scenes without finishing the game (2 in the build list)"), std::string::npos)
        << r.out;
}

// ---- the monkey and the fuzzer ----------------------------------------------------------
// A slice of each in the suite (under the sanitizers in the test command's
// second build); `tools/monkey --events 1000000` is the full size.

Outcome Tool(const std::string& tool, const std::string& args) {
    // The tools directory is found from the fixtures path, two levels up.
    std::string tools = std::string(BW_TEST_FIXTURES) + "/../../tools/";
    // Standard error is folded into the output, so the tests can search both and print both when
    // they fail.
    return RunCommand("python3 " + tools + tool + " --exe " + BW_EXECUTABLE + " " + args + " 2>&1");
}

// Half the processors, but at least 2: 8 give 4 and 2 give 2. Should sysconf fail with -1, the
// division gives 0 and the result is again 2.
std::string Jobs() {
    long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    return std::to_string(std::max(2L, cpus / 2));
}

TEST(Monkey, FiftyThousandRandomEventsKeepEveryInvariant) {
    Outcome r = Tool("monkey", "--events 50000 --seed 10 --jobs " + Jobs());
    EXPECT_EQ(r.code, 0) << r.out;
    // The full summary is matched, so a refused run fails the test as surely as a crash does.
    EXPECT_NE(r.out.find("0 crashes, 0 sanitizer reports, 0 hangs, 0 broken invariants, 0 refused runs"),
              std::string::npos)
        << r.out;
}

TEST(Fuzz, FiveHundredMutantsOfTheContentAreRefusedOrPlaySoundly) {
    Outcome r = Tool("fuzz", "--mutants 500 --seed 10 --jobs " + Jobs());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(", 0 failed;"), std::string::npos) << r.out;
    // The slice reaches every family: values, and whole files nested, cut, emptied, pictures and sounds broken.
    for (const char* family : {"values", "nesting", "picture", "ogg", "truncation", "empty"}) {
        const size_t at = r.out.find(std::string("  ") + family + " ");
        ASSERT_NE(at, std::string::npos) << family << "\n" << r.out;
        const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
        EXPECT_NE(line.find(", 0 failed"), std::string::npos) << line;
        EXPECT_EQ(line.find(" 0 mutants"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace bw::test
