// Colour families in the browser download: a member arrives as its palette
// only and is put together from its family's picture, to the same file and
// the same pixels as the build drew; a broken part is named, not a crash; the
// asset store puts the members together once the rest of the content is in.
//
// The last test splits the game's own content as the browser build does.
//
// tests/fixtures/family: a handle dot in red (the family's picture) and in
// green drawn with the red one's indices (green_dot.png), and the green one's
// palette as the browser gets it (green_dot.pal: its PLTE and tRNS chunks).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine_test_util.h"
#include "platform/core/assets.h"
#include "platform/core/png_compose.h"
#include "platform/sdl/window.h"
#include "run_game.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FamilyFile(const char* name) { return Fixture("family") + "/" + name; }

// A chunk as it stands in a PNG file, with its CRC.
std::string Chunk(const std::string& type, const std::string& body) {
    auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    return be32(static_cast<std::uint32_t>(body.size())) + type + body +
           be32(static_cast<std::uint32_t>(PngCrc(type + body)));
}

TEST(PngCompose, AMemberIsPutTogetherToTheFileAndPixelsTheBuildDrew) {
    const std::string base = Bytes(FamilyFile("red_dot.png")), palette = Bytes(FamilyFile("green_dot.pal"));
    const std::string green = Bytes(FamilyFile("green_dot.png"));
    ASSERT_FALSE(base.empty());
    ASSERT_LT(palette.size(), green.size() / 2);  // what the download saves
    std::string why;
    const std::string made = ComposePng(base, palette, why);
    EXPECT_EQ(why, "");
    EXPECT_EQ(made, green);  // byte for byte

    // Decoded, it is the green dot's pixels, not the red one's.
    const std::string out = (fs::temp_directory_path() / ("bw_compose_" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(ComposePngFile(FamilyFile("red_dot.png"), FamilyFile("green_dot.pal"), out, why)) << why;
    EXPECT_FALSE(fs::exists(out + ".part"));
    int w = 0, h = 0, gw = 0, gh = 0, rw = 0, rh = 0;
    std::vector<std::uint8_t> pixels, greenPixels, redPixels;
    ASSERT_TRUE(ReadPictureRgba(out, w, h, pixels));
    ASSERT_TRUE(ReadPictureRgba(FamilyFile("green_dot.png"), gw, gh, greenPixels));
    ASSERT_TRUE(ReadPictureRgba(FamilyFile("red_dot.png"), rw, rh, redPixels));
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(pixels, greenPixels);
    EXPECT_NE(pixels, redPixels);
    fs::remove(out);
}

TEST(PngCompose, ABrokenPartIsNamedAndNothingIsMade) {
    const std::string base = Bytes(FamilyFile("red_dot.png")), palette = Bytes(FamilyFile("green_dot.pal"));
    const std::string plte = palette.substr(0, palette.find("tRNS") - 4);  // the PLTE chunk alone
    std::string badCrc = palette;
    badCrc[10] = static_cast<char>(badCrc[10] ^ 1);  // a colour of the first entry, its CRC left as it was
    const std::string oneEntryShort = Chunk("PLTE", plte.substr(8, plte.size() - 15));
    struct Case {
        std::string base, palette;
        const char* message;
    } cases[] = {
        {"GIF89a", palette, "not a PNG"},
        {base.substr(0, base.size() - 5), palette, "cut short"},
        {Bytes(Fixture("basic") + "/sprites/blue.png"), palette, "not a palette PNG"},
        {base, badCrc, "CRC of its PLTE chunk"},
        {base, oneEntryShort, "entries where the family's picture has"},
        {base, Chunk("IDAT", "x"), "not a PLTE chunk"},
        {base, palette.substr(palette.find("tRNS") - 4) + plte, "not a PLTE chunk"},
        {base, plte + Chunk("tRNS", std::string(300, '\xff')), "tRNS chunk is longer"},
        {base, "", "not a PLTE chunk"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(ComposePng(c.base, c.palette, why), "") << c.message;
        EXPECT_NE(why.find(c.message), std::string::npos) << "wanted \"" << c.message << "\", got \"" << why << "\"";
    }
    // A palette without tRNS is a member with no see-through entries: fine.
    std::string why;
    EXPECT_NE(ComposePng(base, plte, why), "") << why;
}

// Content whose "red" and "green" dots are on their way, the green one as its
// palette to be put together from the red one.
class FamilyOnItsWay {
public:
    explicit FamilyOnItsWay(const std::string& composed = R"({"sprites/green_dot.png":
        {"from": "sprites/red_dot.png", "palette": "sprites/green_dot.pal"}})") {
        dir_ = fs::temp_directory_path() / ("bw_family_" + std::to_string(++counter_) + "_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sprites");
        std::ofstream(dir_ / "later.json")
            << R"({"files": {"sprites/red_dot.png": {"width": 20, "height": 20},
                             "sprites/green_dot.png": {"width": 20, "height": 20}}, "composed": )"
            << composed << "}";
    }
    ~FamilyOnItsWay() { fs::remove_all(dir_); }
    FamilyOnItsWay(const FamilyOnItsWay&) = delete;
    FamilyOnItsWay& operator=(const FamilyOnItsWay&) = delete;

    std::string dir() const { return dir_.string(); }
    void Arrive(const char* fixture, const std::string& as = "") {
        fs::copy_file(FamilyFile(fixture), dir_ / "sprites" / (as.empty() ? fixture : as));
    }

