// The executable's command line: automation runs, the content check, bad input.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "engine_test_util.h"
#include "run_game.h"

namespace bw::test {
namespace {

using CliRun = GameOutput;

// An empty stdinText or envPrefix leaves that part at its default. Scripts passed with "--script
// -" travel through stdinText, and a prefix has to end in a space, as the env one in the last test
// does.
CliRun Execute(const std::string& args, const std::string& stdinText = "", const std::string& envPrefix = "") {
    return RunGame(args, stdinText, envPrefix);
}

const std::string kBasic = "--content " + Fixture("basic");

TEST(Cli, HeadlessScriptsAreDeterministic) {
    // The first dump runs before any time has passed, so it must report frame 0. The waits, taps
    // and drag between the dumps give timing and input a chance to differ between the two runs.
    const std::string script = "dump\nwait 1.5\ntap 0 -4\ndrag 0 2 3 2 0.25\ndump\nframes 7\ndump\n";
    CliRun a = Execute("--headless " + kBasic + " --script -", script);
    CliRun b = Execute("--headless " + kBasic + " --script -", script);
    ASSERT_EQ(a.code, 0) << a.out;
    // The whole output is compared, so anything that varies from run to run, such as a wall-clock
    // time or a pointer in the dump, would fail here.
    EXPECT_EQ(a.out, b.out);
    // Three dump commands give three lines: each dump stays on one line and the other commands
    // print nothing.
    EXPECT_EQ(std::count(a.out.begin(), a.out.end(), '\n'), 3);
    EXPECT_NE(a.out.find("\"frame\":0,"), std::string::npos);
    EXPECT_NE(a.out.find("\"path\":\"Group/Inner\""), std::string::npos);
}

// --colour is the colour the game starts with in a script's run too, so a
// level's screenshots come in any colour; without it the launch's WR.
TEST(Cli, TheColourHoldsInAHeadlessScript) {
    // The type and the name differ only for WR, whose name is R. The empty option checks the
    // default, which must match an explicit WR.
    const struct {
        const char* option;
        const char* type;
        const char* name;
    } cases[] = {{"", "WR", "R"}, {"--colour R", "R", "R"}, {"--colour G", "G", "G"},
                 {"--colour W", "W", "W"}, {"--colour WR", "WR", "R"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        CliRun r = Execute(std::string("--headless --scene level6 ") + c.option + " --script -", "frames 2\ndump\n");
        ASSERT_EQ(r.code, 0) << r.out;
        // With exceptions turned off, bad JSON comes back as a discarded value that is not an
        // object, so the next check fails and prints the raw output instead of throwing.
        auto dump = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_TRUE(dump.is_object()) << r.out;
        EXPECT_EQ(dump["globals"]["Btype"], c.type);
        EXPECT_EQ(dump["globals"]["Bname"], c.name);
        bool machine = false;  // level 6's machine is painted in the ball colour's type
        // The sprite follows the type and not the name, so WR needs l6_machine_WR although its
        // Bname is R. Objects without a sprite count as an empty string and never match.
        for (auto& o : dump["objects"]) machine = machine || o.value("sprite", "") == std::string("l6_machine_") + c.type;
        EXPECT_TRUE(machine) << "l6_machine_" << c.type;
    }
}

TEST(Cli, StartsAtAGivenSceneAsIfJustArrived) {
    CliRun r = Execute("--headless " + kBasic + " --scene 1 --script -", "dump\n");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("\"scene\":1"), std::string::npos);
    EXPECT_NE(r.out.find("\"name\":\"Marker\""), std::string::npos);
}

// Named targets go through the real input path to the object's collider, in the
// shipped levels; a scene is found by its name as well as by its index.
TEST(Cli, NamedTargetsHitTheirObjects) {
    struct Case {
        std::string scene, script, expected;
    };
    // The two tray rows differ only in where the drag ends: on the Freezer by name T1 turns true,
    // at the point 3.5 2 it stays false. So the true result comes from the target and not from
    // dragging alone.
    const Case cases[] = {
        {"level5", "wait 1\ntap handle\nwait 0.1\ndump\n", "\"audio\":{\"playing\":true"},
        {"level2", "wait 1\ndrag tray Freezer 0.5\nwait 0.1\ndump\n", "\"T1\":true"},
        {"level2", "wait 1\ndrag tray 3.5 2 0.5\nwait 0.1\ndump\n", "\"T1\":false"},
    };
    for (const Case& c : cases) {
        CliRun r = Execute("--headless --scene " + c.scene + " --script -", c.script);
        ASSERT_EQ(r.code, 0) << c.script << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.script;
    }
    // The hint hand has no collider, and the Next button is inactive until the end.
    CliRun r = Execute("--headless --scene level5 --script -", "wait 1\ntap handle\nframes 2\npress Next\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("line 4: press: no active object named 'Next'"), std::string::npos) << r.out;
}

TEST(Cli, BadInputGivesOneClearMessageAndAFailingExit) {
    struct Case {
        std::string args, stdinText, expected;
    };
    const Case cases[] = {
        {"--headless " + kBasic + " --script -", "wait 1\nfly 3\n", "line 2: unknown command 'fly'"},
        {"--headless " + kBasic + " --script -", "tap 1\n", "line 1: usage: tap X Y"},
        {"--headless " + kBasic + " --script -", "click Nothing\n", "line 1: click: no active UI button named"},
        {"--headless " + kBasic + " --script /no/such/file", "", "cannot read script /no/such/file"},
        {"--headless " + kBasic + " --scene 7 --script -", "", "scene 7 is not in the build list"},
        {"--headless --scene \"\"", "", "--scene needs a scene name"},
        {"--headless " + kBasic + " --scene nowhere --script -", "", "no scene 'nowhere' in the build list (start, second)"},
        {"--headless " + kBasic + " --script -", "tap nobody\n", "line 1: tap: no active object named 'nobody'"},
        {"--headless " + kBasic + " --script -", "drag 1 2 \"open\n", "line 1: usage: drag FROM TO"},
        {"--headless " + kBasic + " --script -", "step 0.5\n", "line 1: step: a frame lasts at most 0.1 s"},
        {"--window 12", "", "--window needs a size like 1280x720"},
        {"--frobnicate", "", "unknown option '--frobnicate'"},
        {"--check --content /no/such/dir", "", "/no/such/dir: no such content directory"},
    };
    for (const Case& c : cases) {
        CliRun r = Execute(c.args, c.stdinText);
        // Bad input exits with 2, while a missing display exits with 1 in the test below.
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.args << "\n" << r.out;
    }
    // A sound content tree must still pass with 0, or a check that always failed would satisfy the
    // rows above.
    EXPECT_EQ(Execute("--check " + kBasic).code, 0);
}

TEST(Cli, WithoutADisplayTheWindowSaysSoInOneLine) {
    // Unsetting the variables gives the same result on a desktop as on a machine with no screen.
    // SDL_VIDEODRIVER goes too, since it could select a driver that needs no display.
    CliRun r = Execute("--content " + Fixture("basic"), "", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_NE(r.out.find("no display available"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--autoplay --headless"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace bw::test
