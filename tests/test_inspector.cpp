// The inspector overlay: off by default, and where it is on, a collider's
// outline lies where the dump says the collider is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine_test_util.h"
#include "level_session.h"
#include "platform/render/inspector.h"
#include "platform/sdl/window.h"

namespace bw::test {
namespace {

struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    Color At(Vec2 s) const {
        const int x = std::clamp(static_cast<int>(s.x), 0, w - 1), y = std::clamp(static_cast<int>(s.y), 0, h - 1);
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, 1};
    }
};

bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.1f && std::fabs(a.g - b.g) < 0.1f && std::fabs(a.b - b.b) < 0.1f;
}

// A dark scene: a solid box and a trigger circle, nothing drawn but the overlay.
struct InspectedScene {
    Engine engine{FixtureConfig()};
    InspectedScene() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        GameObject* camera = engine.CreateObject("Main Camera");
        camera->localPosition = {0, 0, -10};
        camera->Add<Camera>()->background = {0, 0, 0, 1};
        GameObject* box = engine.CreateObject("Crate");
        box->localPosition = {2, -1, 0};
        box->Add<BoxCollider>()->size = {2, 1};
        GameObject* zone = engine.CreateObject("Goal");
        zone->localPosition = {-3, 1.5f, 0};
        auto* circle = zone->Add<CircleCollider>();
        circle->radius = 1;
        circle->trigger = true;
    }
    // Runs `script` with a shot at its end; the dump lines it printed.
    std::vector<nlohmann::json> Run(const std::string& script, const std::string& shot, Shot& picture) {
        ScriptPlayer player;
        player.shot = [this](const std::string& path, std::string& why) { return WriteScreenshot(engine, path, why); };
        std::string error;
        EXPECT_TRUE(player.LoadText(script + "shot " + shot + "\n", error)) << error;
        std::ostringstream out, err;
        EXPECT_EQ(RunScriptHeadless(engine, player, out, err), 0) << err.str();
        EXPECT_TRUE(ReadPictureRgba(shot, picture.w, picture.h, picture.rgba));
        std::vector<nlohmann::json> dumps;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) dumps.push_back(nlohmann::json::parse(line));
        return dumps;
    }
};

Vec2 Where(const nlohmann::json& dump, const std::string& name) {
    for (const auto& o : dump["objects"])
        if (o["name"].get<std::string>() == name) return {o["x"].get<float>(), o["y"].get<float>()};
    ADD_FAILURE() << "no " << name << " in the dump";
    return {};
}

TEST(Inspector, OutlinesLieWhereTheDumpSaysTheCollidersAre) {
    InspectedScene scene;
    Shot shot;
    auto dumps = scene.Run("frames 2\noverlay on\nframes 1\ndump\n", ::testing::TempDir() + "inspector_on.png", shot);
    ASSERT_EQ(dumps.size(), 1u);
    const Camera& cam = *scene.engine.mainCamera();
    auto screen = [&](Vec2 w) { return cam.WorldToScreenPoint({w.x, w.y, 0}).xy(); };

    const Vec2 crate = Where(dumps[0], "Crate");  // a 2 x 1 box around it
    struct Case { const char* edge; Vec2 at; };
    for (const Case& c : {Case{"left", crate + Vec2{-1, 0}}, Case{"right", crate + Vec2{1, 0}},
                          Case{"top", crate + Vec2{0, 0.5f}}, Case{"bottom", crate + Vec2{0, -0.5f}}}) {
        // The outline is two pixels wide: one of the pixels at the edge or beside it holds it.
        const Vec2 s = screen(c.at);
        bool found = false;
        for (float dx : {-1.0f, 0.0f, 1.0f})
            for (float dy : {-1.0f, 0.0f, 1.0f}) found = found || Near(shot.At(s + Vec2{dx, dy}), inspector::kSolid);
        EXPECT_TRUE(found) << "the crate's " << c.edge << " edge in the solids' colour";
    }
    EXPECT_TRUE(Near(shot.At(screen(crate)), {0, 0, 0, 1})) << "inside the outline, the scene";

    const Vec2 goal = Where(dumps[0], "Goal");  // a trigger of radius 1
    bool ring = false;
    for (float dx : {-1.0f, 0.0f, 1.0f}) ring = ring || Near(shot.At(screen(goal + Vec2{1, 0}) + Vec2{dx, 0}), inspector::kTrigger);
    EXPECT_TRUE(ring) << "the trigger's ring in the triggers' colour";
    EXPECT_TRUE(Near(shot.At(screen(goal)), {0, 0, 0, 1}));
}

TEST(Inspector, OffByDefaultAndOffAgainLeavesTheSceneAlone) {
    InspectedScene scene;
    EXPECT_FALSE(scene.engine.inspectorOn());
    Shot plain, off;
    scene.Run("frames 1\n", ::testing::TempDir() + "inspector_default.png", plain);
    EXPECT_TRUE(scene.engine.frameSplits().empty()) << "nothing measured while it is off";
    scene.Run("overlay on\nframes 3\noverlay off\nframes 1\n", ::testing::TempDir() + "inspector_off.png", off);
    EXPECT_TRUE(scene.engine.frameSplits().empty()) << "what it measured is let go";
    EXPECT_EQ(plain.rgba, off.rgba) << "a shot with the overlay off shows the scene alone";
}

