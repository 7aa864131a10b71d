// The sound mix: gain ramps, the limiter, and what the player hears through
// whole scenes, captured by the offline mixer on the game clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine_test_util.h"
#include "level_session.h"
#include "frame/GlobalValue.h"
#include "app/app.h"
#include "platform/ads/local_ads.h"
#include "platform/audio/loudness.h"
#include "platform/audio/mix.h"
#include "platform/audio/offline_audio.h"
#include "platform/components.h"
#include "platform/sdl/media.h"

namespace bw::test {
namespace {

// Checks sample arithmetic at three depths: the ramp and limiter alone on hand-made buffers, a
// fixture scene whose one clip is a constant value, and whole levels driven by demo scripts. In
// the scene tests an OfflineAudio is moved into the engine's config while the test keeps a raw
// pointer to it, so running frames adds samples that StepsOf, PeakIn and FullScaleSamples then
// measure. That pointer must not be used once the engine is gone. The music switch lives in
// GlobalValue and outlasts an engine, so Heard turns it on both when it starts and when it ends.
constexpr float kFull = 32768.0f;
constexpr int kC = mix::kFrameChannels;
const float kRampFrames = mix::kRampSeconds * mix::kRate;

// ---- the gain ramp --------------------------------------------------------------

TEST(GainRamp, MovesInStraightStepsToItsTarget) {
    struct Case {
        float start, target;
    } cases[] = {{0, 1}, {0, 0.5f}, {1, 0}, {0.5f, 0}, {0.5f, 1}, {1, 0.25f}};
    for (const Case& c : cases) {
        mix::GainRamp r;
        // Start sets where the gain is headed, but the gain itself begins at 0. The loop below
        // lets it settle on the start value, so that only the ramp under test is counted.
        r.Start(c.start);
        while (r.gain() != r.target()) r.Next(mix::kRate);
        r.SetTarget(c.target);
        int frames = 0;
        float last = r.gain(), worst = 0;
        // The cap of ten full ramps turns a gain that never lands exactly on its target into a
        // failed check below instead of an endless loop.
        while (r.gain() != c.target && frames < 10 * kRampFrames) {
            worst = std::max(worst, std::fabs(r.Next(mix::kRate) - last));
            last = r.gain();
            ++frames;
        }
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target);
        EXPECT_EQ(r.gain(), c.target);
        EXPECT_NEAR(frames, std::fabs(c.target - c.start) * kRampFrames, 1.5f);
        EXPECT_LE(worst, 1.0f / kRampFrames + 1e-6f) << "one straight ramp, never a jump";
    }
}

TEST(GainRamp, KeepsTargetsInRangeAndKnowsWhenFadedOut) {
    mix::GainRamp r;
    r.Start(3.0f);
    EXPECT_EQ(r.target(), 1.0f);
    r.SetTarget(-1.0f);
    EXPECT_EQ(r.target(), 0.0f);
    // NaN compares false with everything, so a plain clamp could pass it on and the gain would
    // never equal its target. It has to come out as 0.
    r.SetTarget(std::nanf(""));
    EXPECT_EQ(r.target(), 0.0f);
    EXPECT_TRUE(r.Silent()) << "started at 0, headed for 0";
    r.SetTarget(1);
    // One step lifts the gain just above 0. Turning the target back to 0 is then not enough for
    // Silent: the gain must take that step down again first.
    r.Next(mix::kRate);
    r.SetTarget(0);
    EXPECT_FALSE(r.Silent()) << "still on its way down";
    r.Next(mix::kRate);
    EXPECT_TRUE(r.Silent());
}

TEST(GainRamp, ScalesEveryChannelOfAFrameByGainAndHeadroom) {
    mix::GainRamp r;
    r.Start(1);
    while (r.gain() < 1) r.Next(mix::kRate);
    std::vector<std::int16_t> s = {20000, -20000, 32767, -32768};
    // At full gain only the headroom is left, a quarter: 20000 becomes 5000. 32767 / 4 is 8191.75
    // and must give 8192, so the result is rounded, not cut off.
    r.Apply(s.data(), 2, 2, mix::kRate);
    EXPECT_EQ(s[0], 5000);
    EXPECT_EQ(s[1], -5000);
    EXPECT_EQ(s[2], 8192);
    EXPECT_EQ(s[3], -8192);
}

// ---- the limiter ----------------------------------------------------------------

// `frames` stereo frames of a sine at `amplitude` of full scale, as it reaches the
// limiter: at the headroom, saturated as the mixer's sum would be.
std::vector<std::int16_t> SumOfSine(float amplitude, float hz, int frames) {
    std::vector<std::int16_t> s(static_cast<size_t>(frames) * kC);
    for (int f = 0; f < frames; ++f) {
        // With headroom at a quarter, an amplitude of 3.9 arrives as 0.975 of full scale and fits,
        // while 6 would arrive as 1.5 and is flattened at the 16-bit limits on the next line.
        float v = amplitude * mix::kHeadroom * std::sin(2 * 3.14159265f * hz * f / mix::kRate) * kFull;
        long q = std::clamp(std::lround(v), -32768L, 32767L);
        for (int c = 0; c < kC; ++c) s[static_cast<size_t>(f * kC + c)] = static_cast<std::int16_t>(q);
    }
    return s;
}

// `from` counts single samples, not frames, unlike the ranges of PeakIn and StepsOf.
float Peak(const std::vector<std::int16_t>& s, size_t from = 0) {
    float p = 0;
    for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::fabs(s[i] / kFull));
    return p;
}

