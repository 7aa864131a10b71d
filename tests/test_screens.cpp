// Every scene of the build list, as a player sees it on the screens phones
// have: no bare strip at any edge from 4:3 to 21:9, and nothing the player
// must tap under the banner ad at any moment of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include <unistd.h>

#include "ads/AdsCotroller.h"
#include "app/app.h"
#include "app/autoplay.h"
#include "frame/GlobalValue.h"
#include "platform/ads/local_ads.h"
#include "platform/automation/dump.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/ui_layout.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/window.h"

namespace bw {
namespace {

struct Screen {
    int w, h;
    const char* label;
};
// 4:3 tablets, 16:9, 19.5:9 phones (the browser at 844x390) and 21:9.
const Screen kScreens[] = {{1024, 768, "4:3"}, {1280, 720, "16:9"}, {844, 390, "19.5:9"}, {1680, 720, "21:9"}};

// The game's own content on a screen of w by h pixels (the default screen without them).
EngineConfig GameConfig(int w = 0, int h = 0) {
    EngineConfig c;
    c.contentDir = BW_CONTENT_OUT;
    if (w > 0) {
        c.screenWidth = w;
        c.screenHeight = h;
    }
    return c;
}

std::vector<std::string> BuildList() {
    Engine e(GameConfig());
    return e.buildList();
}

struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    // A pixel's colour to a few levels per channel.
    std::uint32_t Key(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
    }
};

// The share of an edge strip (3% of the screen deep) covered by its most common
// colour: near 1 for a strip of bare background or a plain band, well below
// for art, which has outlines, gradients and shapes even where it is calm.
double Flatness(const Picture& p, const char* edge) {
    std::map<std::uint32_t, int> count;
    int depthX = std::max(4, p.w * 3 / 100), depthY = std::max(4, p.h * 3 / 100);
    int x0 = 0, x1 = p.w, y0 = 0, y1 = p.h;
    std::string e = edge;
    if (e == "left") x1 = depthX;
    if (e == "right") x0 = p.w - depthX;
    if (e == "top") y1 = depthY;
    if (e == "bottom") y0 = p.h - depthY;
    int all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) ++count[p.Key(x, y)];
    int most = 0;
    for (auto& [k, c] : count) most = std::max(most, c);
    return static_cast<double>(most) / all;
}

TEST(Screens, EveryEdgeShowsFinishedArtAtEveryAspect) {
    for (const std::string& scene : BuildList()) {
        for (const Screen& s : kScreens) {
            Engine engine(GameConfig(s.w, s.h));
            engine.SetAdClient(CreateLocalAdClient(engine.assets(), LocalAdOptions{}));
            std::string error;
            ASSERT_TRUE(StartGame(engine, scene, error)) << error;
            for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);
            // Named by process too: several builds' suites may run side by side.
            std::string path = ::testing::TempDir() + "bw_screen_" + std::to_string(getpid()) + "_" + scene + "_" +
                               std::to_string(s.w) + ".png";
            ASSERT_TRUE(WriteScreenshot(engine, path, error)) << error;
            Picture pic;
            ASSERT_TRUE(ReadPictureRgba(path, pic.w, pic.h, pic.rgba));
            std::remove(path.c_str());
            for (const char* edge : {"left", "right", "top", "bottom"})
                EXPECT_LT(Flatness(pic, edge), 0.97)
                    << scene << " at " << s.label << " (" << s.w << "x" << s.h << "): the " << edge
                    << " edge is one flat colour: bare background, or a plain band where the art should run on";
        }
    }
}

