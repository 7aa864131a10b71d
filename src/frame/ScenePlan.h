// The plan of scenes by build index, and the timing the menus share.
#pragma once

namespace bw {

constexpr int kMainMenuScene = 0;
constexpr int kBallChoiceScene = 1;  // the levels follow from index 2 on
// Each menu asks for the banner this long after its scene starts, seconds.
constexpr float kBannerDelay = 0.5f;

}  // namespace bw
