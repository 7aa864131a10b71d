// The wall between the game and its libraries: nothing under src/frame,
// src/ads, src/behaviours or src/levels reaches an SDL or Box2D header, by its
// own include or through any header it includes (followed all the way down).
// The scanner is shown to catch a planted include in a fixture tree first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace bw::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceRoot = fs::path(BW_TEST_FIXTURES).parent_path().parent_path() / "src";
const fs::path kWallFixture = fs::path(BW_TEST_FIXTURES) / "wall" / "src";
const std::vector<std::string> kGameFolders = {"frame", "ads", "behaviours", "levels"};

bool IsLibraryHeader(const std::string& include) {
    std::string base = fs::path(include).filename().string();
    return base.rfind("SDL", 0) == 0 || include.rfind("SDL2/", 0) == 0 || include.rfind("box2d/", 0) == 0 ||
           include.rfind("Box2D/", 0) == 0;
}

bool IsJsonHeader(const std::string& include) { return include.rfind("nlohmann/", 0) == 0; }

struct Include {
    std::string text;  // as written between the quotes or brackets
    bool quoted;
};

std::vector<Include> IncludesOf(const fs::path& file) {
    static const std::regex line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    std::ifstream in(file);
    std::string text;
    std::smatch m;
    while (std::getline(in, text))
        if (std::regex_search(text, m, line)) out.push_back({m[2].str(), m[1].str() == "\""});
    return out;
}

// Where the build finds an include of ours: beside the including file, then
// from the source root. Empty for a system or library header.
fs::path Resolve(const fs::path& root, const fs::path& from, const Include& inc) {
    if (inc.quoted)
        if (fs::path p = from.parent_path() / inc.text; fs::exists(p)) return fs::canonical(p);
    if (fs::path p = root / inc.text; fs::exists(p)) return fs::canonical(p);
    return {};
}

// Every forbidden header reached from `file`, each with the chain of includes
// that leads to it: "levels/A.cpp -> platform/b.h -> <SDL.h>".
std::vector<std::string> Breaches(const fs::path& root, const fs::path& file,
                                  const std::function<bool(const std::string&)>& forbidden) {
    std::vector<std::string> found;
    std::set<fs::path> seen;
    std::function<void(const fs::path&, const std::string&)> visit = [&](const fs::path& f,
                                                                         const std::string& chain) {
        if (!seen.insert(f).second) return;
        for (const Include& inc : IncludesOf(f)) {
            if (forbidden(inc.text)) {
                found.push_back(chain + " -> <" + inc.text + ">");
                continue;
            }
            fs::path next = Resolve(root, f, inc);
            if (!next.empty()) visit(next, chain + " -> " + fs::relative(next, root).string());
        }
    };
    fs::path start = fs::canonical(file);
    visit(start, fs::relative(start, root).string());
    return found;
}

std::vector<std::string> WallBreaches(const fs::path& root) {
    std::vector<std::string> out;
    for (const std::string& folder : kGameFolders) {
        if (!fs::exists(root / folder)) continue;
        std::vector<fs::path> files;
        for (auto& e : fs::recursive_directory_iterator(root / folder))
            if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
                files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files)
            for (std::string& b : Breaches(root, f, IsLibraryHeader)) out.push_back(std::move(b));
    }
    return out;
}

TEST(Wall, TheScannerCatchesPlantedIncludesDirectAndThroughPlatformHeaders) {
    std::vector<std::string> expected = {
        "behaviours/Direct.cpp -> <box2d/box2d.h>",
        "levels/Planted.cpp -> platform/window_bits.h -> platform/inner_bits.h -> <SDL.h>",
    };
    EXPECT_EQ(WallBreaches(fs::canonical(kWallFixture)), expected);
}

TEST(Wall, NoGameFileReachesSdlOrBox2d) {
    ASSERT_TRUE(fs::exists(kSourceRoot / "platform" / "engine.h")) << kSourceRoot;
    std::vector<std::string> breaches = WallBreaches(fs::canonical(kSourceRoot));
    std::string all;
    for (auto& b : breaches) all += "\n  " + b;
    EXPECT_TRUE(breaches.empty()) << "behind the wall, yet included:" << all;
}

TEST(Wall, TheContentCheckHeaderPullsInNoJsonLibrary) {
    fs::path root = fs::canonical(kSourceRoot);
    std::vector<std::string> breaches = Breaches(root, root / "platform" / "core" / "content_check.h", IsJsonHeader);
    EXPECT_TRUE(breaches.empty()) << breaches.front();
    EXPECT_FALSE(Breaches(root, root / "platform" / "content" / "content.h", IsJsonHeader).empty())
        << "the scanner sees the JSON library where it is";
}

}  // namespace
}  // namespace bw::test