TEST(Limiter, HoldsEveryMixUnderItsCeilingAndLeavesQuietOnesAlone) {
    struct Case {
        float amplitude, hz;
        float expectPeak;  // what comes out, at least (the ceiling when limited)
    } cases[] = {{0.3f, 440, 0.3f}, {0.85f, 100, 0.85f}, {1.5f, 440, mix::kCeiling},
                 {3.9f, 60, mix::kCeiling}, {6.0f, 3000, mix::kCeiling}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amplitude << " of full scale at " << c.hz << " Hz");
        std::vector<std::int16_t> s = SumOfSine(c.amplitude, c.hz, mix::kRate / 2);
        mix::Limiter limiter;
        limiter.Process(s.data(), mix::kRate / 2, kC);
        // The limiter also makes up the headroom: a sine of 0.3 goes in at 0.075 and comes out at
        // 0.3. The upper bound allows for rounding to 16 bits, and the next check keeps a loud mix
        // from being pushed down further than it needs.
        EXPECT_LE(Peak(s), mix::kCeiling + 1e-3f);
        EXPECT_NEAR(Peak(s), c.expectPeak, 0.02f);
        if (c.amplitude < mix::kCeiling) {
            // gain() is the reduction alone, without the make-up for the headroom, which is why it
            // reads 1 here although the samples came out louder than they went in.
            EXPECT_FLOAT_EQ(limiter.gain(), 1.0f) << "untouched below the ceiling";
        }
    }
}

TEST(Limiter, ComesBackUpSmoothlyAfterALoudBurst) {
    mix::Limiter limiter;
    std::vector<std::int16_t> loud = SumOfSine(2.5f, 200, mix::kRate / 10);
    limiter.Process(loud.data(), mix::kRate / 10, kC);
    // A peak of 2.5 needs a gain of at most 1 / 2.5 = 0.4 to fit full scale, and a little less to
    // fit under the ceiling.
    EXPECT_LT(limiter.gain(), 0.4f);
    std::vector<std::int16_t> quiet = SumOfSine(0.2f, 200, mix::kRate);
    float last = limiter.gain(), worst = 0;
    for (int f = 0; f < mix::kRate; ++f) {
        // One frame per call, so the gain can be read between frames. The limiter carries its
        // state from call to call, and the release goes on where the burst left it.
        limiter.Process(&quiet[static_cast<size_t>(f * kC)], 1, kC);
        // The difference is signed, so only rises count. A drop in gain would not show up here.
        worst = std::max(worst, limiter.gain() - last);
        last = limiter.gain();
    }
    EXPECT_GT(limiter.gain(), 0.99f) << "back to full level within a second";
    EXPECT_LT(worst, 0.001f) << "by a smooth release, not a jump";
}

TEST(Mix, TheSumSaturatesLikeTheMixersOwn) {
    std::vector<std::int16_t> a = {30000, -30000, 100, 0}, b = {10000, -10000, -50, -32768};
    // The sum is written into the first buffer. 30000 + 10000 = 40000 is held at 32767 instead of
    // wrapping to a negative value, and 0 - 32768 still fits and is kept.
    mix::AddSaturated(a.data(), b.data(), 4);
    EXPECT_EQ(a, (std::vector<std::int16_t>{32767, -32768, 50, -32768}));
}

// ---- the offline mixer on a small scene ----------------------------------------

// The largest sample-to-sample step of the captured mix, as a share of full
// scale, in frames [from, to), over what the clips themselves step there.
struct Steps {
    float worst = 0;       // of the mix
    float unexplained = 0; // beyond the clips' own steps: made by the mixing
    long at = -1;          // frame of the worst unexplained step
};

Steps StepsOf(const OfflineAudio& a, long from = 1, long to = -1) {
    const std::vector<std::int16_t>& s = a.samples();
    const std::vector<float>& own = a.clipSteps();
    if (to < 0) to = a.frames();
    Steps r;
    // Each frame is compared with the one before it, so the scan cannot begin before frame 1. When
    // `from` is the moment of an action, the step into its first frame is included.
    for (long f = std::max(from, 1L); f < to; ++f) {
        for (int c = 0; c < kC; ++c) {
            // The samples are subtracted as int, so a swing from one limit to the other does not
            // wrap. It counts as nearly 2, not 1.
            float d = std::fabs(s[static_cast<size_t>(f * kC + c)] - s[static_cast<size_t>((f - 1) * kC + c)]) / kFull;
            r.worst = std::max(r.worst, d);
            // The clips' own step is one number per frame, used for both channels. If the mix
            // moves by 0.30 where the clips account for 0.28, only 0.02 is put down to the mixing.
            float beyond = d - own[static_cast<size_t>(f)];
            if (beyond > r.unexplained) {
                r.unexplained = beyond;
                r.at = f;
            }
        }
    }
    return r;
}

// Counts samples, so a frame at the limit in both channels adds two. -32767 counts as well as
// -32768, which treats both ends alike.
long FullScaleSamples(const OfflineAudio& a) {
    return std::count_if(a.samples().begin(), a.samples().end(),
                         [](std::int16_t v) { return v >= 32767 || v <= -32767; });
}

