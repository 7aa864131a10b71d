// The wall between the game and its libraries: nothing under src/frame,
// src/ads, src/behaviours or src/levels reaches an SDL or Box2D header, by its
// own include or through any header it includes (followed all the way down).
// The scanner is shown to catch a planted include in a fixture tree first.
//
// And the walls between the engine's layers (CMakeLists.txt, bw_layer), at
// link time as well as in includes: no layer's library needs a symbol that
// only a layer above it (or beside it) defines, and no file includes a header
// of a layer above its own. The link scanner is shown to catch a planted
// upward call first, in two small fixture layers built beside the engine's.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nm_words.h"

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

// ---- the layers' walls -------------------------------------------------------------

struct Layer {
    std::string name;
    fs::path library;
    std::vector<std::string> below;  // linked to directly
    std::vector<fs::path> sources;
};

// The table CMake writes (bw_write_layers): "name library below,below" then its sources.
std::vector<Layer> ReadLayers(const fs::path& table) {
    std::vector<Layer> out;
    std::ifstream in(table);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream words(line);
        if (line[0] == ' ') {
            std::string source;
            words >> source;
            if (!out.empty() && !source.empty()) out.back().sources.push_back(fs::weakly_canonical(source));
            continue;
        }
        Layer l;
        std::string below;
        words >> l.name >> l.library >> below;
        std::stringstream list(below == "-" ? "" : below);
        for (std::string b; std::getline(list, b, ',');) l.below.push_back(b);
        out.push_back(std::move(l));
    }
    return out;
}

std::string Demangled(const std::string& symbol) {
    int status = 0;
    char* text = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
    std::string out = status == 0 && text ? text : symbol;
    std::free(text);
    return out;
}

struct Symbols {
    std::set<std::string> defined;  // strongly: code and data the library owns
    std::set<std::string> needed;   // undefined in some member of the library
};

Symbols SymbolsOf(const fs::path& library) {
    Symbols out;
    for (const auto& w : NmWords("", library)) {
        if (w.size() == 2 && w[0] == "U") out.needed.insert(w[1]);
        else if (w.size() == 3 && w[1].size() == 1 && std::string("TDBRGS").find(w[1][0]) != std::string::npos)
            out.defined.insert(w[2]);
    }
    return out;
}

// Every layer with the layers it may reach: itself and everything below it.
std::map<std::string, std::set<std::string>> Reach(const std::vector<Layer>& layers) {
    std::map<std::string, std::vector<std::string>> below;
    for (const Layer& l : layers) below[l.name] = l.below;
    std::map<std::string, std::set<std::string>> out;
    for (const Layer& l : layers) {
        std::set<std::string>& r = out[l.name];
        std::vector<std::string> work{l.name};
        while (!work.empty()) {
            std::string n = work.back();
            work.pop_back();
            if (!r.insert(n).second) continue;
            for (const std::string& b : below[n]) work.push_back(b);
        }
    }
    return out;
}

// Each call a layer makes into a layer it may not reach: "low -> high: f()".
std::vector<std::string> LinkBreaches(const std::vector<Layer>& layers) {
    std::map<std::string, Symbols> symbols;
    std::map<std::string, std::string> owner;  // symbol -> the layer that defines it
    for (const Layer& l : layers) {
        symbols[l.name] = SymbolsOf(l.library);
        for (const std::string& s : symbols[l.name].defined) owner.emplace(s, l.name);
    }
    auto reach = Reach(layers);
    std::set<std::string> out;
    for (const Layer& l : layers)
        for (const std::string& s : symbols[l.name].needed) {
            auto it = owner.find(s);
            if (it != owner.end() && !reach[l.name].count(it->second))
                out.insert(l.name + " -> " + it->second + ": " + Demangled(s));
        }
    return {out.begin(), out.end()};
}

TEST(Wall, TheLinkScannerCatchesAnUpwardCallPlantedInAFixtureLayer) {
    std::vector<Layer> layers = ReadLayers(BW_WALL_LINK_TABLE);
    ASSERT_EQ(layers.size(), 2u) << BW_WALL_LINK_TABLE;
    ASSERT_FALSE(SymbolsOf(layers[0].library).defined.empty()) << "nm read nothing from " << layers[0].library;
    std::vector<std::string> expected = {"bw_wall_low -> bw_wall_high: bw::wall_fixture::UpperService()"};
    EXPECT_EQ(LinkBreaches(layers), expected) << "the call down (high to low) is no breach";
}

