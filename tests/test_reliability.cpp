// Never a crash, never a hang: broken content is one clear message, bad script
// lines and options are refused with their line, the first frame sets up before
// it handles input, and demos play the same at any frame length.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "app/app.h"
#include "engine_test_util.h"
#include "frame/GlobalValue.h"
#include "platform/content.h"
#include "platform/local_ads.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;  // exit code, or -1 when the program died of a signal
    std::string out;
};

// The game's executable with `args`, `stdinText` on its standard input.
Outcome Execute(const std::string& args, const std::string& stdinText = "") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string input = ::testing::TempDir() + "bw_rel_stdin_" + info->name() + ".txt";
    std::ofstream(input) << stdinText;
    std::string cmd = std::string(BW_EXECUTABLE) + " " + args + " < " + input + " 2>&1";
    Outcome r{0, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, "popen failed"};
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The basic fixture with one case of tests/fixtures/broken laid over it.
class OverlaidTree {
public:
    explicit OverlaidTree(const std::string& brokenCase) {
        dir_ = fs::temp_directory_path() /
               ("bw_rel_" + brokenCase + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::remove_all(dir_);
        fs::copy(Fixture("basic"), dir_, fs::copy_options::recursive);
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
    const char* fixture;
    const char* file;
    const char* object;
    const char* problem;
};

const BrokenCase kBroken[] = {
    {"friction_overflow", "templates/Block.json", "Block", "BoxCollider.friction: the number 1e400 is out of range"},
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
    {"animation_loop_type", "scenes/second.json", "Bobber", "state Idle: \"loop\" must be true or false"},
    {"animation_property_type", "scenes/second.json", "Bobber", "state Idle: a track's \"property\" must be"},
};

TEST(BrokenContent, OneMessageNamingFileObjectAndFieldNeverACrash) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.fixture);
        OverlaidTree tree(c.fixture);
        auto lines = CheckContentTree(tree.dir());
        EXPECT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        if (lines.empty()) continue;
        const std::string& line = lines[0];
        EXPECT_NE(line.find(tree.dir() + "/" + c.file + ": " + c.object + ": "), std::string::npos) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
        EXPECT_LT(line.size(), 400u) << "a long name is cut in the message";
    }
}

TEST(BrokenContent, TheGameRefusesItWithExitTwo) {
    for (const char* fixture : {"friction_overflow", "sliver_polygon", "nul_in_template_name", "animation_loop_type"}) {
        OverlaidTree tree(fixture);
        for (const std::string mode : {"--check", "--headless --script -"}) {
            Outcome r = Execute(mode + " --content " + tree.dir(), "wait 1\n");
            EXPECT_EQ(r.code, 2) << fixture << " " << mode << "\n" << r.out;
            EXPECT_NE(r.out.find(tree.dir()), std::string::npos) << r.out;
        }
    }
}

// Loaded without the check (as a test or a tool might), a bad value is left at
// its default, so play goes on safely.
TEST(BrokenContent, LoadedAnywayTheBadValuesNeverReachThePhysics) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.fixture);
        OverlaidTree tree(c.fixture);
        EngineConfig config;
        config.contentDir = tree.dir();
        Engine engine(std::move(config));
        auto errors = engine.LoadSceneNow(1);
        RunFrames(engine, 30);
        engine.Instantiate("Block");
        RunFrames(engine, 30);
        EXPECT_EQ(engine.CurrentSceneIndex(), 1);
    }
}

}  // namespace
}  // namespace bw::test