float PeakIn(const OfflineAudio& a, long from, long to) {
    float p = 0;
    // The range is given in frames and cut at the end of the capture. An empty range yields 0, so
    // a check for silence means something only if the frames were really run.
    for (long i = from * kC; i < to * kC && i < static_cast<long>(a.samples().size()); ++i)
        p = std::max(p, std::fabs(a.samples()[static_cast<size_t>(i)] / kFull));
    return p;
}

// A clip that holds one value: the hardest case for clicks, since every start,
// stop and volume change shows as a step.
class OfflineMixTest : public ::testing::Test {
protected:
    OfflineMixTest() {
        auto audio = std::make_unique<OfflineAudio>([](const std::string& path, std::vector<std::int16_t>& frames,
                                                       std::string& error) {
            // Only this one path decodes. Any other makes the loader return false with the path in
            // the error, which the test of the broken clip relies on.
            if (path != "steady") {
                error = path + ": no such clip";
                return false;
            }
            frames.assign(static_cast<size_t>(mix::kRate) * kC, 24000);  // 1 s
            return true;
        });
        // Taken before the move below, after which `audio` is empty and the engine's config owns
        // the mixer.
        mixer = audio.get();
        EngineConfig config = FixtureConfig();
        config.audio = std::move(audio);
        engine = std::make_unique<Engine>(std::move(config));
        clip.name = clip.path = "steady";
        clip.length = 1;
        source = engine->CreateObject("Speaker")->Add<AudioSource>();
        source->clip.asset = &clip;
    }

    // Declared before the engine, so it is destroyed after it: the source holds a bare pointer to
    // this clip.
    ClipAsset clip;
    std::unique_ptr<Engine> engine;
    OfflineAudio* mixer = nullptr;
    AudioSource* source = nullptr;

    long Now() const { return mixer->frames(); }
};

// One-shots: a start, a stop or a jump of volume is over in a few milliseconds.
TEST_F(OfflineMixTest, StartsStopsAndVolumeChangesRampInAFewMilliseconds) {
    struct Case {
        const char* what;
        std::function<void(AudioSource&)> act;
    } cases[] = {
        {"start", [](AudioSource& s) { s.Play(); }},
        {"volume down", [](AudioSource& s) { s.volume = 0.1f; }},
        {"volume up", [](AudioSource& s) { s.volume = 1; }},
        {"stop mid-clip", [](AudioSource& s) { s.Stop(); }},
        {"start again", [](AudioSource& s) { s.Play(); }},
        {"played again while it sounds", [](AudioSource& s) { s.Play(); }},
        {"object deactivated", [](AudioSource& s) { s.gameObject().SetActive(false); }},
    };
    RunFrames(*engine, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long from = Now();
        c.act(*source);
        RunFrames(*engine, 6);
        Steps s = StepsOf(*mixer, from);
        EXPECT_LE(s.worst, 0.02f) << "a step of " << s.worst << " of full scale at frame " << s.at;
        if (std::string(c.what) == "played again while it sounds") {
            EXPECT_GT(PeakIn(*mixer, from, Now()), 0.5f) << "the old one fades as the new one comes in";
        }
    }
    EXPECT_EQ(mixer->voices(), 0) << "faded voices are let go";
    EXPECT_EQ(FullScaleSamples(*mixer), 0);
    EXPECT_TRUE(mixer->error().empty()) << mixer->error();
}

// A one-shot ramps in and out in a few milliseconds; a loop (a fire, a
// machine) fades in and out over a fifth of a second, never faster, so its
// stop is heard as a fade.
TEST_F(OfflineMixTest, AFadeIsOverWithinTheSoundsRampAndTheSoundIsHeardAtItsVolume) {
    struct Case {
        bool loop;
        float seconds;
    } cases[] = {{false, mix::kRampSeconds}, {true, mix::kLoopFadeSeconds}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop ? "loop" : "one-shot");
        source->loop = c.loop;
        long start = Now();
        source->Play();
        RunFrames(*engine, 30);
        long ramp = static_cast<long>(c.seconds * mix::kRate) + 2;
        EXPECT_LT(PeakIn(*mixer, start, start + ramp / 2), 0.45f) << "still rising half way through its ramp";
        // 24000 of full scale, at the headroom and made up again.
        EXPECT_NEAR(PeakIn(*mixer, Now() - 100, Now()), std::min(24000 / kFull, mix::kCeiling), 0.01f);
        long stop = Now();
        source->Stop();
        RunFrames(*engine, 20);
        EXPECT_GT(PeakIn(*mixer, stop + ramp * 4 / 10, stop + ramp / 2), 0.25f) << "fading, not cut";
        EXPECT_EQ(PeakIn(*mixer, stop + ramp, Now()), 0.0f) << "silent after the ramp";
        EXPECT_LE(StepsOf(*mixer, start).worst, 0.02f);
        EXPECT_EQ(mixer->voices(), 0);
    }
}

