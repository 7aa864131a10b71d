// The ad controller against a recording ad client, and the house-ad client on
// its own: load delays, failures, the full-screen ad's close button and its
// reload after a close.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/AdsCotroller.h"
#include "engine_test_util.h"
#include "platform/ads/local_ads.h"
#include "platform/core/assets.h"

namespace bw::test {
namespace {

// ---- a client that writes down what the controller asks of it ------------------

using Log = std::vector<std::string>;

// Subscriptions and calls go into a log shared with the full-screen ad, so a test can check the
// order across both ads. No load ever finishes by itself here: the test calls RaiseLoaded when it
// wants a report.
struct FakeBanner : BannerView {
    std::shared_ptr<Log> log;
    std::vector<AdHandler> loaded;
    void OnAdLoaded(AdHandler h) override {
        log->push_back("banner.subscribe");
        loaded.push_back(std::move(h));
    }
    void LoadAd(const AdRequest&) override { log->push_back("banner.load"); }
    void Show() override { log->push_back("banner.show"); }
    void Hide() override { log->push_back("banner.hide"); }
    void Destroy() override { log->push_back("banner.destroy"); }
    // The range loop runs over the live vector, so a handler must not subscribe again from inside
    // the event: a push_back could move the storage under the loop.
    void RaiseLoaded() {
        for (auto& h : loaded) h(this, AdEventArgs{});
    }
};

// `loaded` is set by the test alone. Show leaves it true, unlike the house-ad client, where
// showing uses the ad up, so repeated requests keep reaching Show.
struct FakeInterstitial : InterstitialAd {
    std::shared_ptr<Log> log;
    std::vector<AdHandler> closed;
    bool loaded = false;
    void OnAdClosed(AdHandler h) override {
        log->push_back("full.subscribe");
        closed.push_back(std::move(h));
    }
    void LoadAd(const AdRequest&) override { log->push_back("full.load"); }
    bool IsLoaded() const override { return loaded; }
    void Show() override { log->push_back("full.show"); }
    void Destroy() override { log->push_back("full.destroy"); }
    void RaiseClosed() {
        for (auto& h : closed) h(this, AdEventArgs{});
    }
};

// Keeps the last banner and full-screen ad it made, so that a test can raise their events and set
// their state. Both stay null until the controller has asked for them, which takes a first frame.
struct FakeClient : AdClient {
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<FakeBanner> banner;
    std::shared_ptr<FakeInterstitial> full;
    std::shared_ptr<BannerView> CreateBanner(const std::string& id, AdSize size, AdPosition) override {
        // The size goes into the text as width by height, for example "banner.create banner-unit
        // 320x50". The requested position is not recorded, so no test here checks it.
        log->push_back("banner.create " + id + " " + std::to_string(size.width) + "x" + std::to_string(size.height));
        banner = std::make_shared<FakeBanner>();
        banner->log = log;
        return banner;
    }
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& id) override {
        log->push_back("full.create " + id);
        full = std::make_shared<FakeInterstitial>();
        full->log = log;
        return full;
    }
};

class AdsControllerTest : public ::testing::Test {
protected:
    Engine engine{FixtureConfig()};
    // Borrowed: the engine owns the client once SetUp has handed it over, so this pointer and
    // log() are good only while the engine keeps that client.
    FakeClient* client = nullptr;
    void SetUp() override {
        auto c = std::make_unique<FakeClient>();
        // Taken before the move, since `c` is empty afterwards.
        client = c.get();
        engine.SetAdClient(std::move(c));
    }
    // The unit ids are set after Add but before any frame is run. That is early enough because the
    // controller first asks the client for ads in the first frame, so the ids must be in place by
    // then.
    AdsCotroller* AddController(const std::string& name) {
        GameObject* o = engine.CreateObject(name);
        auto* ads = o->Add<AdsCotroller>();
        ads->AndroidBannerID = "banner-unit";
        ads->AndroidInterstitialID = "full-unit";
        return ads;
    }
    Log& log() { return *client->log; }
};

TEST_F(AdsControllerTest, StartRequestsBothAdsInOrderAndSurvivesLoads) {
    AdsCotroller* ads = AddController("Ads");
    EXPECT_TRUE(log().empty()) << "nothing is asked of the client before the first frame";
    EXPECT_EQ(AdsCotroller::live(), nullptr);
    engine.Frame(kDt);
    // One comparison covers content and order: each ad is subscribed to before it is loaded, so a
    // report that came at once would still find its handler.
    EXPECT_EQ(log(), (Log{"banner.create banner-unit 320x50", "banner.subscribe", "banner.load",
                          "full.create full-unit", "full.subscribe", "full.load"}));
    EXPECT_EQ(AdsCotroller::live(), ads);
    EXPECT_TRUE(ads->gameObject().survivesLoad());
}

TEST_F(AdsControllerTest, BannerHiddenOnEveryLoadReportAndShownOnRequest) {
    AddController("Ads");
    engine.Frame(kDt);
    log().clear();
    // Each load report hides the banner again, even one that was just shown. The two show and
    // report pairs give four entries, and HideAds adds the fifth.
    AdsCotroller::ShowAds_banner();
    client->banner->RaiseLoaded();
    AdsCotroller::ShowAds_banner();
    client->banner->RaiseLoaded();
    AdsCotroller::HideAds();
    EXPECT_EQ(log(), (Log{"banner.show", "banner.hide", "banner.show", "banner.hide", "banner.hide"}));
}

TEST_F(AdsControllerTest, FullScreenAdShownOnlyWhenLoadedAndReloadedAfterClose) {
    AddController("Ads");
    engine.Frame(kDt);
    log().clear();
    // The controller's question to IsLoaded leaves no entry in the log, so an empty log means that
    // Show was never reached.
    AdsCotroller::ShowAds();
    EXPECT_TRUE(log().empty()) << "no ad is loaded: the request does nothing";
    client->full->loaded = true;
    AdsCotroller::ShowAds();
    AdsCotroller::ShowAds();
    EXPECT_EQ(log(), (Log{"full.show", "full.show"})) << "no counting or spacing of full-screen ads";
    log().clear();
    // The missing "full.create" and "full.subscribe" are the point: the object and its one handler
    // are kept, and the destroy comes before the new load.
    client->full->RaiseClosed();
    EXPECT_EQ(log(), (Log{"full.destroy", "full.load"})) << "the same ad object, loaded again";
    log().clear();
    AdsCotroller::DestroyAds();
    EXPECT_EQ(log(), (Log{"banner.destroy", "full.destroy"}));
}

TEST_F(AdsControllerTest, LaterCopyRemovesItselfAndNeverStarts) {
    AdsCotroller* first = AddController("Ads");
    engine.Frame(kDt);
    log().clear();
    // The first controller is already live, so the copy's object is marked destroyed by the time
    // Add returns. The three frames that follow would give it the chance to start if it were still
    // going to.
    AdsCotroller* copy = AddController("Ads copy");
    EXPECT_TRUE(copy->gameObject().destroyed()) << "removed when created";
    RunFrames(engine, 3);
    EXPECT_TRUE(log().empty()) << "the copy asks nothing of the client";
    EXPECT_EQ(AdsCotroller::live(), first);
}

TEST(AdsControllerStatics, DoNothingWithoutALiveController) {
    {
        Engine engine{FixtureConfig()};
        auto fake = std::make_unique<FakeClient>();
        auto log = fake->log;
        engine.SetAdClient(std::move(fake));
        engine.CreateObject("Ads")->Add<AdsCotroller>();
        engine.Frame(kDt);
        ASSERT_NE(AdsCotroller::live(), nullptr);
    }
    // The block above ends the engine's life, and live() must be cleared with it. The four static
    // calls below would otherwise reach a controller that no longer exists.
    EXPECT_EQ(AdsCotroller::live(), nullptr) << "the engine that held it has gone";
    AdsCotroller::HideAds();
    AdsCotroller::DestroyAds();
    AdsCotroller::ShowAds_banner();
    AdsCotroller::ShowAds();
}

// ---- the house-ad client ----------------------------------------------------------

class LocalAdsTest : public ::testing::Test {
protected:
    // A member, so it outlives the clients, which are locals of the test bodies.
    Assets assets{Fixture("basic")};
    static constexpr float kW = 1280, kH = 720;
    // Takes the options by value and puts in a fixed screen size, the same one the tests pass to
    // Overlay. Button positions read from the quads can therefore be given straight back to
    // Pointer.
    std::unique_ptr<AdClient> Make(LocalAdOptions o) {
        o.screenSize = [] { return Vec2{kW, kH}; };
        return CreateLocalAdClient(assets, o);
    }
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions return without a value and
    // so fit only void functions. On failure the caller goes on with whatever JSON there is.
    static nlohmann::ordered_json State(AdClient& c) {
        nlohmann::ordered_json j;
        EXPECT_TRUE(DescribeLocalAds(&c, j));
        return j;
    }
    // The client's time moves only through Update, so a delay is counted in frames: 30 calls of
    // 1/60 s make 0.5 s.
    static void Run(AdClient& c, int frames) {
        for (int i = 0; i < frames; ++i) c.Update(kDt);
    }
};

// The standard banner is 320x50 points at any screen's density, as a network
// serves it; it never runs past the screen's sides.
TEST(BannerSize, PointsTimesTheDensityAtTheTopCentre) {
    // The width is 320 times the density and x is half of what is left over: at density 3 on 2532
    // pixels, 960 wide and (2532 - 960) / 2 = 786. At density 2 on 480 pixels the 640x100 banner
    // is scaled by 0.75 to 480x75, keeping its shape.
    struct Case {
        float density, screenW, screenH;
        AdRect want;
    } cases[] = {
        {1, 1280, 720, {480, 0, 320, 50}},     // a desktop window
        {1, 1024, 768, {352, 0, 320, 50}},     // a 4:3 one
        {1, 844, 390, {262, 0, 320, 50}},      // a phone's browser page, in CSS pixels
        {3, 2532, 1170, {786, 0, 960, 150}},   // the same phone's own pixels
        {2, 2048, 1536, {704, 0, 640, 100}},   // a tablet
        {2, 480, 1000, {0, 0, 480, 75}},       // narrower than the banner: shrunk to the screen's width
        {1, 320, 195, {80, 0, 160, 25}},       // a window half a phone high: half a phone's banner
        {0, 1280, 720, {480, 0, 320, 50}},     // no density known: 1
    };
    for (const Case& c : cases) {
        AdRect r = TopBannerArea(AdSize::Banner(), c.density, c.screenW, c.screenH);
        EXPECT_FLOAT_EQ(r.x, c.want.x) << c.density << " " << c.screenW;
        EXPECT_FLOAT_EQ(r.y, c.want.y);
        EXPECT_FLOAT_EQ(r.w, c.want.w) << c.density << " " << c.screenW;
        EXPECT_FLOAT_EQ(r.h, c.want.h) << c.density << " " << c.screenW;
    }
}

TEST_F(LocalAdsTest, LoadsTakeTheDelayAndReportOnUpdateOnly) {
    LocalAdOptions o;
    o.loadDelay = 0.5f;
    auto client = Make(o);
    auto banner = client->CreateBanner("b", AdSize::Banner(), AdPosition::Top);
    auto full = client->CreateInterstitial("f");
    int bannerLoaded = 0;
    banner->OnAdLoaded([&](const void* sender, const AdEventArgs&) {
        EXPECT_EQ(sender, banner.get());
        ++bannerLoaded;
    });
    banner->LoadAd(AdRequest{});
    full->LoadAd(AdRequest{});
    // 29 frames are about 0.483 s, just short of the 0.5 s delay; the next single frame completes
    // it.
    Run(*client, 29);
    EXPECT_EQ(bannerLoaded, 0);
    EXPECT_FALSE(full->IsLoaded());
    Run(*client, 1);
    EXPECT_EQ(bannerLoaded, 1) << "loaded after 30 frames of 1/60 s";
    EXPECT_TRUE(full->IsLoaded());
    Run(*client, 120);
    EXPECT_EQ(bannerLoaded, 1) << "one report per load";

    // A finished load does not put the banner on screen; that takes the call to Show.
    EXPECT_FALSE(State(*client)["banner"]["visible"]);
    banner->Show();
    auto s = State(*client)["banner"];
    EXPECT_TRUE(s["visible"]);
    EXPECT_EQ(s["shown"], 1);
    std::vector<OverlayQuad> quads;
    client->Overlay(kW, kH, quads);
    ASSERT_FALSE(quads.empty());
    const OverlayQuad& art = quads.back();  // 320x50 points at density 1, at the top centre
    EXPECT_NEAR(art.w, 320, 0.01);
    EXPECT_NEAR(art.h, 50, 0.01);
    EXPECT_NEAR(art.x + art.w / 2, kW / 2, 0.01);
    EXPECT_EQ(art.y, 0);
    AdRect area;
    // The reported area has to agree with the quad that is really drawn, so it is compared with
    // `art` and not with constants.
    ASSERT_TRUE(client->BannerArea(kW, kH, area));
    EXPECT_EQ(area.x, art.x);
    EXPECT_EQ(area.w, art.w);
    banner->Hide();
    EXPECT_FALSE(State(*client)["banner"]["visible"]);
    EXPECT_FALSE(client->BannerArea(kW, kH, area)) << "no banner on screen";
    EXPECT_FALSE(client->Blocking()) << "a banner never blocks the game";
}

// The full-screen page reaches every edge of the screen at every shape, its
// picture whole in the middle: no dark bar above, below or beside it.
TEST(FullScreenAd, FillsTheScreenAtEveryShape) {
    Assets real{BW_CONTENT_OUT};
    // The shapes run from 4:3 (1.33) to 1680x720 (2.33), so the picture meets screens both
    // narrower and wider than the common 16:9.
    const Vec2 screens[] = {{1024, 768}, {1280, 720}, {1560, 720}, {1680, 720}, {844, 390}, {2532, 1170}};
    for (Vec2 size : screens) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        LocalAdOptions o;
        // Even with no delay the load completes only in an Update, hence the one call before Show.
        o.loadDelay = 0;
        o.screenSize = [size] { return size; };
        auto client = CreateLocalAdClient(real, o);
        auto full = client->CreateInterstitial("f");
        full->LoadAd(AdRequest{});
        client->Update(kDt);
        full->Show();
        std::vector<OverlayQuad> quads;
        client->Overlay(size.x, size.y, quads);
        // The last quad is the close button and the one before it the whole picture. At least one
        // more must lie beneath them to fill what the picture leaves free.
        ASSERT_GE(quads.size(), 3u);
        const OverlayQuad& page = quads[quads.size() - 2];  // the picture, under the close button
        ASSERT_TRUE(page.sprite);
        EXPECT_TRUE(page.u0 == 0 && page.v0 == 0 && page.u1 == 1 && page.v1 == 1) << "the picture is drawn whole";
        EXPECT_NEAR(page.w / page.h, static_cast<float>(page.sprite->width) / page.sprite->height, 0.01)
            << "and keeps its shape";
        // Every point of the screen lies on some part of the picture.
        for (float fy : {0.0f, 0.01f, 0.5f, 0.99f})
            for (float fx : {0.0f, 0.01f, 0.5f, 0.99f}) {
                // The fractions stop at 0.99 because the cover test is half-open: a point at
                // exactly size.x lies outside a quad that ends there.
                Vec2 p{fx * size.x, fy * size.y};
                bool covered = false;
                // Only quads with a sprite count. A plain coloured backdrop would cover the point
                // too, but that is the dark bar this test rules out.
                for (const OverlayQuad& q : quads)
                    covered = covered || (q.sprite && p.x >= q.x && p.x < q.x + q.w && p.y >= q.y && p.y < q.y + q.h);
                EXPECT_TRUE(covered) << "(" << p.x << ", " << p.y << ") shows no part of the page";
            }
    }
}