struct Box {
    Vec2 lo, hi;
    bool Meets(const Box& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
};

// Every scene of the build list, its banner shown, at each shape a player
// brings: no UI picture or button of the scene (shown now or later, like Next)
// meets the banner, read from the state dump as a script reads it.
TEST(Screens, NoUiRectangleMeetsTheBanner) {
    struct Shape {
        int w, h;
        float density;
        const char* label;
    };
    const Shape shapes[] = {{1024, 768, 1, "4:3 tablet"},  {1280, 720, 1, "16:9"},  {1560, 720, 1, "19.5:9"},
                            {1680, 720, 1, "21:9"},        {844, 390, 1, "phone page 844x390"},
                            {2532, 1170, 3, "phone 844x390 points at density 3"}};
    for (const std::string& scene : BuildList()) {
        for (const Shape& s : shapes) {
            Engine engine(GameConfig(s.w, s.h));
            engine.SetScreenDensity(s.density);
            LocalAdOptions ads;
            ads.loadDelay = 0;
            ads.density = [&engine] { return engine.screenDensity(); };
            ads.screenSize = [&engine] {
                return Vec2{static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())};
            };
            engine.SetAdClient(CreateLocalAdClient(engine.assets(), ads));
            GlobalValue::ResetToLaunch();
            std::string error;
            ASSERT_TRUE(StartGame(engine, scene, error)) << error;
            for (int i = 0; i < 45; ++i) engine.Frame(1.0f / 60);
            nlohmann::ordered_json dump = DumpState(engine);
            const auto& banner = dump["ads"]["banner"];
            ASSERT_TRUE(banner["visible"].get<bool>()) << scene << " at " << s.label << ": the banner is not shown";
            ASSERT_TRUE(banner.contains("screen")) << "a shown banner gives its rectangle";
            auto rect = [](const nlohmann::ordered_json& a) {
                return Box{{a[0].get<float>(), a[1].get<float>()},
                           {a[0].get<float>() + a[2].get<float>(), a[1].get<float>() + a[3].get<float>()}};
            };
            Box b = rect(banner["screen"]);
            EXPECT_NEAR(b.hi.x - b.lo.x, 320 * s.density, 0.01) << "320 points wide";
            int rects = 0;
            for (const auto& o : dump["objects"]) {
                if (!o.contains("screen")) continue;
                ++rects;
                Box r = rect(o["screen"]);
                // A backdrop that spans the screen lies behind everything, the banner included.
                if (r.lo.x <= 0 && r.hi.x >= static_cast<float>(s.w)) continue;
                EXPECT_FALSE(r.Meets(b)) << scene << " at " << s.label << " (" << s.w << "x" << s.h << "): '"
                                         << o["path"].get<std::string>() << "' " << o["screen"].dump()
                                         << " meets the banner " << banner["screen"].dump();
            }
            EXPECT_GT(rects, 0) << scene << ": no UI rectangle in the dump";
        }
    }
}

// The props a level's story runs through are whole on screen at every shape
// (the art around them runs on past the edges): level 3's silo the balls come
// from, its rack and the tray they end in.
TEST(Screens, StoryPropsAreWholeAtEveryShape) {
    const struct {
        const char* scene;
        const char* object;
    } props[] = {{"level3", "Silo"}, {"level3", "tray"}, {"level3", "TrayFront"}, {"level3", "RackBar"}};
    const Screen shapes[] = {{1024, 768, "4:3"}, {1280, 720, "16:9"}, {1560, 720, "19.5:9"}, {1680, 720, "21:9"},
                             {844, 390, "844x390"}};
    for (auto& p : props)
        for (const Screen& s : shapes) {
            Engine engine(GameConfig(s.w, s.h));
            std::string error;
            ASSERT_TRUE(StartGame(engine, p.scene, error)) << error;
            engine.Frame(1.0f / 60);
            GameObject* o = engine.Find(p.object);
            ASSERT_TRUE(o && o->Get<SpriteRenderer>() && o->Get<SpriteRenderer>()->sprite) << p.object;
            const SpriteAsset& art = *o->Get<SpriteRenderer>()->sprite.asset;
            Vec3 at = o->position();
            float hw = art.width / art.ppu / 2 * std::abs(o->localScale.x);
            float rad = o->rotation() * 3.14159265f / 180;
            float hx = std::abs(hw * std::cos(rad)), hy = std::abs(hw * std::sin(rad));
            if (std::abs(o->rotation()) < 1) hy = art.height / art.ppu / 2 * std::abs(o->localScale.y);
            const Camera& cam = *engine.mainCamera();
            Vec3 lo = cam.WorldToScreenPoint({at.x - hx, at.y + hy, 0});
            Vec3 hi = cam.WorldToScreenPoint({at.x + hx, at.y - hy, 0});
            EXPECT_GE(lo.x, 0) << p.scene << " '" << p.object << "' is cut at the left at " << s.label;
            EXPECT_LE(hi.x, s.w) << p.scene << " '" << p.object << "' is cut at the right at " << s.label;
            EXPECT_GE(lo.y, 0) << p.scene << " '" << p.object << "' is cut at the top at " << s.label;
            EXPECT_LE(hi.y, s.h) << p.scene << " '" << p.object << "' is cut at the bottom at " << s.label;
        }
}