// The game quits: the whole output fades out over about 50 ms, never cut mid-wave.
TEST_F(OfflineMixTest, QuittingFadesTheOutputOut) {
    source->loop = true;
    source->Play();
    RunFrames(*engine, 30);
    long from = Now();
    mixer->Close();
    long fade = static_cast<long>(mix::kQuitFadeSeconds * mix::kRate);
    EXPECT_GE(Now() - from, fade);
    EXPECT_GT(PeakIn(*mixer, from + fade / 2 - 10, from + fade / 2 + 10), 0.3f) << "half way down";
    EXPECT_EQ(PeakIn(*mixer, from + fade, Now()), 0.0f) << "silent at the end";
    EXPECT_LE(StepsOf(*mixer, from).worst, 0.02f);
}

// Each sound is placed by where its object is on the screen, gently and at an
// equal power; a sound of the UI and the music are in the middle.
TEST_F(OfflineMixTest, SoundsArePlacedByWhereTheirObjectIsOnTheScreen) {
    GameObject* cam = engine->CreateObject("Main Camera");
    cam->Add<Camera>();
    float half = cam->Get<Camera>()->ViewHalfHeight() * engine->screenWidth() / engine->screenHeight();
    struct Case {
        const char* what;
        float x;         // world units from the middle of the screen
        bool ui, music;
        float pan;       // where it is heard
    } cases[] = {{"middle", 0, false, false, 0},
                 {"left edge", -half, false, false, -mix::kPanWidth},
                 {"half way right", half / 2, false, false, mix::kPanWidth / 2},
                 {"far off to the right", 3 * half, false, false, mix::kPanWidth},
                 {"a button at the left", -half, true, false, 0},
                 {"the music, at the left", -half, false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = engine->CreateObject("Placed");
        o->localPosition = {c.x, 0, 0};
        if (c.ui) o->Add<UiImage>();
        AudioSource* s = o->Add<AudioSource>();
        s->clip.asset = &clip;
        s->music = c.music;
        s->volume = 0.5f;  // under the limiter's ceiling at either side
        s->Play();
        RunFrames(*engine, 10);
        const auto& out = mixer->samples();
        float left = std::fabs(out[out.size() - 2] / kFull), right = std::fabs(out[out.size() - 1] / kFull);
        float wantLeft = 0, wantRight = 0;
        mix::PanGains(c.pan, wantLeft, wantRight);
        EXPECT_NEAR(s->pan, c.pan, 1e-4f);
        EXPECT_NEAR(left / right, wantLeft / wantRight, 0.01f);
        const float level = (c.music ? mix::kMusicBus : 1.0f) * 12000 / kFull;  // the music on its bus
        EXPECT_NEAR(left * left + right * right, 2 * level * level, 0.01f) << "as loud anywhere";
        engine->DestroyImmediate(o);
        RunFrames(*engine, 2);
    }
    EXPECT_EQ(FullScaleSamples(*mixer), 0);
}

// A full-screen ad holds the effects still and silent and lets them go on
// after it; the music plays on under it.
class Covering : public AdClient {
public:
    bool covering = false;
    std::shared_ptr<BannerView> CreateBanner(const std::string&, AdSize, AdPosition) override { return nullptr; }
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string&) override { return nullptr; }
    bool Blocking() const override { return covering; }
};

TEST_F(OfflineMixTest, AFullScreenAdHoldsTheEffectsAndTheMusicPlaysOn) {
    auto ads = std::make_unique<Covering>();
    Covering* ad = ads.get();
    engine->SetAdClient(std::move(ads));
    source->loop = true;
    source->Play();
    AudioSource* music = engine->CreateObject("Music")->Add<AudioSource>();
    music->clip.asset = &clip;
    music->music = true;
    music->loop = true;
    music->volume = 0.25f;
    music->Play();
    RunFrames(*engine, 30);
    float both = PeakIn(*mixer, Now() - 100, Now());
    float clock = source->time();
    ad->covering = true;
    long from = Now();
    RunFrames(*engine, 60);
    long fade = static_cast<long>(mix::kLoopFadeSeconds * mix::kRate) + 2;
    EXPECT_GT(Now() - from, mix::kRate * 9 / 10) << "the mix goes on under the ad";
    EXPECT_NEAR(PeakIn(*mixer, from + fade, Now()), 0.25f * mix::kMusicBus * 24000 / kFull, 0.01f) << "the music alone";
    EXPECT_FLOAT_EQ(source->time(), clock) << "the effect holds still";
    EXPECT_TRUE(source->isPlaying());
    ad->covering = false;
    long after = Now();
    RunFrames(*engine, 30);
    EXPECT_NEAR(PeakIn(*mixer, Now() - 100, Now()), both, 0.01f) << "the effect back after the ad";
    EXPECT_GT(source->time(), clock);
    Steps s = StepsOf(*mixer, from);
    EXPECT_LE(s.worst, 0.02f) << "faded out and in, at " << (s.at - from) / float(mix::kRate) << " s";
    (void)after;
}

TEST_F(OfflineMixTest, AClipThatCannotBeDecodedIsSkippedAndNamed) {
    ClipAsset broken{"broken", "broken", 1};
    source->clip.asset = &broken;
    source->Play();
    RunFrames(*engine, 3);
    EXPECT_EQ(mixer->voices(), 0);
    EXPECT_NE(mixer->error().find("broken"), std::string::npos) << mixer->error();
    EXPECT_EQ(PeakIn(*mixer, 0, Now()), 0.0f);
}

// ---- whole scenes, mixed from the real clips -------------------------------------

