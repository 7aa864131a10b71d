// The game ships its scenes in play order: the two menus, the seven levels,
// then the car. Until every level's scene is in the content the order cannot
// be final, and the check says which scenes it is waiting for instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kPlayOrder = {"main_menu", "ball_choice", "level1", "level2", "level3",
                                             "level4",    "level5",      "level6", "level7", "car"};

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

TEST(BuildList, IsThePlayOrderOnceEveryLevelExists) {
    std::vector<std::string> missing;
    for (auto& name : kPlayOrder)
        if (!fs::exists(fs::path(BW_CONTENT_OUT) / "scenes" / (name + ".json"))) missing.push_back(name);
    if (!missing.empty()) GTEST_SKIP() << "not every scene is made yet; waiting for: " << Joined(missing);

    EXPECT_EQ(Joined(ShippedList()), Joined(kPlayOrder));
    // The engine reads the same list: the menus at 0 and 1, the car last.
    EngineConfig config;
    config.contentDir = BW_CONTENT_OUT;
    Engine engine(std::move(config));
    EXPECT_EQ(Joined(engine.buildList()), Joined(kPlayOrder));
}

// Whatever its state, the list only names scenes that exist, each once, menus first.
TEST(BuildList, NamesEachSceneOnceMenusFirst) {
    auto list = ShippedList();
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0], "main_menu");
    EXPECT_EQ(list[1], "ball_choice");
    std::set<std::string> seen;
    for (auto& name : list) {
        EXPECT_TRUE(seen.insert(name).second) << name << " is in the list twice";
        EXPECT_TRUE(fs::exists(fs::path(BW_CONTENT_OUT) / "scenes" / (name + ".json"))) << name << " has no scene";
    }
    // Every level in the list keeps its place relative to the others.
    size_t last = 0;
    for (auto& name : list) {
        auto it = std::find(kPlayOrder.begin(), kPlayOrder.end(), name);
        if (it == kPlayOrder.end()) continue;
        size_t at = static_cast<size_t>(it - kPlayOrder.begin());
        EXPECT_GE(at, last) << name << " comes before a scene that plays earlier";
        last = at;
    }
}

}  // namespace
}  // namespace bw
