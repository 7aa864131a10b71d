/*
 * Requests a banner and a full-screen ad from the engine's ad client and reacts to their load and
 * close events. OnStart makes the controller the shared instance before it requests both ads, and
 * from then on the static calls forward to it. Both ad pointers stay null when there is no client,
 * so each use tests them first. OnDestroy or the engine's shutdown clears the shared instance.
 */
#include "ads/AdsCotroller.h"

#include <nlohmann/json.hpp>

#include "platform/ads/local_ads.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(AdsCotroller);

AdsCotroller* AdsCotroller::instance = nullptr;

namespace {
// The constant is there to make AddSetup run during static initialisation, which registers the
// hooks below.
const bool kAdsHooked = Registry::Global().AddSetup([](Engine& engine) {
    engine.AddDumpSection("ads", [&engine](nlohmann::ordered_json& out) {
        int controllers = 0;
        for (GameObject* o : engine.Objects())
            for (auto* c : o->GetAll<AdsCotroller>()) controllers += c->enabled() ? 1 : 0;
        out["controllers"] = controllers;
        DescribeLocalAds(engine.ads(), out);
    });
    // Several engines can exist in one process, as when content is checked on a scratch one, so
    // only the engine that owns the live controller clears the pointer.
    engine.onShutdown.push_back([&engine] {
        if (AdsCotroller::live() && &AdsCotroller::live()->engine() == &engine) AdsCotroller::ForgetLive();
    });
});
}  // namespace

void AdsCotroller::Fields(FieldBinder& f) {
    f("AndroidBannerID", AndroidBannerID);
    f("AndroidInterstitialID", AndroidInterstitialID);
}

// ---- the static operations -------------------------------------------------------
// The menus rely on a live controller (scene 0 makes it); without one these do nothing.

void AdsCotroller::ShowAds_banner() {
    if (instance) instance->ShowBanner();
}

void AdsCotroller::ShowAds() {
    if (instance) instance->ShowFullAds();
}

void AdsCotroller::HideAds() {
    if (instance) instance->HideBanner();
}

void AdsCotroller::DestroyAds() {
    if (instance) instance->Destroy();
}

// ---- life ------------------------------------------------------------------------

void AdsCotroller::OnCreate() {
    // A controller that belongs to another engine does not count as a duplicate; this one then
    // takes its place in OnStart.
    if (instance && instance != this && &instance->engine() == &engine()) engine().DestroyImmediate(&gameObject());
}

void AdsCotroller::OnStart() {
    gameObject().SurviveLoads();
    instance = this;
    RequestBanner();
    RequestInterstitial();
}

void AdsCotroller::OnDestroy() {
    // Our handlers point at this object: the ads must not outlive it.
    Destroy();
    bannerView.reset();
    interstitial.reset();
    // A copy that never became the live one must leave the pointer alone.
    if (instance == this) instance = nullptr;
}

void AdsCotroller::CheckContent(ContentCheck& c) const {
    c.OneLiveInstance(kTypeName);
    if (AndroidBannerID.empty()) c.Fail("AdsCotroller: AndroidBannerID is empty");
    if (AndroidInterstitialID.empty()) c.Fail("AdsCotroller: AndroidInterstitialID is empty");
    if (gameObject().parent()) c.Fail("AdsCotroller must sit on a root object, so that it can survive scene loads");
}

// ---- requests and events -----------------------------------------------------------

void AdsCotroller::RequestBanner() {
    AdClient* client = engine().ads();
    if (!client) return;
    bannerView = client->CreateBanner(AndroidBannerID, AdSize::Banner(), AdPosition::Top);
    if (!bannerView) return;
    // The handler is attached before the load starts, so that a load which finishes at once is not
    // missed.
    bannerView->OnAdLoaded([this](const void* sender, const AdEventArgs& e) { HandleEventHandler(sender, e); });
    AdRequest fresh;
    bannerView->LoadAd(fresh);
}

void AdsCotroller::RequestInterstitial() {
    AdClient* client = engine().ads();
    if (!client) return;
    interstitial = client->CreateInterstitial(AndroidInterstitialID);
    if (!interstitial) return;
    interstitial->OnAdClosed([this](const void* sender, const AdEventArgs& e) { HandleEventHandler1(sender, e); });
    request = AdRequest{};
    interstitial->LoadAd(*request);
}

// A banner is hidden as soon as it has loaded, so loading alone does not leave it on the screen;
// ShowBanner brings it up later.
void AdsCotroller::HandleEventHandler(const void*, const AdEventArgs&) {
    if (bannerView) bannerView->Hide();
}

void AdsCotroller::HandleEventHandler1(const void*, const AdEventArgs&) {
    if (!interstitial) return;
    // The ad client serves a fresh ad with the same unit for a destroyed one.
    interstitial->Destroy();
    interstitial->LoadAd(request ? *request : AdRequest{});
}

void AdsCotroller::ShowBanner() {
    if (bannerView) bannerView->Show();
}

// Without a loaded ad the call is dropped, not queued for later.
void AdsCotroller::ShowFullAds() {
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

void AdsCotroller::HideBanner() {
    if (bannerView) bannerView->Hide();
}

// Destroys the ads but keeps the pointers, so the controller stays live after DestroyAds;
// OnDestroy goes on to drop them.
void AdsCotroller::Destroy() {
    if (bannerView) bannerView->Destroy();
    if (interstitial) interstitial->Destroy();
}

}  // namespace bw