// The real game, arrived at a scene as a player, heard through the offline mixer.
class Heard {
public:
    std::unique_ptr<Engine> engine;
    OfflineAudio* mixer = nullptr;

    explicit Heard(const std::string& scene, const std::string& colour = "G") : scene_(scene) {
        std::string why;
        std::unique_ptr<OfflineAudio> audio = CreateOfflineAudio(why);
        // A fatal assertion cannot be used in a constructor, so the failure is recorded and
        // `mixer` stays null. Each test has to check it before touching the engine, which is null
        // too.
        if (!audio) {
            ADD_FAILURE() << why;
            return;
        }
        mixer = audio.get();
        EngineConfig config = LevelConfig();
        config.audio = std::move(audio);
        engine = std::make_unique<Engine>(std::move(config));
        engine->SetAdClient(CreateLocalAdClient(engine->assets(), LocalAdOptions{}));
        // The colour and the music switch are set before StartGame, so the scene already finds
        // them when it starts.
        GlobalValue::Bname = GlobalValue::Btype = colour;
        GlobalValue::isMusic = true;
        std::string error;
        EXPECT_TRUE(StartGame(*engine, scene, error)) << error;
    }
    // With BW_MIX_CAPTURE=DIR the mix is kept as DIR/<scene>.raw (16-bit stereo
    // at 44.1 kHz) to be looked at: sox -t raw -e signed -b 16 -c 2 -r 44100 ...
    ~Heard() {
        // Done ahead of the early return, so the switch is restored whether or not a capture is
        // written. Otherwise the next test could begin with the music off.
        GlobalValue::isMusic = true;
        const char* dir = std::getenv("BW_MIX_CAPTURE");
        if (!dir || !mixer) return;
        std::ofstream out(std::string(dir) + "/" + scene_ + ".raw", std::ios::binary);
        out.write(reinterpret_cast<const char*>(mixer->samples().data()),
                  static_cast<std::streamsize>(mixer->samples().size() * sizeof(std::int16_t)));
    }

private:
    std::string scene_;
};

TEST(HeardMix, Level5PlayedThroughWithTheMusicNeverClipsNorClicks) {
    Heard level("level5");
    ASSERT_NE(level.mixer, nullptr);
    PlayScript(*level.engine, *level.engine->assets().ReadText("demo/level5.txt"));
    // The local name hides the namespace for ordinary use, but a name before :: is looked up only
    // among namespaces and types, so mix::kRate still works. As a reference it also sees frames
    // added later.
    const OfflineAudio& mix = *level.mixer;
    ASSERT_TRUE(mix.error().empty()) << mix.error();
    ASSERT_GT(mix.frames(), 24 * mix::kRate) << "the whole play-through was heard";
    EXPECT_GT(PeakIn(mix, 0, mix.frames()), 0.3f) << "and something was playing";
    EXPECT_EQ(FullScaleSamples(mix), 0);
    Steps s = StepsOf(mix);
    // Both limits are on the same number: a step over 0.4 fails twice and is reported as a click,
    // one between 0.05 and 0.4 fails only the second check.
    EXPECT_LE(s.unexplained, 0.4f) << "a click at " << s.at / float(mix::kRate) << " s";
    EXPECT_LE(s.unexplained, 0.05f) << "a step made by the mixing at " << s.at / float(mix::kRate) << " s";
}

TEST(HeardMix, TheSoundSwitchRampsTheMusicOutAndBackIn) {
    Heard menu("main_menu");
    ASSERT_NE(menu.mixer, nullptr);
    RunFrames(*menu.engine, 90);
    const OfflineAudio& mix = *menu.mixer;
    ASSERT_GT(PeakIn(mix, mix.frames() - mix::kRate / 2, mix.frames()), 0.05f) << "the music plays";
    long ramp = static_cast<long>(kRampFrames) + 2;
    // The order matters: switching on is tested from the silence that switching off has left in
    // the same engine.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "switched on" : "switched off");
        long from = mix.frames();
        GlobalValue::isMusic = on;  // what the menu's music button does
        RunFrames(*menu.engine, 30);
        Steps s = StepsOf(mix, from);
        EXPECT_LE(s.unexplained, 0.03f) << "at " << (s.at - from) / float(mix::kRate) << " s after the switch";
        if (!on) {
            // Looks at the second quarter of the ramp, where a fading gain is still above 0 but a
            // sound cut at the switch would already be silent.
            EXPECT_GT(PeakIn(mix, from + ramp / 4, from + ramp / 2), 0.0f) << "fading, not cut";
            EXPECT_EQ(PeakIn(mix, from + ramp, mix.frames()), 0.0f) << "true silence after the ramp";
        } else {
            EXPECT_GT(PeakIn(mix, from, from + ramp), 0.0f) << "heard again at once";
        }
    }
}