TEST_F(LocalAdsTest, FullScreenAdBlocksUntilItsCloseButtonIsTapped) {
    LocalAdOptions o;
    o.loadDelay = 0;
    auto client = Make(o);
    auto full = client->CreateInterstitial("f");
    int closed = 0;
    full->OnAdClosed([&](const void*, const AdEventArgs&) { ++closed; });
    full->LoadAd(AdRequest{});
    Run(*client, 1);
    ASSERT_TRUE(full->IsLoaded());
    full->Show();
    EXPECT_TRUE(client->Blocking());
    EXPECT_FALSE(full->IsLoaded()) << "a shown ad is used up";
    // Showing a used-up ad again does nothing, so the count stays at 1.
    full->Show();
    EXPECT_EQ(State(*client)["interstitial"]["shown"], 1);

    std::vector<OverlayQuad> quads;
    client->Overlay(kW, kH, quads);
    ASSERT_GE(quads.size(), 2u);
    EXPECT_EQ(quads.front().w, kW);
    EXPECT_EQ(quads.front().h, kH);
    // Quads come in drawing order, so the button, which lies on top, is last. The reference holds
    // as long as `quads` is not filled again.
    const OverlayQuad& close = quads.back();
    Vec2 onClose{close.x + close.w / 2, close.y + close.h / 2};
    EXPECT_GT(onClose.x, kW / 2);
    // Screen y grows downwards, so a smaller y is nearer the top.
    EXPECT_LT(onClose.y, kH / 2) << "the close button is at the top right";

    client->Pointer(true, false, {kW / 2, kH / 2});
    client->Pointer(false, true, {kW / 2, kH / 2});
    // This second pair presses on the picture and releases on the button. A close needs both the
    // press and the release on the button, as the pair after the check does.
    client->Pointer(true, false, {kW / 2, kH / 2});
    client->Pointer(false, true, onClose);
    EXPECT_TRUE(client->Blocking()) << "a tap on the ad itself, or a press that slid onto the button, does not close it";
    client->Pointer(true, false, onClose);
    client->Pointer(false, true, onClose);
    EXPECT_FALSE(client->Blocking());
    EXPECT_EQ(closed, 0) << "the closed event waits for the game loop";
    // Closing only notes the event; the next Update delivers it, once, and the five further frames
    // show that it is not repeated.
    Run(*client, 1);
    EXPECT_EQ(closed, 1);
    Run(*client, 5);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(client->CloseShown()) << "nothing is shown any more";
}