// A headless screenshot shows the banner while it is on screen, where the
// dump says it is, and the game there once it is hidden.
TEST(Screens, AShotDrawsTheBannerWhileItShows) {
    Engine engine(GameConfig());
    LocalAdOptions ads;
    ads.loadDelay = 0;
    engine.SetAdClient(CreateLocalAdClient(engine.assets(), ads));
    std::string error;
    ASSERT_TRUE(StartGame(engine, "level2", error)) << error;
    for (int i = 0; i < 45; ++i) engine.Frame(1.0f / 60);
    AdRect r;
    ASSERT_TRUE(engine.ads()->BannerArea(1280, 720, r));
    auto shot = [&](const char* tag) {
        std::string path = ::testing::TempDir() + "bw_banner_" + std::to_string(getpid()) + tag + ".png";
        Picture pic;
        EXPECT_TRUE(WriteScreenshot(engine, path, error)) << error;
        EXPECT_TRUE(ReadPictureRgba(path, pic.w, pic.h, pic.rgba));
        std::remove(path.c_str());
        return pic;
    };
    Picture shown = shot("shown");
    AdsCotroller::HideAds();
    Picture hidden = shot("hidden");
    ASSERT_EQ(shown.w, 1280);
    ASSERT_EQ(hidden.w, 1280);
    int differ = 0, all = 0;
    for (int y = static_cast<int>(r.y) + 2; y < static_cast<int>(r.y + r.h) - 2; y += 3)
        for (int x = static_cast<int>(r.x) + 2; x < static_cast<int>(r.x + r.w) - 2; x += 3, ++all)
            differ += shown.Key(x, y) != hidden.Key(x, y);
    EXPECT_GT(differ, all * 8 / 10) << "the banner's place looks the same shown and hidden";
    int outside = 0;
    for (int x = 0; x < 1280; x += 7) outside += shown.Key(x, 400) != hidden.Key(x, 400);
    EXPECT_EQ(outside, 0) << "the banner is drawn only in its place";
}

// At 16:9 the banner hides no more than a sliver of the props that tell a
// level's story: level 6's ball pipe and the hopper it feeds.
TEST(Screens, TheBannerHidesLittleOfTheStoryAt16x9) {
    const struct {
        const char* scene;
        const char* object;
    } props[] = {{"level6", "Pipe"}, {"level6", "Hopper"}};
    for (auto& p : props) {
        Engine engine(GameConfig());
        std::string error;
        ASSERT_TRUE(StartGame(engine, p.scene, error)) << error;
        engine.Frame(1.0f / 60);
        GameObject* o = engine.Find(p.object);
        ASSERT_TRUE(o && o->Get<SpriteRenderer>() && o->Get<SpriteRenderer>()->sprite) << p.object;
        const SpriteAsset& art = *o->Get<SpriteRenderer>()->sprite.asset;
        const Camera& cam = *engine.mainCamera();
        Vec3 at = o->position();
        float hw = art.width / art.ppu / 2 * std::abs(o->localScale.x);
        float hh = art.height / art.ppu / 2 * std::abs(o->localScale.y);
        Vec3 lo = cam.WorldToScreenPoint({at.x - hw, at.y + hh, 0});
        Vec3 hi = cam.WorldToScreenPoint({at.x + hw, at.y - hh, 0});
        float x0 = std::max(0.0f, lo.x), y0 = std::max(0.0f, lo.y);
        float x1 = std::min(1280.0f, hi.x), y1 = std::min(720.0f, hi.y);
        float seen = std::max(0.0f, x1 - x0) * std::max(0.0f, y1 - y0);
        AdRect b = TopBannerArea(AdSize::Banner(), 1, 1280, 720);
        float ox = std::max(0.0f, std::min(x1, b.x + b.w) - std::max(x0, b.x));
        float oy = std::max(0.0f, std::min(y1, b.y + b.h) - std::max(y0, b.y));
        ASSERT_GT(seen, 0) << p.scene << " '" << p.object << "' is off the screen";
        EXPECT_LT(ox * oy / seen, 0.15) << p.scene << " '" << p.object << "': " << 100 * ox * oy / seen
                                        << "% of it is under the banner";
    }
}