// Done with the car level, the player taps Next and a full-screen ad covers
// the game: the car's engine fades out and holds still under it, the music
// plays on.
TEST(HeardMix, TheCarsEngineHoldsUnderTheFullScreenAdAndTheMusicPlaysOn) {
    Heard level("car");
    ASSERT_NE(level.mixer, nullptr);
    Engine& e = *level.engine;
    PlayScript(e, *e.assets().ReadText("demo/car.txt"));
    AudioSource* car = nullptr;
    for (AudioSource* s : e.audioSources())
        if (s->clip.name() == "car") car = s;
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(car->isPlaying());
    EXPECT_GE(level.mixer->heard(), 2) << "the engine and the music";
    PlayScript(e, "click Next\n");
    for (int i = 0; i < 120 && !e.ads()->Blocking(); ++i) RunFrames(e, 1);
    ASSERT_TRUE(e.ads()->Blocking()) << "a full-screen ad after the car level";
    long from = level.mixer->frames();
    RunFrames(e, 30);
    EXPECT_TRUE(car->isPlaying()) << "held, not stopped";
    EXPECT_EQ(level.mixer->heard(), 1) << "only the music is heard under the ad";
    EXPECT_GT(PeakIn(*level.mixer, from + mix::kRate / 4, level.mixer->frames()), 0.05f) << "the music plays on";
    Steps s = StepsOf(*level.mixer, from);
    EXPECT_LE(s.unexplained, 0.05f) << "at " << (s.at - from) / float(mix::kRate) << " s into the ad";
    e.ads()->CloseShown();
    RunFrames(e, 30);
    EXPECT_FALSE(e.ads()->Blocking());
}

// Every level of the build list, played through by its demo with the sound
// on, the music over it: no clipping and no click (a loop's wrap included), and
// as loud as phone games are, every level about as loud as the others
// (BS.1770: gated, K-weighted).
TEST(HeardMix, EveryLevelPlayedThroughNeverClipsNorClicksAndIsAsLoudAsTheOthers) {
    Engine list(LevelConfig());
    std::vector<std::string> levels(list.buildList().begin() + 2, list.buildList().end());
    ASSERT_FALSE(levels.empty());
    std::vector<float> all;  // 400 ms blocks of the whole play-through
    float quietest = 0, loudest = -100;
    for (const std::string& name : levels) {
        SCOPED_TRACE(name);
        Heard level(name);
        ASSERT_NE(level.mixer, nullptr);
        auto demo = level.engine->assets().ReadText("demo/" + name + ".txt");
        ASSERT_TRUE(demo.has_value()) << "no demo script";
        PlayScript(*level.engine, *demo);
        const OfflineAudio& mix = *level.mixer;
        EXPECT_TRUE(mix.error().empty()) << mix.error();
        EXPECT_EQ(FullScaleSamples(mix), 0);
        Steps s = StepsOf(mix);
        EXPECT_LE(s.unexplained, 0.05f) << "a step made by the mixing at " << s.at / float(mix::kRate) << " s";
        std::vector<float> blocks = loudness::Blocks(mix.samples().data(), mix.frames(), kC, mix::kRate);
        float lufs = loudness::Integrated(blocks), peak = loudness::TruePeak(mix.samples().data(), mix.frames(), kC);
        std::printf("  %-8s %5.1f s  %6.1f LUFS  true peak %5.1f dBTP\n", name.c_str(), mix.frames() / float(mix::kRate),
                    lufs, peak);
        EXPECT_LE(peak, -1.0f) << "true peak";
        quietest = std::min(quietest, lufs);
        loudest = std::max(loudest, lufs);
        all.insert(all.end(), blocks.begin(), blocks.end());
    }
    float whole = loudness::Integrated(all);
    std::printf("  the whole play-through: %.1f LUFS, levels %.1f to %.1f LUFS\n", whole, quietest, loudest);
    EXPECT_NEAR(whole, -16.0f, 1.0f) << "integrated loudness of the play-through";
    EXPECT_LE(loudest - quietest, 2.0f) << "every level within 2 LU of the others";
}

// The chime that crowns a level stands 3 to 6 LU over the music, on 3 s
// windows: heard as a reward, not as a jolt.
TEST(HeardMix, TheChimeStandsALittleOverTheMusic) {
    std::string why;
    std::unique_ptr<OfflineAudio> audio = CreateOfflineAudio(why);
    ASSERT_NE(audio, nullptr) << why;
    OfflineAudio* mix = audio.get();
    EngineConfig config = LevelConfig();
    config.audio = std::move(audio);
    Engine e(std::move(config));
    auto play = [&](const char* clip, float volume, bool music) {
        AudioSource* s = e.CreateObject(clip)->Add<AudioSource>();
        s->clip.asset = e.assets().FindClip(clip);
        s->volume = volume;
        s->music = s->loop = music;
        s->Play();
        return s;
    };
    auto shortTerm = [&](long from) {
        std::vector<float> b = loudness::Blocks(&mix->samples()[static_cast<size_t>(from * kC)], 3L * mix::kRate, kC,
                                                mix::kRate, 3.0f);
        return b.empty() ? loudness::kSilence : b.front();
    };
    AudioSource* music = play("music", 0.5f, true);  // the music manager's volume, on the music bus
    RunFrames(e, 60 * 12);
    float musicAlone = loudness::kSilence;
    for (long at = 0; at + 3L * mix::kRate <= mix->frames(); at += mix::kRate) musicAlone = std::max(musicAlone, shortTerm(at));
    music->Stop();
    RunFrames(e, 10);
    long from = mix->frames();
    play("chime", 1, false);
    RunFrames(e, 60 * 3 + 5);
    float chime = shortTerm(from);
    std::printf("  the chime %.1f LUFS, the music %.1f LUFS (its loudest 3 s)\n", chime, musicAlone);
    EXPECT_GE(chime - musicAlone, 3.0f);
    EXPECT_LE(chime - musicAlone, 6.0f);
}