private:
    fs::path dir_;
    static inline int counter_ = 0;
};

TEST(PngCompose, TheAssetStorePutsAMemberTogetherOnceItsPartsAreIn) {
    FamilyOnItsWay tree;
    Assets assets(tree.dir());
    EXPECT_TRUE(assets.laterErrors().empty());
    const SpriteAsset* green = assets.FindSprite("green_dot");
    ASSERT_NE(green, nullptr);  // known by later.json before it is here
    EXPECT_EQ(green->width, 20);
    EXPECT_EQ(assets.FilesOnTheirWay(), 2u);

    tree.Arrive("green_dot.pal");  // the palette without its family's picture: still waiting
    EXPECT_EQ(assets.FilesOnTheirWay(), 2u);
    EXPECT_FALSE(assets.Exists("sprites/green_dot.png"));

    tree.Arrive("red_dot.png");
    EXPECT_EQ(assets.FilesOnTheirWay(), 0u);
    EXPECT_TRUE(assets.Exists("sprites/green_dot.png"));
    EXPECT_EQ(Bytes(green->path), Bytes(FamilyFile("green_dot.png")));
}

TEST(PngCompose, ABrokenMemberIsReportedAndTheGameGoesOnWithoutIt) {
    FamilyOnItsWay tree;
    Assets assets(tree.dir());
    tree.Arrive("red_dot.png");
    tree.Arrive("red_dot.png", "green_dot.pal");  // not a palette
    EXPECT_EQ(assets.FilesOnTheirWay(), 0u);  // nothing waits for it for ever
    EXPECT_FALSE(fs::exists(tree.dir() + "/sprites/green_dot.png"));
}

TEST(PngCompose, ABrokenComposedEntryIsNamedInTheContentCheck) {
    struct Case {
        const char* composed;
        const char* object;
        const char* message;
    } cases[] = {
        {"[]", "composed", "not an object of pictures by path"},
        {R"({"sprites/blue.png": {"from": "sprites/red_dot.png", "palette": "sprites/blue.pal"}})",
         "composed/sprites/blue.png", "must be on its way"},
        {R"({"sprites/green_dot.png": {"palette": "sprites/green_dot.pal"}})", "composed/sprites/green_dot.png",
         "needs \"from\""},
        {R"({"sprites/green_dot.png": {"from": "../red_dot.png", "palette": "sprites/green_dot.pal"}})",
         "composed/sprites/green_dot.png", "paths inside the content"},
    };
    for (const Case& c : cases) {
        FamilyOnItsWay tree(c.composed);
        Assets assets(tree.dir());
        bool named = false;
        for (const ContentError& e : assets.laterErrors())
            named = named || (e.file == tree.dir() + "/later.json" && e.object == c.object &&
                              e.message.find(c.message) != std::string::npos);
        EXPECT_TRUE(named) << c.composed << ": "
                           << (assets.laterErrors().empty() ? "no errors" : assets.laterErrors()[0].Text());
    }
}

