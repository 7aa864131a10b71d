// The longest frame the game simulates (kMaxFrameTime): a hitch of a second, a
// game held in a debugger or a clock that runs backwards is taken as at most
// a tenth of a second of game time, never as a leap.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine_test_util.h"

namespace bw::test {
namespace {

struct FrameCase {
    const char* what;
    float realDt;
    float timeScale;
    float expectUnscaled;  // what the frame is taken as, seconds
};

TEST(FrameClamp, EveryFrameIsTakenAsAtMostATenthOfASecond) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const FrameCase cases[] = {
        {"a one-second hitch", 1.0f, 1, 0.1f},
        {"a minute in a debugger", 60.0f, 1, 0.1f},
        {"an endless frame", inf, 1, 0.1f},
        {"a frame just over the limit", 0.1001f, 1, 0.1f},
        {"an ordinary frame", 1.0f / 60, 1, 1.0f / 60},
        {"a slow frame under the limit", 0.08f, 1, 0.08f},
        {"a clock that ran backwards", -0.5f, 1, 0},
        {"no clock at all", nan, 1, 0},
        {"a hitch in slow motion", 1.0f, 0.5f, 0.1f},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine{FixtureConfig()};
        engine.time().timeScale = c.timeScale;
        engine.Frame(c.realDt);
        EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, c.expectUnscaled);
        EXPECT_FLOAT_EQ(engine.time().deltaTime, c.expectUnscaled * c.timeScale);
        EXPECT_NEAR(engine.time().time, c.expectUnscaled * c.timeScale, 1e-6);
    }
    EXPECT_FLOAT_EQ(kMaxFrameTime, 0.1f);
}

TEST(FrameClamp, TenOneSecondFramesAdvanceTheGameOneSecond) {
    Engine engine{FixtureConfig()};
    ASSERT_TRUE(engine.LoadSceneNow(0).empty());
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f);
    EXPECT_NEAR(engine.time().time, 1.0, 1e-5);
    EXPECT_EQ(engine.time().frame, 10u);
}

}  // namespace
}  // namespace bw::test
