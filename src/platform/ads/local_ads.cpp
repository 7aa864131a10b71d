#include "platform/ads/local_ads.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/render/ui_layout.h"

namespace bw {

namespace {

constexpr float kCloseSize = 120;       // the close button, UI units
constexpr float kCloseMargin = 28;      // from the top-right corner, UI units
constexpr float kDoneEpsilon = 1e-5f;   // sums of 1/60 s reach a whole second

enum class LoadState { Idle, Loading, Loaded, Failed };

// What both kinds of ad share: a unit, a load in progress, the handlers.
// `generation` changes with every load and destroy, so an event gathered for an
// earlier ad is never raised for a fresh one.
struct AdCore {
    std::string unitId;
    float delay = 1;
    bool fail = false;
    LoadState state = LoadState::Idle;
    float remaining = 0;
    bool destroyed = false;
    unsigned generation = 0;
    std::string creative;  // the picture of the ad being served
    int shown = 0;
    int failures = 0;
    std::vector<AdHandler> onLoaded;
    std::vector<AdHandler> onFailed;

    // Also restarts a load in progress: the full delay runs again with the new picture, and events
    // gathered for the earlier load are cancelled by the new generation. Clearing `destroyed` is
    // what lets a destroyed ad be used again.
    void StartLoad(std::string picture) {
        creative = std::move(picture);
        destroyed = false;
        state = LoadState::Loading;
        remaining = delay;
        ++generation;
    }
    // The counts and handlers stay, so an ad loaded again after this still reports to its old
    // handlers.
    void Drop() {
        destroyed = true;
        state = LoadState::Idle;
        ++generation;
    }
    // Advances a load; the handlers to raise for this frame go into `events`.
    void Tick(float dt, const void* sender, std::vector<std::function<void()>>& events,
              const std::function<bool()>& stillCurrent) {
        if (state != LoadState::Loading) return;
        remaining -= dt;
        // After 60 frames of 1/60 s a one-second load may have a tiny rest left from rounding; the
        // margin ends it on that frame and not one later.
        if (remaining > kDoneEpsilon) return;
        state = fail ? LoadState::Failed : LoadState::Loaded;
        if (fail) ++failures;
        for (const AdHandler& h : fail ? onFailed : onLoaded)
            events.push_back([h, sender, stillCurrent] {
                // Checked when the event is raised, not when it is gathered, because an earlier
                // handler in the same batch may have destroyed or reloaded this ad.
                if (stillCurrent()) h(sender, AdEventArgs{});
            });
    }
};

// The house ads of one kind, served in turn: <base>_1, <base>_2, ... from
// content, or the single picture <base> when there are no numbered ones.
class Creatives {
public:
    Creatives(Assets& assets, const std::string& base) {
        // The numbers must run from 1 without a gap: with _1, _2 and _4 in content, only the first
        // two are served. At most 99 are taken.
        for (int i = 1; i < 100; ++i) {
            std::string name = base + "_" + std::to_string(i);
            if (!assets.FindSprite(name)) break;
            names_.push_back(name);
        }
        // Keeps the list from being empty, which the modulo in Next() relies on. The base name is
        // added unchecked; Picture() draws a plain rectangle if it has no sprite.
        if (names_.empty()) names_.push_back(base);
    }
    // With three pictures the turns go 1, 2, 3, 1. Ads of one kind share this counter, so a new ad
    // continues the sequence.
    std::string Next() { return names_[next_++ % names_.size()]; }

private:
    std::vector<std::string> names_;
    size_t next_ = 0;
};

// A banner needs both a finished load and a Show() to be on screen, in either order. Loading again
// takes it off screen until the new picture is loaded, while `visible` is kept.
class LocalBanner : public BannerView {
public:
    explicit LocalBanner(std::shared_ptr<Creatives> creatives) : creatives_(std::move(creatives)) {}
    AdCore core;
    bool visible = false;

