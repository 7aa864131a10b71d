// The benchmark mode of the executable: its options, its figures, and the
// workload it is measured on (bench/workload), run for a few frames so it
// cannot rot. The speed itself is shown by bench/compare.sh, never here.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "app/bench_report.h"
#include "engine_test_util.h"
#include "platform/sdl/window.h"
#include "run_game.h"

namespace bw::test {
namespace {

using BenchRun = GameOutput;

BenchRun Execute(const std::string& args, const std::string& envPrefix = "") { return RunGame(args, "", envPrefix); }

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kWorkload = std::string("--content ") + BW_WORKLOAD;

TEST(BenchOptions, TheWorkloadPassesTheContentCheck) {
    BenchRun r = Execute("--check " + kWorkload);
    EXPECT_EQ(r.code, 0) << r.out;
}

// A few frames of the workload headless, with the figures written out.
TEST(BenchOptions, FramesRunHeadlessAndWriteTheFigures) {
    std::string out = ::testing::TempDir() + "bw_bench_frames.txt";
    std::remove(out.c_str());
    std::remove((out + ".frames.csv").c_str());
    BenchRun r = Execute("--headless --frames 3 --fixed-step --no-vsync --no-audio " + kWorkload + " --bench-out " + out);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("BODIES dynamic=300 mean_y="), std::string::npos) << r.out;
    std::string line = ReadAll(out);
    for (const char* key : {"BENCH first_frame_ms=", " frames=3 ", " mean_ms=", " p99_ms=", " step_mean_ms=",
                            " peak_rss_mb="})
        EXPECT_NE(line.find(key), std::string::npos) << key << " in " << line;
    std::string csv = ReadAll(out + ".frames.csv");
    EXPECT_EQ(csv.rfind("frame,ms,step_ms\n0,", 0), 0u) << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4) << csv;
    // The balls are falling: after three frames they are still about where they started.
    double meanY = std::stod(r.out.substr(r.out.find("mean_y=") + 7));
    EXPECT_GT(meanY, 5.4);
    EXPECT_LT(meanY, 5.5);
}

// The workload at another count (bench/compare.sh --scale): the generator lays
// out that many balls, and the plain program's headless build, told the same
// count, simulates the same world (the same final mean height).
TEST(BenchOptions, TheWorkloadAtAnyCountIsTheWorldThePlainProgramBuilds) {
    for (int balls : {45, 701}) {  // a short last row; longer rows in a wider box
        SCOPED_TRACE(balls);
        std::string dir = ::testing::TempDir() + "bw_workload_" + std::to_string(balls);
        GameOutput made = RunCommand("python3 " BW_MAKE_WORKLOAD " " + dir + " " + std::to_string(balls) + " 2>&1");
        ASSERT_EQ(made.code, 0) << made.out;
        const std::string frames = " --frames 30 --fixed-step --no-vsync";
        BenchRun ours = Execute("--headless --content " + dir + frames);
        GameOutput plain = RunCommand(std::string(BW_PLAIN_HEADLESS) + " --headless --balls " + std::to_string(balls) +
                                      frames + " 2>&1");
        ASSERT_EQ(ours.code, 0) << ours.out;
        ASSERT_EQ(plain.code, 0) << plain.out;
        auto bodies = [](const std::string& text) {
            size_t at = text.find("BODIES");
            return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
        };
        EXPECT_NE(bodies(ours.out).find("dynamic=" + std::to_string(balls) + " "), std::string::npos) << ours.out;
        EXPECT_EQ(bodies(ours.out), bodies(plain.out));
    }
    GameOutput bad = RunCommand("python3 " BW_MAKE_WORKLOAD " " + ::testing::TempDir() + "bw_workload_bad 0 2>&1");
    EXPECT_NE(bad.code, 0);
    EXPECT_NE(bad.out.find("BALLS: a whole number"), std::string::npos) << bad.out;
}

