// What the asset store answers about the files of a content tree, asked again
// and again while a scene plans its pictures: a file on its way is found once
// it arrives, however often it was asked after before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine_test_util.h"
#include "platform/core/assets.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

TEST(AssetLookup, AFileOnItsWayIsFoundOnceItArrivesAndOthersKeepTheirAnswer) {
    fs::path dir = fs::temp_directory_path() / ("bw_lookup_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(Fixture("basic"), dir, fs::copy_options::recursive);
    fs::path away = dir.string() + ".away";
    fs::create_directories(away);
    fs::rename(dir / "sprites/blue.png", away / "blue.png");
    std::ofstream(dir / "later.json") << R"({"files": {"sprites/blue.png": {"width": 16, "height": 16}}})";

    Assets assets(dir.string());
    ASSERT_EQ(assets.FilesOnTheirWay(), 1u);  // reads later.json
    struct Case {
        const char* path;
        bool before, after;
    } cases[] = {
        {"sprites/blue.png", false, true},  // on its way, then here
        {"sprites/red.png", true, true},    // here all along
        {"sprites/none.png", false, false}, // never part of the tree
        {"templates/none.json", false, false},
    };
    for (int ask = 0; ask < 3; ++ask)
        for (const Case& c : cases) EXPECT_EQ(assets.Exists(c.path), c.before) << c.path;
    fs::rename(away / "blue.png", dir / "sprites/blue.png");
    for (const Case& c : cases) EXPECT_EQ(assets.Exists(c.path), c.after) << c.path;
    EXPECT_EQ(assets.FilesOnTheirWay(), 0u);
    fs::remove_all(dir);
    fs::remove_all(away);
}

}  // namespace
}  // namespace bw::test