    void OnAdLoaded(AdHandler handler) override { core.onLoaded.push_back(std::move(handler)); }
    void LoadAd(const AdRequest&) override { core.StartLoad(creatives_->Next()); }
    void Show() override {
        if (core.destroyed) return;
        // Remembered even during a load, so the banner appears by itself when the load ends.
        visible = true;
        if (core.state == LoadState::Loaded) ++core.shown;
    }
    void Hide() override { visible = false; }
    void Destroy() override {
        core.Drop();
        visible = false;
    }
    bool OnScreen() const { return !core.destroyed && core.state == LoadState::Loaded && visible; }

private:
    std::shared_ptr<Creatives> creatives_;  // shared: the game may keep an ad longer than the client
};

// A full-screen ad goes from loaded to showing to closed, and each load is good for one showing.
// Close() only marks the closing; the next Update tells the handlers.
class LocalInterstitial : public InterstitialAd {
public:
    explicit LocalInterstitial(std::shared_ptr<Creatives> creatives) : creatives_(std::move(creatives)) {}
    AdCore core;
    bool showing = false;
    bool closePending = false;  // closed by the player; the event goes out in the next Update
    bool closeArmed = false;    // the pointer went down on the close button

    void OnAdClosed(AdHandler handler) override { onClosed.push_back(std::move(handler)); }
    void LoadAd(const AdRequest&) override {
        // A load now would replace the picture the player is looking at, so the request is
        // dropped.
        if (!showing) core.StartLoad(creatives_->Next());
    }
    bool IsLoaded() const override { return !core.destroyed && !showing && core.state == LoadState::Loaded; }
    void Show() override {
        if (!IsLoaded()) return;
        showing = true;
        core.state = LoadState::Idle;  // a shown ad is used up
        ++core.shown;
    }
    void Destroy() override {
        core.Drop();
        showing = false;
        // A close not yet reported is forgotten with the ad, so its handlers are not called.
        closePending = false;
        closeArmed = false;
    }
    void Close() {
        if (!showing) return;
        showing = false;
        closeArmed = false;
        closePending = true;
    }

    std::vector<AdHandler> onClosed;

private:
    std::shared_ptr<Creatives> creatives_;  // shared: the game may keep an ad longer than the client
};

class LocalAdClient : public AdClient {
public:
    LocalAdClient(Assets& assets, const LocalAdOptions& options)
        : assets_(assets), options_(options),           bannerArt_(std::make_shared<Creatives>(assets, "ad_banner")),
          fullArt_(std::make_shared<Creatives>(assets, "ad_full")) {}

    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition) override {
        auto b = std::make_shared<LocalBanner>(bannerArt_);
        Configure(b->core, unitId, options_.failBanner);
        // One size serves all banners, so the latest one created sets it.
        size_ = size;
        banners_.push_back(b);
        ++bannersCreated_;
        return b;
    }

    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override {
        auto f = std::make_shared<LocalInterstitial>(fullArt_);
        Configure(f->core, unitId, options_.failInterstitial);
        fulls_.push_back(f);
        ++fullsCreated_;
        return f;
    }

    void Update(float realDt) override {
        Prune();
        // Events wait here until both loops are done, because a handler may create an ad, and
        // adding to banners_ or fulls_ during the walk would invalidate the iterators.
        std::vector<std::function<void()>> events;
        for (auto& w : banners_)
            if (auto b = w.lock()) Gather(b, b->core, realDt, events);
        for (auto& w : fulls_) {
            auto f = w.lock();
            if (!f) continue;
            Gather(f, f->core, realDt, events);
            if (f->closePending) {
                // Cleared before the handlers run, so one closing is reported once.
                f->closePending = false;
                // Taken now, so a handler that reloads or destroys the ad also cancels the close
                // events still queued for it.
                unsigned gen = f->core.generation;
                std::weak_ptr<LocalInterstitial> weak = f;
                for (const AdHandler& h : f->onClosed)
                    events.push_back([h, weak, gen] {
                        // The lock keeps the ad alive while its handler runs, even if the handler
                        // drops the game's last pointer.
                        auto ad = weak.lock();
                        if (ad && ad->core.generation == gen) h(ad.get(), AdEventArgs{});
                    });
            }
        }
        for (auto& e : events) e();
    }

