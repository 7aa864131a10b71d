// The build list (content/build.json) is the one place that says which scenes
// the game plays and in what order: the two menus, then the levels. These tests
// ask it, and never keep a copy of their own, so a level added to it needs no
// edit here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/LevelBadge.h"
#include "platform/engine.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> ShippedList() {
    std::ifstream in(fs::path(BW_CONTENT_OUT) / "build.json");
    return nlohmann::json::parse(in)["scenes"].get<std::vector<std::string>>();
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (auto& n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

// The engine plays the list as shipped, in its order.
TEST(BuildList, TheEngineReadsTheShippedList) {
    EngineConfig config;
    config.contentDir = BW_CONTENT_OUT;
    Engine engine(std::move(config));
    EXPECT_EQ(Joined(engine.buildList()), Joined(ShippedList()));
}

// The list only names scenes that exist, each once, the menus first and at
// least one level after them.
TEST(BuildList, NamesEachSceneOnceMenusFirst) {
    auto list = ShippedList();
    ASSERT_GE(list.size(), 3u) << "the two menus and a level at least";
    EXPECT_EQ(list.front(), "main_menu");
    EXPECT_EQ(list[1], "ball_choice");
    std::set<std::string> seen;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string& name = list[i];
        EXPECT_TRUE(seen.insert(name).second) << name << " is in the list twice";
        EXPECT_TRUE(fs::exists(fs::path(BW_CONTENT_OUT) / "scenes" / (name + ".json"))) << name << " has no scene";
        if (i >= 2) {
            EXPECT_TRUE(fs::exists(fs::path(BW_CONTENT_OUT) / "demo" / (name + ".txt")))
                << name << " has no demo script for the autoplay";
        }
    }
}

// Each level carries one number, its place among the levels: the badge shows
// it, a picture is made for each, and the last of them finishes the factory.
TEST(BuildList, EveryLevelHasItsBadgeByItsPlace) {
    auto list = ShippedList();
    const int levels = LevelBadge::LevelCount(static_cast<int>(list.size()));
    EXPECT_EQ(levels, static_cast<int>(list.size()) - 2);
    EXPECT_EQ(LevelBadge::LevelNumber(0), 0);
    EXPECT_EQ(LevelBadge::LevelNumber(1), 0);
    EXPECT_EQ(LevelBadge::LevelNumber(2), 1) << list[2] << " is the first level";
    EXPECT_EQ(LevelBadge::LevelNumber(static_cast<int>(list.size()) - 1), levels) << list.back() << " is the last";
    for (int n = 1; n <= levels; ++n)
        EXPECT_TRUE(fs::exists(fs::path(BW_CONTENT_OUT) / "sprites" / ("level_badge_" + std::to_string(n) + ".png")))
            << "level " << n << " (" << list[static_cast<size_t>(n) + 1] << ") has no badge";
    EXPECT_FALSE(fs::exists(fs::path(BW_CONTENT_OUT) / "sprites" / ("level_badge_" + std::to_string(levels + 1) + ".png")))
        << "a badge for a level the list does not have";
}

}  // namespace
}  // namespace bw
