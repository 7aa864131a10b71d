// What a new developer does to add a level, done on a scratch copy of the tree
// (never the real one): tools/new_level.py writes the level, the content build
// draws its pictures and sounds, and the content check takes it. The game built
// here has no class for the new level's script, so the check's one complaint is
// that; with BW_NEW_LEVEL_BUILD=1 the scratch tree is built as well (minutes),
// and its game checks the content clean, passes the level's own test and the
// mix's (as loud as the other levels), and plays the whole game, the new level
// before the car, with the autoplay.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "run_game.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(BW_TEST_FIXTURES).parent_path().parent_path();

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::string Text(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class NewLevel : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("bw_new_level_" + std::to_string(getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* part : {"content", "tools"}) fs::copy(kSource / part, dir / part, fs::copy_options::recursive);
        // The built content as the build left it: the content build redraws only what changed.
        fs::copy(BW_CONTENT_OUT, dir / "out", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    GameOutput Scaffold(const std::string& args) {
        return RunCommand("python3 " + Quoted(dir / "tools" / "new_level.py") + " " + args + " --root " + Quoted(dir) +
                          " 2>&1");
    }
};

TEST_F(NewLevel, TheScaffoldWritesALevelTheContentCheckTakes) {
    GameOutput made = Scaffold("hopper --before car");
    ASSERT_EQ(made.code, 0) << made.out;
    for (const char* file : {"src/levels/HopperScript.h", "src/levels/HopperScript.cpp", "content/scenes/hopper.json",
                             "tools/art/hopper.py", "tools/sounds/hopper.sh", "content/demo/hopper.txt",
                             "tests/test_hopper.cpp"})
        EXPECT_TRUE(fs::exists(dir / file)) << file;
    auto list = nlohmann::json::parse(Text(dir / "content" / "build.json"))["scenes"];
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(list[list.size() - 2], "hopper") << "before the car";
    EXPECT_EQ(list.back(), "car");

    // Twice, or over a scene that is there: refused, nothing written.
    GameOutput again = Scaffold("hopper");
    EXPECT_EQ(again.code, 2);
    EXPECT_NE(again.out.find("'hopper' is in the build list already"), std::string::npos) << again.out;
    GameOutput bad = Scaffold("Hopper2");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.out.find("is not a scene name"), std::string::npos) << bad.out;
    EXPECT_EQ(nlohmann::json::parse(Text(dir / "content" / "build.json"))["scenes"], list);

    // Its pictures, its sounds and a badge for the level the list gained.
    GameOutput built = RunCommand(Quoted(dir / "tools" / "build_content.sh") + " " + Quoted(dir) + " " +
                                  Quoted(dir / "out") + " > /dev/null 2>&1");
    ASSERT_EQ(built.code, 0) << built.out;
    for (const char* file : {"sprites/hopper_shelf.png", "sprites/hopper_gate.png", "sprites/hopper_cup.png",
                             "sounds/hopper_latch.ogg", "sounds/hopper_plop.ogg", "demo/hopper.txt"})
        EXPECT_TRUE(fs::exists(dir / "out" / file)) << file;
    const int levels = static_cast<int>(list.size()) - 2;
    EXPECT_TRUE(fs::exists(dir / "out" / "sprites" / ("level_badge_" + std::to_string(levels) + ".png")));

    // The check resolves its scene, pictures, sounds and demo; only the script's class is new to this game.
    GameOutput check = RunGame("--check --content " + Quoted(dir / "out"));
    EXPECT_EQ(check.code, 2);
    EXPECT_EQ(check.out, (dir / "out" / "scenes" / "hopper.json").string() +
                             ": Cup: unknown component or behaviour 'HopperScript'\n");

    if (!std::getenv("BW_NEW_LEVEL_BUILD"))
        GTEST_SKIP() << "the scratch tree is built and played only with BW_NEW_LEVEL_BUILD=1 (minutes)";
    // The whole tree, built as a developer would, with the new level in it.
    for (const char* part : {"src", "tests", "bench", "web", "scripts", "CMakeLists.txt"})
        fs::copy(kSource / part, dir / part, fs::copy_options::recursive | fs::copy_options::skip_existing);
    GameOutput cmake = RunCommand("cmake -S " + Quoted(dir) + " -B " + Quoted(dir / "build") +
                                  " -DCMAKE_BUILD_TYPE=Release > /dev/null 2>&1 && cmake --build " +
                                  Quoted(dir / "build") + " -j6 --target ballworks ballworks_tests 2>&1 | tail -5");
    ASSERT_EQ(cmake.code, 0) << cmake.out;
    const std::string game = Quoted(dir / "build" / "ballworks");
    GameOutput clean = RunCommand(game + " --check 2>&1");
    EXPECT_EQ(clean.code, 0) << clean.out;
    GameOutput own = RunCommand(Quoted(dir / "build" / "ballworks_tests") + " --gtest_filter='HopperScript*:HeardMix.EveryLevel*' 2>&1");
    EXPECT_EQ(own.code, 0) << own.out;
    GameOutput play = RunCommand(game + " --autoplay --headless --colour G 2>&1");
    EXPECT_EQ(play.code, 0) << play.out;
    EXPECT_NE(play.out.find("level " + std::to_string(levels - 1) + " (hopper) finished at "), std::string::npos)
        << play.out;
    EXPECT_NE(play.out.find("level " + std::to_string(levels) + " (car) finished at "), std::string::npos) << play.out;
}

}  // namespace
}  // namespace bw::test
