// The shipped ad client: our own house ads, served from content.
#pragma once

#include <memory>
#include <string>

#include "ads.h"

namespace bw {

class Engine;
class Assets;

struct LocalAdOptions {
    float loadDelay = 1;            // seconds of game time a load takes
    bool failBanner = false;        // loads fail (the client raises its own failure event)
    bool failInterstitial = false;
};

std::unique_ptr<AdClient> CreateLocalAdClient(Assets& assets, const LocalAdOptions& options);

}  // namespace bw