// The ball choice says what it asks, and its panel hides the menu's moving
// balls behind it: the panel's picture is opaque all over its card.
TEST(Screens, TheBallChoiceHasATitleOverAnOpaquePanel) {
    Engine engine(GameConfig());
    std::string error;
    ASSERT_TRUE(StartGame(engine, "ball_choice", error)) << error;
    engine.Frame(1.0f / 60);
    GameObject* title = engine.Find("Title");
    ASSERT_TRUE(title && title->Get<UiImage>());
    EXPECT_EQ(title->Get<UiImage>()->sprite.name(), "title_choice");
    GameObject* panel = engine.Find("Panel");
    ASSERT_TRUE(panel && panel->Get<UiImage>());
    const SpriteAsset* art = panel->Get<UiImage>()->sprite.asset;
    ASSERT_TRUE(art);
    Picture pic;
    ASSERT_TRUE(ReadPictureRgba(art->path, pic.w, pic.h, pic.rgba)) << art->path;
    int seeThrough = 0, all = 0;
    for (int y = pic.h * 15 / 100; y < pic.h * 80 / 100; ++y)
        for (int x = pic.w * 8 / 100; x < pic.w * 92 / 100; ++x, ++all)
            seeThrough += pic.rgba[(static_cast<size_t>(y) * pic.w + x) * 4 + 3] < 255;
    EXPECT_EQ(seeThrough, 0) << "of " << all << " pixels of the card";
}

// The banner as the house-ad client draws it, in world units of the main
// camera at the moment, on a screen of the given height (its width follows
// from the camera's view of the screen the engine has been given).

Box BannerInWorld(const Camera& cam, int sw, int sh) {
    AdRect r = TopBannerArea(AdSize::Banner(), 1, static_cast<float>(sw), static_cast<float>(sh));
    float bw = r.w, bh = r.h;
    float ppu = static_cast<float>(sh) / (2 * cam.ViewHalfHeight());
    Vec3 c = cam.gameObject().position();
    float top = c.y + sh / 2.0f / ppu;
    return {{c.x - bw / 2 / ppu, top - bh / ppu}, {c.x + bw / 2 / ppu, top + 1}};
}

// Plays the whole game by its demos and, on every frame, holds each shown hint
// hand and each collider the player could touch (everything but moving balls
// and walls of lines) clear of the banner, on each screen shape.
TEST(Screens, NothingToTapLiesUnderTheBanner) {
    Engine engine(GameConfig());
    engine.SetAdClient(CreateLocalAdClient(engine.assets(), LocalAdOptions{}));
    GlobalValue::ResetToLaunch();
    std::string error;
    ASSERT_TRUE(StartGame(engine, 0, error)) << error;
    std::ostringstream out;
    Autoplay autoplay("WR", false, out);
    std::set<std::string> reported;
    while (!engine.settings().quit && autoplay.BeforeFrame(engine)) {
        engine.Frame(1.0f / 60);
        const Camera* cam = engine.mainCamera();
        if (!cam || engine.CurrentSceneIndex() < 2) continue;  // the menus lay out their own buttons
        for (const Screen& s : kScreens) {
            engine.SetScreenSize(s.w, s.h);
            Box banner = BannerInWorld(*cam, s.w, s.h);
            for (GameObject* o : engine.Objects()) {
                if (!o->activeInScene()) continue;
                std::string what;
                if (o->name == "Hand(Clone)" || o->name == "Hand2(Clone)") {
                    Vec3 p = o->position();
                    if (banner.Meets({{p.x - 0.05f, p.y - 0.05f}, {p.x + 0.05f, p.y + 0.05f}})) what = "hint hand";
                } else if (auto* body = o->Get<RigidBody>(); !body || body->bodyType() != BodyType::Dynamic) {
                    for (Collider* col : o->GetAll<Collider>()) {
                        if (dynamic_cast<EdgeCollider*>(col)) continue;
                        auto b = engine.physics().Bounds(*col);
                        if (b && banner.Meets({b->first, b->second})) what = "collider";
                    }
                }
                if (what.empty()) continue;
                std::string key = engine.buildList()[engine.CurrentSceneIndex()] + " " + o->Path() + " " + s.label;
                if (reported.insert(key).second)
                    ADD_FAILURE() << engine.buildList()[engine.CurrentSceneIndex()] << ": the " << what << " of '"
                                  << o->Path() << "' lies under the banner at " << s.label << " (" << s.w << "x"
                                  << s.h << ", game time " << engine.time().time << " s)";
            }
        }
        engine.SetScreenSize(1280, 720);
    }
    EXPECT_TRUE(autoplay.done()) << autoplay.error();
}

}  // namespace
}  // namespace bw
