// The game's two ads: a banner at the top of the screen and a full-screen ad.
// The first controller survives every scene load and requests both ads as it
// starts; later copies remove themselves at once. The menus reach it only
// through the static operations.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ads/ads.h"
#include "platform/core/behaviour.h"

namespace bw {

class AdsCotroller : public Behaviour {
    BW_BEHAVIOUR(AdsCotroller)
public:
    // Ad unit identifiers of our ad-network account; the scene may override them.
    std::string AndroidBannerID = "ca-app-pub-0000000000000000/0000000001";
    std::string AndroidInterstitialID = "ca-app-pub-0000000000000000/0000000002";

    // Shows the banner (the menus call it 0.5 s after they start).
    static void ShowAds_banner();
    // Shows the full-screen ad if one is loaded (Back, Home and Next).
    static void ShowAds();
    static void HideAds();
    static void DestroyAds();

    // The one live controller, or nullptr.
    static AdsCotroller* live() { return instance; }
    // The engine is going away: no controller is live any more.
    static void ForgetLive() { instance = nullptr; }

    void Fields(FieldBinder& f) override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void CheckContent(ContentCheck& c) const override;

private:
    static AdsCotroller* instance;
    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<InterstitialAd> interstitial;
    std::optional<AdRequest> request;  // kept for the full-screen ad's reloads

    void RequestBanner();
    void RequestInterstitial();
    void HandleEventHandler(const void* sender, const AdEventArgs& e);
    void HandleEventHandler1(const void* sender, const AdEventArgs& e);
    void ShowBanner();
    void ShowFullAds();
    void HideBanner();
    void Destroy();
};

}  // namespace bw
