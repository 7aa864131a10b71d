// The content check resolves the names the demo scripts and the autoplay's own
// taps use against the scenes they run in: a mistake there is one line naming
// the file and its line, found by --check, not when the autoplay gets there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/app.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

// A scratch copy of the built content with one file's text changed (FROM to TO,
// or TO appended when FROM is empty; a null TO removes the file); the check's lines.
std::vector<std::string> CheckChanged(const std::string& file, const std::string& from, const char* to,
                                      std::string& dirOut) {
    fs::path dir = fs::temp_directory_path() / ("bw_script_check_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(BW_CONTENT_OUT, dir, fs::copy_options::recursive);
    dirOut = dir.string();
    fs::path path = dir / file;
    if (!to) {
        fs::remove(path);
    } else {
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        if (from.empty()) {
            text += to;
        } else {
            size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) text.replace(at, from.size(), to);
        }
        std::ofstream(path) << text;
    }
    auto lines = CheckContentTree(dir.string());
    fs::remove_all(dir);
    return lines;
}

TEST(ScriptCheck, TheShippedScriptsNameObjectsTheirScenesHave) {
    EXPECT_TRUE(CheckContentTree(BW_CONTENT_OUT).empty());
}

TEST(ScriptCheck, AWrongNameIsOneLineNamingTheFileAndLine) {
    const struct {
        const char* file;
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"demo/level2.txt", "drag tray Freezer", "drag trey Freezer",
         "demo/level2.txt line 4: no object named 'trey' in scene level2 or in a template it can make"},
        {"demo/level2.txt", "drag tray Freezer", "drag tray Freezr",
         "demo/level2.txt line 4: no object named 'Freezr' in scene level2"},
        {"demo/level2.txt", "", "tap Panel\n",
         "demo/level2.txt line 10: 'Panel': no object of that name in scene level2 has a collider to aim at"},
        {"demo/level2.txt", "", "click Freezer\n",
         "demo/level2.txt line 10: click 'Freezer': no object of that name in scene level2 has a UiButton"},
        {"demo/level3.txt", "", "bogus 1\n", "demo/level3.txt line 8: unknown command 'bogus'"},
        {"demo/level4.txt", "", nullptr, "demo/level4.txt: missing: the autoplay plays level 4 (level4) by its demo"},
        {"scenes/main_menu.json", "\"name\": \"PlayButton\"", "\"name\": \"PlayButon\"",
         "scenes/main_menu.json: the autoplay's \"click PlayButton\": no object named 'PlayButton' in scene main_menu"},
        {"scenes/ball_choice.json", "\"name\": \"BallG\"", "\"name\": \"BallGreen\"",
         "scenes/ball_choice.json: the autoplay's \"click BallG\": no object named 'BallG'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + (c.to ? c.to : "removed"));
        std::string dir;
        auto lines = CheckChanged(c.file, c.from, c.to, dir);
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0] + "\n" + lines.back());
        EXPECT_EQ(lines[0].rfind(dir + "/", 0), 0u) << "names the file in its tree: " << lines[0];
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
    }
}

}  // namespace
}  // namespace bw