TEST_F(LocalAdsTest, DestroyedAdServedFreshOnTheNextLoad) {
    LocalAdOptions o;
    o.loadDelay = 0.25f;
    auto client = Make(o);
    auto full = client->CreateInterstitial("f");
    int closed = 0;
    // `full` is captured by reference: a copy of the shared pointer inside the ad's own handler
    // would make the ad keep itself alive.
    full->OnAdClosed([&](const void*, const AdEventArgs&) {
        ++closed;
        full->Destroy();  // what the controller does, from inside the event
        full->LoadAd(AdRequest{});
    });
    full->LoadAd(AdRequest{});
    for (int round = 1; round <= 3; ++round) {
        // 15 frames are exactly the 0.25 s delay. From the second round on, the frame run at the
        // end of the round before has already counted towards the load begun in the handler.
        Run(*client, 15);
        ASSERT_TRUE(full->IsLoaded()) << "round " << round;
        full->Show();
        // Closes the ad without a tap but reports it the same way, so the handler runs in the Run
        // call that follows.
        ASSERT_TRUE(client->CloseShown());
        Run(*client, 1);
        EXPECT_EQ(closed, round);
        EXPECT_FALSE(full->IsLoaded()) << "loading again";
        Run(*client, 1);
    }
    // The counts survive Destroy: three shows, yet one creation, since the same object was loaded
    // each time.
    auto s = State(*client)["interstitial"];
    EXPECT_EQ(s["shown"], 3);
    EXPECT_EQ(s["created"], 1);

    // A destroy while a close is still to be reported drops the report.
    Run(*client, 15);
    full->Show();
    client->CloseShown();
    // Comes before any Update, so the waiting report is dropped and the handler never runs. As
    // that handler is what starts the next load, the ad is still not loaded 30 frames later.
    full->Destroy();
    Run(*client, 30);
    EXPECT_EQ(closed, 3);
    EXPECT_FALSE(full->IsLoaded());
    full->Show();
    EXPECT_FALSE(client->Blocking()) << "a destroyed ad never shows";
    EXPECT_FALSE(State(*client)["interstitial"]["exists"]);
}