    bool Blocking() const override { return Shown() != nullptr; }

    // Closing takes a press and a release both on the button; sliding off before letting go
    // cancels it. The press is handled first, so a tap that begins and ends in one call still
    // closes the ad.
    void Pointer(bool pressed, bool released, Vec2 screen) override {
        LocalInterstitial* f = Shown();
        if (!f) return;
        Vec2 size = ScreenSize();
        pointer_ = screen;
        bool onClose = CloseRect(size.x, size.y).Contains(screen);
        if (pressed) f->closeArmed = onClose;
        if (released) {
            if (f->closeArmed && onClose) f->Close();
            f->closeArmed = false;
        }
    }

    bool Covers(Vec2 screen) const override {
        for (auto& w : banners_)
            if (auto b = w.lock(); b && b->OnScreen()) {
                // Banners share one rectangle, so the first one on screen settles the answer.
                Vec2 size = ScreenSize();
                return BannerRect(size.x, size.y).Contains(screen);
            }
        return false;
    }

    bool BannerArea(float screenW, float screenH, AdRect& out) const override {
        for (auto& w : banners_)
            if (auto b = w.lock(); b && b->OnScreen()) {
                ScreenRect r = BannerRect(screenW, screenH);
                out = {r.x, r.y, r.w, r.h};
                return true;
            }
        return false;
    }

    bool CloseShown() override {
        LocalInterstitial* f = Shown();
        if (!f) return false;
        f->Close();
        return true;
    }

    void Overlay(float screenW, float screenH, std::vector<OverlayQuad>& out) override {
        lastW_ = screenW;
        lastH_ = screenH;
        for (auto& w : banners_) {
            auto b = w.lock();
            if (!b || !b->OnScreen()) continue;
            ScreenRect r = BannerRect(screenW, screenH);
            float ui = r.h / 50;  // the frame's width follows the banner's points
            out.push_back({nullptr, r.x - 2 * ui, 0, r.w + 4 * ui, r.h + 2 * ui, Color{0.1f, 0.12f, 0.2f, 1}});
            out.push_back(Picture(b->core.creative.c_str(), r.x, r.y, r.w, r.h, Color{0.95f, 0.75f, 0.2f, 1}));
        }
        if (LocalInterstitial* f = Shown()) {
            out.push_back({nullptr, 0, 0, screenW, screenH, Color{0.08f, 0.1f, 0.18f, 1}});
            const char* picture = f->core.creative.c_str();
            const SpriteAsset* art = assets_.FindSprite(picture);
            float aw = screenW, ah = screenH;
            if (art && art->width > 0 && art->height > 0) {  // fit, keeping the picture's shape
                float s = std::min(screenW / static_cast<float>(art->width), screenH / static_cast<float>(art->height));
                aw = static_cast<float>(art->width) * s;
                ah = static_cast<float>(art->height) * s;
            }
            float ax = (screenW - aw) / 2, ay = (screenH - ah) / 2;
            if (art) Bleed(out, art, picture, ax, ay, aw, ah, screenW, screenH);
            out.push_back(Picture(picture, ax, ay, aw, ah, Color{0.3f, 0.6f, 0.95f, 1}));
            ScreenRect r = CloseRect(screenW, screenH);
            OverlayQuad close = Picture("btn_close", r.x, r.y, r.w, r.h, Color{0.9f, 0.2f, 0.2f, 1});
            if (f->closeArmed && r.Contains(pointer_)) {  // pressed look, as long as the finger stays on it
                float k = 0.92f;
                close = {close.sprite, r.x + r.w * (1 - k) / 2, r.y + r.h * (1 - k) / 2, r.w * k, r.h * k,
                         Color{close.color.r * 0.75f, close.color.g * 0.75f, close.color.b * 0.75f, close.color.a}};
            }
            out.push_back(close);
        }
    }