TEST(PngCompose, TheGamesOwnFamiliesComeBackAsDrawnFromTheBrowsersSplit) {
    const fs::path out = fs::temp_directory_path() / ("bw_split_" + std::to_string(getpid()));
    fs::remove_all(out);
    const std::string tools = std::string(BW_TEST_FIXTURES) + "/../../tools/";
    GameOutput r = RunCommand("python3 " + tools + "web_split.py " + BW_CONTENT_OUT + " " + out.string() + " 2>&1");
    ASSERT_EQ(r.code, 0) << r.out;
    auto later = nlohmann::json::parse(Bytes((out / "menu" / "later.json").string()), nullptr, false);
    ASSERT_TRUE(later.is_object() && later.contains("composed") && later["composed"].is_object());
    const auto& composed = later["composed"];
    EXPECT_GE(composed.size(), 15u);  // the level 4 pieces alone are 10 of them
    // The parts after the menu's share, in the order the page fetches them.
    const char* parts[] = {"choice", "first", "more", "rest"};
    auto partOf = [&](const std::string& path) -> std::string {
        for (const char* p : parts)
            if (fs::exists(out / p / path)) return p;
        return "";
    };
    size_t whole = 0, shipped = 0;
    for (auto& [path, from] : composed.items()) {
        EXPECT_EQ(partOf(path), "") << path << " is shipped whole";
        EXPECT_TRUE(later["files"].contains(path)) << path << " is not among the files on their way";
        whole += fs::file_size(fs::path(BW_CONTENT_OUT) / path);
        const std::string palette = from["palette"].get<std::string>(), part = partOf(palette);
        ASSERT_NE(part, "") << palette << " is in no part";
        shipped += fs::file_size(out / part / palette);
        // Its family's picture comes in the same part or an earlier one.
        const std::string base = partOf(from["from"].get<std::string>());
        auto order = [&](const std::string& p) { return std::find(std::begin(parts), std::end(parts), p) - std::begin(parts); };
        EXPECT_TRUE(base != "" && order(base) <= order(part)) << path << ": its family's picture comes in " << base << ", it in " << part;
    }
    EXPECT_LT(shipped * 5, whole);

    // The parts arrive in turn: the ball choice goes with the first, the first
    // level with the second (not waiting for the third, the pictures the game's
    // code names), while later levels wait for the last.
    auto arrive = [&](const char* part) {
        fs::copy(out / part, out / "menu", fs::copy_options::recursive | fs::copy_options::skip_existing);
    };
    Assets assets((out / "menu").string());
    EXPECT_TRUE(assets.laterErrors().empty());
    EXPECT_FALSE(assets.SceneArrived("ball_choice"));
    arrive("choice");
    EXPECT_TRUE(assets.SceneArrived("ball_choice"));
    EXPECT_FALSE(assets.SceneArrived("level1"));
    arrive("first");
    EXPECT_TRUE(assets.SceneArrived("level1"));
    EXPECT_FALSE(assets.SceneArrived("level2"));
    EXPECT_FALSE(assets.SceneArrived("car"));
    EXPECT_GT(assets.FilesOnTheirWay(), 0u);
    arrive("more");
    EXPECT_FALSE(assets.SceneArrived("level2"));
    // The rest arrives: every member is put together, byte for byte as drawn.
    arrive("rest");
    EXPECT_TRUE(assets.SceneArrived("car"));
    EXPECT_EQ(assets.FilesOnTheirWay(), 0u);
    for (auto& [path, from] : composed.items())
        EXPECT_EQ(Bytes((out / "menu" / path).string()), Bytes(std::string(BW_CONTENT_OUT) + "/" + path)) << path;
    fs::remove_all(out);
}

}  // namespace
}  // namespace bw::test