// The game's own house ads take turns, one picture per load, for either kind of ad;
// content without numbered pictures serves its single one every time.
TEST(LocalAdCreatives, ServedInTurn) {
    Assets shipped{BW_CONTENT_OUT};
    LocalAdOptions o;
    o.loadDelay = 0;
    auto client = CreateLocalAdClient(shipped, o);
    auto banner = client->CreateBanner("b", AdSize::Banner(), AdPosition::Top);
    auto full = client->CreateInterstitial("f");
    std::vector<std::string> banners, fulls;
    // With three pictures the fourth load wraps round to the first. Each kind of ad keeps its own
    // turn: one shared counter would give the banner pictures 1, 3, 2, 1 here.
    for (int i = 0; i < 4; ++i) {
        banner->LoadAd(AdRequest{});
        full->LoadAd(AdRequest{});
        client->Update(kDt);
        nlohmann::ordered_json j;
        ASSERT_TRUE(DescribeLocalAds(client.get(), j));
        banners.push_back(j["banner"]["creative"]);
        fulls.push_back(j["interstitial"]["creative"]);
    }
    EXPECT_EQ(banners, (std::vector<std::string>{"ad_banner_1", "ad_banner_2", "ad_banner_3", "ad_banner_1"}));
    EXPECT_EQ(fulls, (std::vector<std::string>{"ad_full_1", "ad_full_2", "ad_full_3", "ad_full_1"}));
    // The state reports only a name, so this checks that the content really has a sprite for it.
    for (const std::string& name : banners) EXPECT_NE(shipped.FindSprite(name), nullptr) << name;

    Assets fixture{Fixture("basic")};
    auto plain = CreateLocalAdClient(fixture, o);
    auto b = plain->CreateBanner("b", AdSize::Banner(), AdPosition::Top);
    // No Update follows: the picture is chosen when the load is asked for, not when it completes.
    b->LoadAd(AdRequest{});
    nlohmann::ordered_json j;
    ASSERT_TRUE(DescribeLocalAds(plain.get(), j));
    EXPECT_EQ(j["banner"]["creative"], "ad_banner");
}

TEST_F(LocalAdsTest, FailedLoadsNeverReportLoaded) {
    LocalAdOptions o;
    o.loadDelay = 0.1f;
    o.failBanner = o.failInterstitial = true;
    auto client = Make(o);
    auto banner = client->CreateBanner("b", AdSize::Banner(), AdPosition::Top);
    auto full = client->CreateInterstitial("f");
    int loaded = 0;
    banner->OnAdLoaded([&](const void*, const AdEventArgs&) { ++loaded; });
    banner->LoadAd(AdRequest{});
    full->LoadAd(AdRequest{});
    // One second, ten times the delay, so a late report would have been seen.
    Run(*client, 60);
    banner->Show();
    full->Show();
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(full->IsLoaded());
    EXPECT_FALSE(client->Blocking());
    auto s = State(*client);
    EXPECT_FALSE(s["banner"]["visible"]);
    // One failure for one request: the client does not try again by itself during that second.
    EXPECT_EQ(s["banner"]["failed"], 1);
    EXPECT_EQ(s["interstitial"]["failed"], 1);
    std::vector<OverlayQuad> quads;
    client->Overlay(kW, kH, quads);
    EXPECT_TRUE(quads.empty());
}

}  // namespace
}  // namespace bw::test