    // The live (not destroyed) ad of a kind, and shows and failures over every ad of that kind.
    template <class Ad>
    struct Tally {
        const Ad* current = nullptr;
        int shown = 0, failed = 0;
    };
    template <class Ad>
    static Tally<Ad> Count(const std::vector<std::weak_ptr<Ad>>& ads) {
        Tally<Ad> t;
        for (auto& w : ads)
            if (auto p = w.lock()) {
                // Among several live ads the last created wins.
                if (!p->core.destroyed) t.current = p.get();
                t.shown += p->core.shown;
                t.failed += p->core.failures;
            }
        return t;
    }

    void Describe(nlohmann::ordered_json& out) const {
        auto banner = Count(banners_);
        const LocalBanner* b = banner.current;
        out["banner"] = {{"exists", b != nullptr},
                         {"loaded", b && b->core.state == LoadState::Loaded},
                         {"visible", b && b->OnScreen()},
                         {"creative", b ? b->core.creative : ""},
                         {"shown", banner.shown},
                         {"created", bannersCreated_},
                         {"failed", banner.failed}};
        auto full = Count(fulls_);
        const LocalInterstitial* f = full.current;
        out["interstitial"] = {{"exists", f != nullptr},
                               {"loaded", f && f->IsLoaded()},
                               {"showing", f && f->showing},
                               {"creative", f ? f->core.creative : ""},
                               {"shown", full.shown},
                               {"created", fullsCreated_},
                               {"failed", full.failed}};
    }

private:
    Assets& assets_;
    LocalAdOptions options_;
    AdSize size_ = AdSize::Banner();
    std::vector<std::weak_ptr<LocalBanner>> banners_;
    std::vector<std::weak_ptr<LocalInterstitial>> fulls_;
    std::shared_ptr<Creatives> bannerArt_, fullArt_;
    int bannersCreated_ = 0, fullsCreated_ = 0;
    float lastW_ = 1280, lastH_ = 720;  // the screen of the latest overlay, for the close button
    Vec2 pointer_{-1, -1};              // where the pointer was last seen by the full-screen ad

    // The callback comes first; before any overlay has been drawn, the fallback is 1280x720.
    Vec2 ScreenSize() const { return options_.screenSize ? options_.screenSize() : Vec2{lastW_, lastH_}; }

    float Density() const {
        float d = options_.density ? options_.density() : 1.0f;
        return d > 0 ? d : 1.0f;
    }

    // The banner: its size in points at the screen's density, at the top centre;
    // never wider than the screen (a network serves no banner wider than its slot).
    ScreenRect BannerRect(float screenW, float screenH) const {
        AdRect r = TopBannerArea(size_, Density(), screenW, screenH);
        return {r.x, r.y, r.w, r.h};
    }

    // The page fills the screen at every shape: the picture is fitted whole, and
    // the strips beside it (or above and below) carry its own outermost pixels
    // drawn out to the screen's edge, so its backdrop runs on, never a dark bar.
    void Bleed(std::vector<OverlayQuad>& out, const SpriteAsset* art, const char* picture, float ax, float ay, float aw,
               float ah, float screenW, float screenH) {
        const float edgeU = 1.5f / static_cast<float>(art->width), edgeV = 1.5f / static_cast<float>(art->height);
        constexpr float kSeam = 1;  // pixels under the picture, so no gap shows between them
        auto strip = [&](float x, float y, float w, float h, float u0, float v0, float u1, float v1) {
            if (w <= 0 || h <= 0) return;
            OverlayQuad q = Picture(picture, x, y, w, h, Color{0.3f, 0.6f, 0.95f, 1});
            q.u0 = u0;
            q.v0 = v0;
            q.u1 = u1;
            q.v1 = v1;
            out.push_back(q);
        };
        if (ax > 0) {
            strip(0, ay, ax + kSeam, ah, 0, 0, edgeU, 1);
            strip(ax + aw - kSeam, ay, screenW - ax - aw + kSeam, ah, 1 - edgeU, 0, 1, 1);
        }
        if (ay > 0) {
            strip(ax, 0, aw, ay + kSeam, 0, 0, 1, edgeV);
            strip(ax, ay + ah - kSeam, aw, screenH - ay - ah + kSeam, 0, 1 - edgeV, 1, 1);
        }
    }

