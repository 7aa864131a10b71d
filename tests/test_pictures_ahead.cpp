// Pictures made ready before a scene change: which scenes can follow which,
// what each scene may show (read from its files, not built), and the colour
// bleed every decoded picture gets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine_test_util.h"
#include "platform/render/picture_plan.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

TEST(PicturesAhead, ScenesThatCanFollow) {
    struct Case {
        int current, count;
        std::vector<int> following;
    } cases[] = {
        {0, 10, {1}},        // the menu's Play
        {1, 10, {2, 0}},     // the ball choice: into the first level, or home
        {2, 10, {3, 1, 0}},  // a level: Next, a retry, home
        {9, 10, {0, 1}},     // after the last level comes the menu
        {0, 1, {}},
        {0, 0, {}},
        {-1, 3, {0, 1}},     // before any scene
    };
    for (const Case& c : cases)
        EXPECT_EQ(FollowingScenes(c.current, c.count), c.following) << c.current << " of " << c.count;
}

std::string Name(const std::string& path) { return fs::path(path).stem().string(); }

bool HasPicture(const std::vector<std::string>& paths, const std::string& name) {
    return std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return Name(p) == name; });
}

class GamePictures : public ::testing::Test {
protected:
    Engine engine{[] {
        EngineConfig c;
        c.contentDir = BW_CONTENT_OUT;
        return c;
    }()};
    PicturePlan plan;
    int Index(const std::string& scene) {
        auto& list = engine.buildList();
        return static_cast<int>(std::find(list.begin(), list.end(), scene) - list.begin());
    }
};

TEST_F(GamePictures, ASceneReachesPicturesThroughItsTemplatesAnimationsAndFields) {
    const auto& level1 = plan.ScenePictures(engine, Index("level1"));
    EXPECT_TRUE(HasPicture(level1, "l1_flame_a"));  // a sprite renderer's
    EXPECT_TRUE(HasPicture(level1, "l1_flame_b"));  // only its animation's
    EXPECT_TRUE(HasPicture(level1, "bg_level"));    // the stage template's
    EXPECT_TRUE(HasPicture(plan.ScenePictures(engine, Index("level2")), "tray_frosting"));  // a behaviour's field
    const auto& menu = plan.ScenePictures(engine, Index("main_menu"));
    EXPECT_TRUE(HasPicture(menu, "bg_menu"));
    EXPECT_FALSE(HasPicture(menu, "bg_level"));
    for (const auto* paths : {&level1, &menu}) {
        std::vector<std::string> sorted = *paths;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a picture listed twice";
        for (const std::string& p : sorted) EXPECT_TRUE(PictureArrived(p)) << p;
    }
    EXPECT_TRUE(plan.ScenePictures(engine, 99).empty());
    EXPECT_TRUE(plan.ScenePictures(engine, -1).empty());
}

TEST_F(GamePictures, WhileALevelPlaysItsOwnComeFirstThenWhatCanFollowNothingFarther) {
    const int level1 = Index("level1");
    std::vector<std::string> wanted = plan.Wanted(engine, level1);
    const auto& own = plan.ScenePictures(engine, level1);
    ASSERT_GE(wanted.size(), own.size());
    EXPECT_TRUE(std::equal(own.begin(), own.end(), wanted.begin()));
    for (const char* name : {"freezer_body",  // the next level
                             "bg_menu",       // home
                             "hand",          // a template the code makes
                             "ad_full_1", "btn_close", "level_badge_2"})  // named by the game's code
        EXPECT_TRUE(HasPicture(wanted, name)) << name;
    EXPECT_FALSE(HasPicture(wanted, "l3_tray")) << "two levels on";
}

