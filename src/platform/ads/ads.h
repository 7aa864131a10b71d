// The ad client: what the game asks of an ad network. The shipped client
// (LocalAdClient) serves our own house ads from content; a real network's SDK
// would be another implementation of the same interface.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset_handles.h"
#include "platform/core/math.h"

namespace bw {

// A default ad request: no keywords, test devices, targeting or extras.
struct AdRequest {};

struct AdSize {
    int width = 320, height = 50;
    static AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top };

struct AdEventArgs {};
using AdHandler = std::function<void(const void* sender, const AdEventArgs& e)>;

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void OnAdLoaded(AdHandler handler) = 0;  // raised each time an ad has loaded
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void OnAdClosed(AdHandler handler) = 0;  // raised when the player closes a shown ad
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

// Something the ad client wants drawn over the game, in screen pixels.
// A rectangle of the screen in pixels, from its top-left corner.
struct AdRect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct OverlayQuad {
    const SpriteAsset* sprite = nullptr;  // nullptr: a plain colour rectangle
    float x = 0, y = 0, w = 0, h = 0;     // top-left corner and size
    Color color;
    // The part of the picture drawn, as shares of its width and height.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class AdClient {
public:
    virtual ~AdClient() = default;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;

    // Engine hooks, on the game loop.
    virtual void Update(float /*realDt*/) {}
    // A full-screen ad covers the game: the game is paused and input goes to the ad.
    virtual bool Blocking() const { return false; }
    // Pointer input while Blocking(); screen pixels.
    virtual void Pointer(bool /*pressed*/, bool /*released*/, Vec2 /*screen*/) {}
    virtual void Overlay(float /*screenW*/, float /*screenH*/, std::vector<OverlayQuad>& /*out*/) {}
    // Closes a shown full-screen ad, as the player's close button does.
    virtual bool CloseShown() { return false; }
    // True where a shown ad (the banner) covers this screen point: a press
    // there belongs to the ad and never reaches the game.
    virtual bool Covers(Vec2 /*screen*/) const { return false; }
    // Where the banner is on a screen of this size while it is on screen; false
    // while no banner shows.
    virtual bool BannerArea(float /*screenW*/, float /*screenH*/, AdRect& /*out*/) const { return false; }
};

}  // namespace bw