TEST(Inspector, NamesTheObjectUnderThePointerAndKeepsTheTimeSplit) {
    InspectedScene scene;
    scene.engine.SetInspector(true);
    RunFrames(scene.engine, 5);
    ASSERT_EQ(scene.engine.frameSplits().size(), 5u);
    EXPECT_FLOAT_EQ(scene.engine.frameSplits().back().frame, kDt);
    const Vec2 at = scene.engine.mainCamera()->WorldToScreenPoint({2, -1, 0}).xy();
    scene.engine.input().QueuePointerMove(at);
    RunFrames(scene.engine, 1);
    InspectorPicture withName, without;
    BuildInspector(scene.engine, withName);
    scene.engine.input().QueuePointerMove({1, 1});
    RunFrames(scene.engine, 1);
    BuildInspector(scene.engine, without);
    // The name and the path are drawn as letters beside the pointer.
    size_t nearPointer = 0;
    for (const OverlayBox& b : withName.boxes) nearPointer += b.x > at.x && b.x < at.x + 200 && b.y > at.y ? 1 : 0;
    EXPECT_GT(nearPointer, 20u);
    EXPECT_GT(withName.boxes.size(), without.boxes.size());
    RunFrames(scene.engine, static_cast<int>(Engine::kSplitFrames));
    EXPECT_EQ(scene.engine.frameSplits().size(), Engine::kSplitFrames) << "the graph's frames, no more";
}

TEST(Inspector, TheScriptLineIsCheckedLikeTheOthers) {
    for (const char* bad : {"overlay", "overlay maybe", "overlay on now"}) {
        ScriptPlayer player;
        std::string error;
        EXPECT_FALSE(player.LoadText(std::string(bad) + "\n", error)) << bad;
        EXPECT_NE(error.find("usage: overlay on | overlay off"), std::string::npos) << error;
    }
}

// What the label names over a level's pieces: the collider a tap would reach
// (level 2's freezer trigger, a button), and where there is none, the picture
// drawn on top (the freezer's body round its small trigger, the wall).
TEST(Inspector, NamesTheColliderOrElseThePictureUnderThePointerInALevel) {
    LevelSession level;
    level.Arrive("level2");
    level.engine.SetInspector(true);
    level.Frames(5);
    struct Case { Vec2 world; const char* name; };
    const Case cases[] = {
        {{-2, -0.1f}, "Freezer"},          // its trigger
        {{-3.5f, 2}, "freeze button"},     // a solid collider
        {{-2, -2.2f}, "Freezer/Panel"},    // the machine's pictures, away from its small trigger
        {{0, 3.5f}, "Stage/Backdrop"},     // no collider: the picture drawn on top there
    };
    for (const Case& c : cases) {
        const Vec2 at = level.engine.mainCamera()->WorldToScreenPoint({c.world.x, c.world.y, 0}).xy();
        level.engine.input().QueuePointerMove(at);
        level.Frames(1);
        const GameObject* under = InspectedObject(level.engine);
        ASSERT_NE(under, nullptr) << c.name;
        EXPECT_EQ(under->Path(), c.name);
        InspectorPicture picture;
        BuildInspector(level.engine, picture);
        size_t nearPointer = 0;
        for (const OverlayBox& b : picture.boxes) nearPointer += b.x > at.x && b.x < at.x + 300 && b.y > at.y ? 1 : 0;
        EXPECT_GT(nearPointer, 20u) << c.name << ": its name is drawn beside the pointer";
    }
}

// A picture is found where it is drawn: scaled, flipped and turned (a 1 x 1
// unit square made 4 x 1, mirrored, and turned 45 degrees counter-clockwise
// on its centre, so that it runs from bottom left to top right).
TEST(Inspector, APictureIsFoundWhereItIsDrawn) {
    InspectedScene scene;
    GameObject* post = scene.engine.CreateObject("Post");
    post->localPosition = {5, 0, 0};
    post->localRotation = 45;
    post->localScale = {-4, 1};
    auto* r = post->Add<SpriteRenderer>();
    r->sprite.asset = scene.engine.assets().FindSprite("red");
    ASSERT_NE(r->sprite.asset, nullptr);
    RunFrames(scene.engine, 1);
    struct Case { Vec2 world; bool on; };
    const Case cases[] = {{{6.2f, 1.2f}, true}, {{3.8f, -1.2f}, true}, {{5.3f, 0}, true},
                          {{6.2f, -1.2f}, false}, {{3.8f, 1.2f}, false}, {{6.6f, 1.6f}, false}};
    for (const Case& c : cases) {
        scene.engine.input().QueuePointerMove(scene.engine.mainCamera()->WorldToScreenPoint({c.world.x, c.world.y, 0}).xy());
        RunFrames(scene.engine, 1);
        EXPECT_EQ(InspectedObject(scene.engine) == post, c.on) << c.world.x << ", " << c.world.y;
    }
}

}  // namespace
}  // namespace bw::test