// With --fixed-step a window steps the world exactly as headless does: the same
// frames give the same balls, and the figures are written for the window too.
TEST(BenchOptions, AFixedStepWindowSimulatesAsHeadlessDoes) {
    std::string out = ::testing::TempDir() + "bw_bench_window.txt";
    std::remove(out.c_str());
    const std::string args = "--frames 20 --fixed-step --no-vsync --no-audio " + kWorkload;
    BenchRun window = Execute(args + " --bench-out " + out, "SDL_VIDEODRIVER=dummy ");
    BenchRun headless = Execute("--headless " + args);
    ASSERT_EQ(window.code, 0) << window.out;
    ASSERT_EQ(headless.code, 0) << headless.out;
    auto bodies = [](const std::string& text) {
        size_t at = text.find("BODIES");
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    ASSERT_FALSE(bodies(headless.out).empty()) << headless.out;
    EXPECT_EQ(bodies(window.out), bodies(headless.out));
    EXPECT_NE(ReadAll(out).find(" frames=20 "), std::string::npos) << ReadAll(out);
}

// Headless, the game plays no sound and shows nothing: SDL, SDL_mixer and
// SDL_image (and the media library that holds them) are never loaded, as the
// dynamic loader's own log of every file it maps shows. A screenshot needs SDL
// and SDL_image, and then they are there: the log does show them when they
// load. SDL_mixer comes with sound alone, never with pictures.
TEST(BenchOptions, HeadlessLoadsNoSoundOrPictureLibrary) {
    struct Case {
        std::string args;
        bool media;
        bool mixer = false;
    };
    std::string shot = ::testing::TempDir() + "bw_bench_shot.png";
    std::string script = ::testing::TempDir() + "bw_bench_shot.txt";
    std::ofstream(script) << "shot " << shot << "\n";
    const Case cases[] = {
        {"--headless --frames 3 " + kWorkload, false},
        {"--headless --script " + script + " " + kWorkload, true},
    };
    for (const Case& c : cases) {
        BenchRun r = Execute(c.args, "LD_DEBUG=files ");
        ASSERT_EQ(r.code, 0) << c.args << "\n" << r.out.substr(0, 2000);
        std::istringstream lines(r.out);
        std::string line, loaded;
        while (std::getline(lines, line))
            if (line.find("file=") != std::string::npos) loaded += line + "\n";
        ASSERT_NE(loaded.find("file=libbox2d"), std::string::npos) << "the loader's log is not there:\n" << r.out;
        for (const char* lib : {"libSDL2-2.0", "libSDL2_image", "libballworks_media"})
            EXPECT_EQ(loaded.find(lib) != std::string::npos, c.media)
                << lib << " for " << c.args << "\n" << loaded;
        EXPECT_EQ(loaded.find("libSDL2_mixer") != std::string::npos, c.mixer) << c.args << "\n" << loaded;
    }
}

TEST(BenchOptions, BadValuesAreOneClearErrorAndExitTwo) {
    struct Case {
        std::string args, expected;
    };
    const Case cases[] = {
        {"--headless --frames 0", "--frames needs a whole number of frames, 1 to 999999999, not '0'"},
        {"--headless --frames -4", "--frames needs a whole number of frames, 1 to 999999999, not '-4'"},
        {"--headless --frames ten", "--frames needs a whole number of frames, 1 to 999999999, not 'ten'"},
        {"--headless --frames 99999999999", "--frames needs a whole number of frames, 1 to 999999999"},
        {"--headless --frames", "--frames needs a number of frames"},
        {"--headless --frames 3 --bench-out", "--bench-out needs a file"},
        {"--headless --frames 3 --script -", "--frames runs the game headless on its own, without --script"},
        {"--headless --autoplay --frames 3", "--frames runs the game headless on its own, without --autoplay"},
        {"--headless --frames 3 --bench-out ''", "--bench-out needs a file name"},
        {"--headless --frames 3 " + kWorkload + " --bench-out /nonexistent/dir/out.txt",
         "--bench-out /nonexistent/dir/out.txt: no folder /nonexistent/dir"},  // before the run
        {"--headless --frames 3 " + kWorkload + " --bench-out /dev/full",
         "cannot write the benchmark figures to /dev/full (cannot write: No space left on device)"},
    };
    for (const Case& c : cases) {
        BenchRun r = Execute(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.args << "\n" << r.out;
    }
}

// The figures of the BENCH line from known frame times.
TEST(BenchOptions, TheReportLineSummarisesTheFrames) {
    BenchReport report;
    report.FirstFrame();
    for (int i = 1; i <= 200; ++i) report.AddFrame(i * 1e-4, 5e-5);  // 0.1 ms .. 20 ms
    std::string line = report.Line();
    EXPECT_NE(line.find(" frames=200 "), std::string::npos) << line;
    EXPECT_NE(line.find(" mean_ms=10.050 "), std::string::npos) << line;
    EXPECT_NE(line.find(" p99_ms=19.800 "), std::string::npos) << line;  // the 198th of 200
    EXPECT_NE(line.find(" step_mean_ms=0.050 "), std::string::npos) << line;
    EXPECT_GT(PeakResidentMegabytes(), 1.0);
}

// The launcher's clock: the time since BW_BENCH_T0, else since the kernel started us.
TEST(BenchOptions, ProcessStartComesFromTheLauncherOrTheKernel) {
    double sinceStart = SecondsSinceProcessStart();
    EXPECT_GT(sinceStart, 0.0);
    EXPECT_LT(sinceStart, 3600.0);
    BenchRun r = Execute("--headless --frames 1 " + kWorkload, "BW_BENCH_T0=1000000000 ");  // 1970: a long time ago
    ASSERT_EQ(r.code, 0) << r.out;
    double first = std::stod(r.out.substr(r.out.find("first_frame_ms=") + 15));
    EXPECT_GT(first, 1e12);
}

// Sets an environment variable for one test and puts it back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The sound device opened alongside the start (on a worker thread): what was
// started before it was open plays once it is, from its beginning, and what was
// stopped meanwhile never plays. Without a device the game goes on silently,
// on the clock.
TEST(StartUp, SoundOpenedAlongsideStartsWhatPlayedMeanwhile) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    EngineConfig config = FixtureConfig("present");
    config.audio = CreateMixerAudio(false);
    ASSERT_NE(config.audio, nullptr);
    Engine e(std::move(config));
    auto source = [&](const char* name, bool loop) {
        auto* s = e.CreateObject(name)->Add<AudioSource>();
        s->clip.asset = e.assets().FindClip("tone");
        s->loop = loop;
        return s;
    };
    AudioSource* music = source("Music", true);
    AudioSource* cancelled = source("Cancelled", false);
    music->Play();
    cancelled->Play();
    EXPECT_EQ(music->channel, -1) << "no device yet: nothing is on a channel";
    cancelled->Stop();
    // The device opens on its own thread: frames go on (no sleeping) until it is.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int frames = 0;
    while (music->channel < 0 && std::chrono::steady_clock::now() < giveUp) {
        e.Frame(kDt);
        ++frames;
        std::this_thread::yield();
    }
    ASSERT_GE(music->channel, 0) << "the music never reached the mixer";
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(cancelled->channel, -1);
    EXPECT_FALSE(cancelled->isPlaying());
    // From here on it is the mixer's as usual.
    music->Stop();
    EXPECT_EQ(music->channel, -1);
    EXPECT_GE(frames, 1);
}

TEST(StartUp, WithoutASoundDeviceTheClocksRunSilently) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    EngineConfig config = FixtureConfig("present");
    config.audio = CreateMixerAudio(false);
    ASSERT_NE(config.audio, nullptr) << "the backend is there at once, device or not";
    Engine e(std::move(config));
    auto* s = e.CreateObject("Beep")->Add<AudioSource>();
    s->clip.asset = e.assets().FindClip("tone");
    ASSERT_GT(s->clip.length(), 0.0f);
    s->Play();
    int frames = static_cast<int>(s->clip.length() / kDt) + 2;
    RunFrames(e, frames);
    EXPECT_FALSE(s->isPlaying()) << "the sound ended on the game clock";
    EXPECT_EQ(s->channel, -1);
}

}  // namespace
}  // namespace bw::test