// A scene whose template names itself and an animation, which names a picture
// that is not there and one that is.
TEST(PicturesAhead, LoopsAndMissingPicturesInContentAreHarmless) {
    fs::path dir = fs::temp_directory_path() / ("bw_pictures_ahead_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(test::Fixture("basic"), dir, fs::copy_options::recursive);
    std::ofstream(dir / "build.json") << R"({"scenes": ["loop"]})";
    std::ofstream(dir / "scenes" / "loop.json") << R"({"objects": [{"template": "Again"}]})";
    std::ofstream(dir / "templates" / "Again.json")
        << R"({"name": "Again", "components": [{"type": "Spawner", "what": "Again", "anim": "blink"}]})";
    fs::create_directories(dir / "animations");
    std::ofstream(dir / "animations" / "blink.json") << R"({"keys": ["blue", "gone", "../sprites/red"]})";
    {
        EngineConfig c;
        c.contentDir = dir.string();
        Engine engine(std::move(c));
        PicturePlan plan;
        std::vector<std::string> names;
        for (const std::string& p : plan.ScenePictures(engine, 0)) names.push_back(Name(p));
        EXPECT_EQ(names, std::vector<std::string>{"blue"});
    }
    EXPECT_FALSE(PictureArrived((dir / "sprites" / "gone.png").string()));
    fs::remove_all(dir);
}

// Pictures as RGBA rows; '#' a visible pixel (its colour given), '.' a clear one.
struct Picture {
    int w, h, pitch;
    std::vector<std::uint8_t> px;
    Picture(int width, int height, int padding = 0) : w(width), h(height), pitch(width * 4 + padding) {
        px.assign(static_cast<size_t>(pitch) * static_cast<size_t>(h), 7);  // clear, with a colour of its own
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) At(x, y)[3] = 0;
    }
    std::uint8_t* At(int x, int y) { return px.data() + y * pitch + x * 4; }
    void Put(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        std::uint8_t* p = At(x, y);
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
    std::vector<int> Rgb(int x, int y) { return {At(x, y)[0], At(x, y)[1], At(x, y)[2]}; }
};

TEST(PicturesAhead, BleedFillsClearPixelsTwoDeepFromVisibleNeighbours) {
    Picture p(7, 7);
    p.Put(3, 3, 200, 100, 50, 1);  // barely visible still counts
    BleedEdges(p.px.data(), p.w, p.h, p.pitch);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            int ring = std::max(std::abs(x - 3), std::abs(y - 3));
            std::vector<int> want = ring <= 2 ? std::vector<int>{200, 100, 50} : std::vector<int>{7, 7, 7};
            EXPECT_EQ(p.Rgb(x, y), want) << x << "," << y;
            EXPECT_EQ(p.At(x, y)[3], x == 3 && y == 3 ? 1 : 0) << "alpha stays";
        }
}

TEST(PicturesAhead, BleedAveragesOnlyTheRingBefore) {
    // One row: visible, visible, clear, clear, clear. The first clear pixel
    // takes its one visible neighbour; the second, only the first ring's.
    Picture p(5, 1);
    p.Put(0, 0, 0, 0, 0);
    p.Put(1, 0, 100, 200, 40);
    BleedEdges(p.px.data(), p.w, p.h, p.pitch);
    EXPECT_EQ(p.Rgb(2, 0), (std::vector<int>{100, 200, 40}));
    EXPECT_EQ(p.Rgb(3, 0), (std::vector<int>{100, 200, 40}));
    EXPECT_EQ(p.Rgb(4, 0), (std::vector<int>{7, 7, 7}));

    // Two visible neighbours of different colours: their average, rounded down.
    Picture q(3, 2);
    q.Put(0, 0, 10, 20, 30);
    q.Put(2, 0, 21, 40, 60);
    q.Put(0, 1, 10, 20, 30);
    q.Put(1, 1, 10, 20, 30);
    q.Put(2, 1, 21, 40, 60);
    BleedEdges(q.px.data(), q.w, q.h, q.pitch);
    EXPECT_EQ(q.Rgb(1, 0), (std::vector<int>{(10 * 3 + 21 * 2) / 5, (20 * 3 + 40 * 2) / 5, (30 * 3 + 60 * 2) / 5}));
}

TEST(PicturesAhead, BleedLeavesSolidAndEmptyPicturesAndRowPaddingAlone) {
    Picture solid(4, 3, 8), empty(4, 3, 8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) solid.Put(x, y, static_cast<std::uint8_t>(x * 50), 9, 9);
    Picture edge(4, 3, 8);  // a corner pixel: its rows' padding must stay as it was
    edge.Put(3, 2, 90, 90, 90);
    for (Picture* p : {&solid, &empty, &edge}) {
        std::vector<std::uint8_t> before = p->px;
        BleedEdges(p->px.data(), p->w, p->h, p->pitch);
        for (int y = 0; y < p->h; ++y)
            for (int i = p->w * 4; i < p->pitch; ++i)
                EXPECT_EQ(p->px[static_cast<size_t>(y * p->pitch + i)], 7) << "padding of row " << y;
        if (p != &edge) {
            EXPECT_EQ(p->px, before);
        }
    }
    EXPECT_EQ(edge.Rgb(0, 0), (std::vector<int>{7, 7, 7}));
    EXPECT_EQ(edge.Rgb(1, 0), (std::vector<int>{90, 90, 90}));  // two away, diagonally
    EXPECT_EQ(edge.Rgb(2, 1), (std::vector<int>{90, 90, 90}));
    BleedEdges(nullptr, 0, 0, 0);  // nothing to do
}

}  // namespace
}  // namespace bw