// Level 2's actions are heard: the tray going in, the button turned on, the
// freezer humming while it freezes and quiet once done, the button turned off.
TEST(HeardMix, Level2SoundsFollowTheFreezer) {
    LevelSession level;
    level.Arrive("level2");
    AudioSource* hum = level.Find("FreezerSound")->Get<AudioSource>();
    AudioSource* knob = level.Find("Knob")->Get<AudioSource>();
    level.Play("wait 1\ndrag tray Freezer 0.2\n");  // a quick drag: the knock still sounds after it
    AudioSource* trayIn = level.Find("TrayIn")->Get<AudioSource>();  // found once the tray is in
    EXPECT_TRUE(trayIn->isPlaying()) << "the tray goes in with a knock";
    EXPECT_FALSE(hum->isPlaying());
    level.Play("wait 1\ntap \"freeze button\"\n");
    EXPECT_TRUE(knob->isPlaying()) << "the button clicks as it turns";
    EXPECT_TRUE(hum->isPlaying()) << "the freezer hums";
    // Brackets the end of the freezing: the hum must still sound 4.5 seconds after the tap and be
    // quiet one second later.
    level.Play("wait 4.5\n");
    EXPECT_TRUE(hum->isPlaying()) << "all through the freezing";
    level.Play("wait 1\n");
    EXPECT_FALSE(hum->isPlaying()) << "and is quiet once it is done";
    // The first click must be over by now, or the check after the next tap could be met by the old
    // sound instead of a new one.
    EXPECT_FALSE(knob->isPlaying());
    level.Play("tap \"freeze button\"\n");
    EXPECT_TRUE(knob->isPlaying()) << "turned off, it clicks again";
    EXPECT_FALSE(hum->isPlaying());
}

TEST(HeardMix, Level2IsSilentWithTheSoundOff) {
    LevelSession level;
    level.Arrive("level2", "R", "WR", false);
    level.Play(*level.engine.assets().ReadText("demo/level2.txt"));
    // Volumes are checked, not isPlaying: with the switch off a source may still play, only at
    // volume 0, as the pops of level 7 do.
    for (const char* name : {"FreezerSound", "Knob", "TrayIn"})
        EXPECT_EQ(level.Find(name)->Get<AudioSource>()->volume, 0.0f) << name;
}

// Level 7: each ball pops as it lands in the box, at the switch's volume.
TEST(HeardMix, Level7EachBallPopsIntoTheBox) {
    for (bool music : {true, false}) {
        SCOPED_TRACE(music ? "sound on" : "sound off");
        LevelSession level;
        level.Arrive("level7", "R", "WR", music);
        level.Frames(30);
        for (int i = 1; i <= 4; ++i) {
            std::string piece = "B" + std::to_string(i);
            level.Play("drag " + piece + " \"box open2\" 0.1\n");  // quick: the pop still sounds after it
            AudioSource* pop = nullptr;
            // Several objects may be called "Pop", so a search by name alone could return another
            // ball's. The parent's name tells them apart: piece B3 is matched with the Pop under
            // Ball3.
            for (GameObject* o : level.engine.Objects())
                if (o->name == "Pop" && o->parent() && o->parent()->name == "Ball" + std::to_string(i)) pop = o->Get<AudioSource>();
            ASSERT_NE(pop, nullptr) << piece;
            EXPECT_TRUE(pop->isPlaying()) << piece;
            EXPECT_EQ(pop->volume, music ? 1.0f : 0.0f) << piece;
            level.Frames(20);
        }
    }
}