    // A picture from content drawn as it is, or a plain rectangle of `fallback` without one.
    OverlayQuad Picture(const char* sprite, float x, float y, float w, float h, Color fallback) {
        const SpriteAsset* asset = assets_.FindSprite(sprite);
        // White leaves the sprite's own colours unchanged.
        return {asset, x, y, w, h, asset ? Color{1, 1, 1, 1} : fallback};
    }

    void Configure(AdCore& core, const std::string& unitId, bool fail) const {
        core.unitId = unitId;
        // A negative delay becomes 0, and even then the load ends in an Update and not inside
        // LoadAd.
        core.delay = std::max(0.0f, options_.loadDelay);
        core.fail = fail;
    }

    template <class Ad>
    static void Gather(const std::shared_ptr<Ad>& ad, AdCore& core, float dt, std::vector<std::function<void()>>& events) {
        // Read before Tick so that the queued events belong to the load that is finishing. The
        // weak pointer keeps an event from prolonging the ad's life.
        unsigned gen = core.generation;
        std::weak_ptr<Ad> weak = ad;
        core.Tick(dt, ad.get(), events, [weak, gen] {
            auto p = weak.lock();
            return p && p->core.generation == gen;
        });
    }

    void Prune() {
        banners_.erase(std::remove_if(banners_.begin(), banners_.end(), [](auto& w) { return w.expired(); }),
                       banners_.end());
        fulls_.erase(std::remove_if(fulls_.begin(), fulls_.end(), [](auto& w) { return w.expired(); }),
                     fulls_.end());
    }

    // Finds the ad that receives input and covers the game. The plain pointer does not keep it
    // alive, so use it only within the call.
    LocalInterstitial* Shown() const {
        for (auto& w : fulls_)
            if (auto p = w.lock(); p && p->showing) return p.get();
        return nullptr;
    }

    static ScreenRect CloseRect(float screenW, float screenH) {
        float ui = screenH / kUiHeight;
        // On a 1280x720 screen, with 1080 UI units to the height, the button is 80 pixels wide
        // with a margin of about 18.7, so its left edge is near 1181.
        float s = kCloseSize * ui, m = kCloseMargin * ui;
        return {screenW - m - s, m, s, s};
    }
};

}  // namespace

AdRect TopBannerArea(AdSize size, float density, float screenW, float screenH) {
    float d = density > 0 ? density : 1.0f;
    // A screen shorter than a phone held sideways (a small desktop window) shows
    // the banner as a phone would, scaled down with it.
    if (screenH > 0) d = std::min(d, screenH / kPhonePointsHigh);
    float bw = static_cast<float>(size.width) * d, bh = static_cast<float>(size.height) * d;
    if (bw > screenW && bw > 0) {
        bh *= screenW / bw;
        bw = screenW;
    }
    return {(screenW - bw) / 2, 0, bw, bh};
}

// The options are copied, but the assets are held by reference and must outlive the client.
std::unique_ptr<AdClient> CreateLocalAdClient(Assets& assets, const LocalAdOptions& options) {
    return std::make_unique<LocalAdClient>(assets, options);
}

bool DescribeLocalAds(const AdClient* client, nlohmann::ordered_json& out) {
    // A null client also gives null here, and so returns false.
    auto* local = dynamic_cast<const LocalAdClient*>(client);
    if (!local) return false;
    local->Describe(out);
    return true;
}

}  // namespace bw