TEST(Wall, NoLayerCallsUpOrAcrossAtLinkTime) {
    std::vector<Layer> layers = ReadLayers(BW_LAYER_TABLE);
    ASSERT_GE(layers.size(), 5u) << BW_LAYER_TABLE;
    EXPECT_EQ(layers.front().name, "bw_core");
    EXPECT_TRUE(layers.front().below.empty()) << "core is the bottom layer";
    std::vector<std::string> breaches = LinkBreaches(layers);
    std::string all;
    for (auto& b : breaches) all += "\n  " + b;
    EXPECT_TRUE(breaches.empty()) << "calls a layer's library makes into a layer above or beside it:" << all;
}

// The layer of each file under `dir`: a source's is the library it is built
// into; a header's is its source's, else that of most sources beside it.
std::map<fs::path, std::string> LayerOfFiles(const std::vector<Layer>& layers, const fs::path& dir) {
    std::map<fs::path, std::string> of;
    for (const Layer& l : layers)
        for (const fs::path& s : l.sources)
            if (fs::exists(s)) of[fs::canonical(s)] = l.name;
    std::map<fs::path, std::map<std::string, int>> byFolder;
    for (auto& [file, layer] : of) ++byFolder[file.parent_path()][layer];
    for (auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        fs::path f = fs::canonical(e.path());
        if (of.count(f)) continue;
        fs::path source = fs::path(f).replace_extension(".cpp");
        if (of.count(source)) {
            of[f] = of[source];
            continue;
        }
        auto& votes = byFolder[f.parent_path()];
        auto most = std::max_element(votes.begin(), votes.end(),
                                     [](auto& x, auto& y) { return x.second < y.second; });
        if (most != votes.end()) of[f] = most->first;
    }
    return of;
}

// Each include under `dir` of a file in a layer its includer may not reach:
// "low.cpp (low) -> high.h (high)", paths from `root`, where includes are found.
std::vector<std::string> IncludeBreaches(const std::vector<Layer>& layers, const fs::path& root, const fs::path& dir) {
    auto of = LayerOfFiles(layers, dir);
    auto reach = Reach(layers);
    std::vector<std::string> out;
    for (auto& [file, layer] : of) {
        if (file.string().rfind(dir.string(), 0) != 0) continue;
        for (const Include& inc : IncludesOf(file)) {
            fs::path to = Resolve(root, file, inc);
            auto it = to.empty() ? of.end() : of.find(to);
            if (it != of.end() && !reach[layer].count(it->second))
                out.push_back(fs::relative(file, root).string() + " (" + layer + ") -> " +
                              fs::relative(to, root).string() + " (" + it->second + ")");
        }
    }
    return out;
}

TEST(Wall, TheLayerIncludeScannerCatchesAnIncludePlantedInAFixtureLayer) {
    fs::path dir = fs::canonical(fs::path(BW_TEST_FIXTURES) / "wall_link");
    std::vector<std::string> expected = {"low.cpp (bw_wall_low) -> high.h (bw_wall_high)"};
    EXPECT_EQ(IncludeBreaches(ReadLayers(BW_WALL_LINK_TABLE), dir, dir), expected)
        << "high.cpp's include of low.h is no breach";
}

TEST(Wall, NoPlatformFileIncludesALayerAboveItsOwn) {
    std::vector<Layer> layers = ReadLayers(BW_LAYER_TABLE);
    fs::path root = fs::canonical(kSourceRoot);
    std::vector<std::string> breaches = IncludeBreaches(layers, root, root / "platform");
    std::string all;
    for (auto& b : breaches) all += "\n  " + b;
    EXPECT_TRUE(breaches.empty()) << "includes that run up a layer:" << all;
    auto of = LayerOfFiles(layers, root / "platform");
    EXPECT_EQ(of[root / "platform" / "core" / "world.h"], "bw_core");
    EXPECT_EQ(of[root / "platform" / "render" / "ui_layout.h"], "bw_render");
    EXPECT_EQ(of[root / "platform" / "engine.h"], "bw_engine");
}

}  // namespace
}  // namespace bw::test