// Every sound made for the game is played somewhere: by a scene, a template or
// the music manager.
TEST(HeardMix, EveryClipMadeIsUsed) {
    std::string used;
    for (const char* dir : {"scenes", "templates"}) {
        for (const auto& f : std::filesystem::directory_iterator(std::string(BW_CONTENT_OUT) + "/" + dir)) {
            std::ifstream in(f.path());
            used.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    int clips = 0;
    for (const auto& f : std::filesystem::directory_iterator(std::string(BW_CONTENT_OUT) + "/sounds")) {
        if (f.path().extension() != ".ogg") continue;
        ++clips;
        std::string name = f.path().stem().string();
        // The quotes are part of the search, so a clip whose name is merely contained in a longer
        // one does not pass as used.
        EXPECT_NE(used.find("\"" + name + "\""), std::string::npos) << name << " is made but never played";
    }
    // A folder without clips would pass the loop with nothing checked.
    EXPECT_GT(clips, 10);
}

// ---- the clips as the game plays them ---------------------------------------------

struct DecodedClip {
    std::string name;
    float fileLength = 0;             // seconds, as the file says
    std::vector<std::int16_t> frames; // as the game's mixer plays it: stereo at 44.1 kHz
};

std::vector<DecodedClip> EveryClip() {
    Engine e(LevelConfig());
    std::vector<DecodedClip> out;
    for (const auto& f : std::filesystem::directory_iterator(std::string(BW_CONTENT_OUT) + "/sounds")) {
        if (f.path().extension() != ".ogg") continue;
        DecodedClip c;
        c.name = f.path().stem().string();
        const ClipAsset* asset = e.assets().FindClip(c.name);
        if (!asset) {
            ADD_FAILURE() << c.name << ": not found as a clip";
            continue;
        }
        c.fileLength = asset->length;
        std::string why;
        const MediaApi* media = Media(&why);
        if (!media || !media->decodeClip(asset->path, c.frames, why)) ADD_FAILURE() << why;
        out.push_back(std::move(c));
    }
    std::sort(out.begin(), out.end(), [](const DecodedClip& a, const DecodedClip& b) { return a.name < b.name; });
    return out;
}

float Sample(const DecodedClip& c, long frame) { return c.frames[static_cast<size_t>(frame * kC)] / kFull; }

// Every clip reaches the mixer whole: as long as its file, to the millisecond
// (a clip resampled as it loads is padded at its edges and loses its tail).
// Within 2 ms of its seam, where a loop wraps, it steps no further than it
// does 2 to 10 ms from either end (so a loop never clicks as it wraps, and a
// one-shot starts and ends at rest).
TEST(Clips, EachIsPlayedWholeAndRunsOnAcrossItsSeam) {
    std::vector<DecodedClip> clips = EveryClip();
    ASSERT_GT(clips.size(), 10u);
    for (const DecodedClip& c : clips) {
        SCOPED_TRACE(c.name);
        long n = static_cast<long>(c.frames.size()) / kC;
        ASSERT_GT(n, mix::kRate / 100);
        EXPECT_NEAR(n / static_cast<float>(mix::kRate), c.fileLength, 0.001f) << "played as long as its file";
        auto stepAt = [&](long f) { return std::fabs(Sample(c, f % n) - Sample(c, (f + n - 1) % n)); };
        const long kSeam = mix::kRate / 500, kNear = mix::kRate / 100;
        float seam = 0, own = 0;
        for (long k = 0; k < kSeam; ++k) seam = std::max({seam, stepAt(k), stepAt(n - 1 - k)});
        for (long k = kSeam; k < kNear; ++k) own = std::max({own, stepAt(k + 1), stepAt(n - 1 - k)});
        EXPECT_LE(seam, 1.5f * own + 0.002f) << "a step of " << seam << " at the seam; near it the clip steps " << own;
    }
}

// Nothing a phone's speaker cannot play: under 1 % of a clip's energy below
// 50 Hz, no offset.
TEST(Clips, HoldNoRumbleAndNoOffset) {
    // Two 2-pole low-passes at 50 Hz.
    struct Biquad {
        double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
        double Run(double x) {
            double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };
    double w = 2 * 3.14159265358979 * 50 / mix::kRate, alpha = std::sin(w) / (2 * 0.7071), cw = std::cos(w);
    double a0 = 1 + alpha;
    Biquad low{(1 - cw) / 2 / a0, (1 - cw) / a0, (1 - cw) / 2 / a0, -2 * cw / a0, (1 - alpha) / a0};
    for (const DecodedClip& c : EveryClip()) {
        SCOPED_TRACE(c.name);
        Biquad a = low, b = low;
        double all = 0, under = 0, sum = 0;
        long n = static_cast<long>(c.frames.size()) / kC;
        for (long f = 0; f < n; ++f) {
            double x = Sample(c, f), y = b.Run(a.Run(x));
            all += x * x;
            under += y * y;
            sum += x;
        }
        ASSERT_GT(all, 0);
        EXPECT_LT(under / all, 0.01) << 100 * under / all << " % of its energy under 50 Hz";
        EXPECT_LT(std::fabs(sum / n), 0.001) << "an offset of " << sum / n;
    }
}

// ---- loudness -------------------------------------------------------------------------

TEST(Loudness, MeasuresATonesLoudnessAndPeakAsBroadcastersDo) {
    // A 997 Hz sine at -20 dBFS in both channels reads -20 LUFS; a stretch of
    // silence after it is gated out; its true peak is its amplitude.
    int n = 10 * mix::kRate;
    std::vector<std::int16_t> s(static_cast<size_t>(2 * n) * kC, 0);
    for (int f = 0; f < n; ++f)
        for (int c = 0; c < kC; ++c)
            s[static_cast<size_t>(f * kC + c)] =
                static_cast<std::int16_t>(std::lround(0.1 * kFull * std::sin(2 * 3.14159265358979 * 997 * f / mix::kRate)));
    float lufs = loudness::Integrated(s.data(), 2L * n, kC, mix::kRate);
    EXPECT_NEAR(lufs, -20.0f, 0.1f);  // a sine's mean square is half its peak's; two channels summed
    EXPECT_NEAR(loudness::TruePeak(s.data(), 2L * n, kC), -20.0f, 0.1f);
    // A full-scale square's true peak lies over its samples (between them).
    std::vector<std::int16_t> sq(static_cast<size_t>(mix::kRate) * kC);
    for (int f = 0; f < mix::kRate; ++f) sq[static_cast<size_t>(f * kC)] = sq[static_cast<size_t>(f * kC + 1)] = (f / 11) % 2 ? 29000 : -29000;
    EXPECT_GT(loudness::TruePeak(sq.data(), mix::kRate, kC), loudness::SamplePeak(sq.data(), mix::kRate, kC) + 0.5f);
}


}  // namespace
}  // namespace bw::test
