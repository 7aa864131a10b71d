// The shipped ad client: our own house ads, served from content (sprites
// ad_banner_1, ad_banner_2, ... and ad_full_1, ... served in turn, and btn_close). Loads take `loadDelay` seconds of game
// time and finish inside Update, where every event is raised: never from
// inside a call of the game. A shown full-screen ad covers the screen with a
// close button; while it shows, Blocking() is true. A destroyed ad that is
// asked to load again is served as a fresh ad for the same unit.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/ads/ads.h"

namespace bw {

class Engine;
class Assets;

struct LocalAdOptions {
    float loadDelay = 1;            // seconds of game time a load takes
    bool failBanner = false;        // loads fail (the client raises its own failure event)
    bool failInterstitial = false;
    // Screen pixels per device-independent point, as an ad network sizes its
    // banners: the standard banner is 320x50 points whatever the screen, so it
    // is 320x50 pixels on a desktop window or a browser page at 100%, and three
    // times that on a phone of density 3. When empty, 1.
    std::function<float()> density;
    // The screen in pixels, to find the close button under the pointer. When
    // empty, the size of the latest Overlay() is used.
    std::function<Vec2()> screenSize;
};

// Where a banner of `size` points sits at the top centre of a screen of
// `screenW` x `screenH` pixels at `density` pixels per point: never wider than
// the screen, and on a screen less than kPhonePointsHigh points high (a small
// window) scaled down with it, so it takes no more of it than of a phone.
constexpr float kPhonePointsHigh = 390;  // a phone held sideways
AdRect TopBannerArea(AdSize size, float density, float screenW, float screenH);

std::unique_ptr<AdClient> CreateLocalAdClient(Assets& assets, const LocalAdOptions& options);

// Writes the house ads' state into `out` for the dump: "banner" {exists, loaded,
// visible, shown, created, failed} and "interstitial" {exists, loaded, showing,
// shown, created, failed}. False (and nothing written) when `client` is not ours.
bool DescribeLocalAds(const AdClient* client, nlohmann::ordered_json& out);

}  // namespace bw
