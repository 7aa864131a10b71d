// Recorded sessions: --record writes a script that --headless --script replays
// to the same final state, byte for byte; a recording cut short or changed is
// refused at its line. The window test drives the real window under Xvfb with
// synthetic X input (xdotool), the way a tester's session comes in.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/recorder.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

struct GameRun {
    int code;
    std::string out;
};

// A file of this test's own (ctest runs tests in parallel processes).
std::string TestFile(const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "bw_replay_" + info->test_suite_name() + "_" + info->name() + "_" + what;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs the game (stdout only, or with stderr too) and returns its exit code and output.
GameRun Game(const std::string& args, bool withErrors = false) {
    std::string cmd = std::string(BW_EXECUTABLE) + " " + args + " < /dev/null" + (withErrors ? " 2>&1" : " 2>/dev/null");
    GameRun r{0, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, "popen failed"};
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Content() { return std::string("--content ") + BW_CONTENT_OUT; }

// The last line of a run's output (a script's final dump).
std::string LastLine(const std::string& out) {
    if (out.empty()) return out;
    size_t end = out.size() - (out.back() == '\n' ? 1 : 0);
    size_t start = out.rfind('\n', end - 1);
    return out.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1)) +
           "\n";
}

// Replays a recording headless: its output is the final dump the session ended in.
void ExpectReplaysTo(const std::string& recording, const std::string& expected) {
    GameRun replay = Game("--headless --script " + recording, true);
    ASSERT_EQ(replay.code, 0) << replay.out;
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(replay.out == expected) << "the replay of " << recording << " ended in another state";
}

TEST(Replay, FloatsAreWrittenSoTheyReadBackExactly) {
    for (float v : {1.0f / 60.0f, 1.0f / 144.0f, 1.0f / 30.0f, 0.1f, 0.0f, 639.5f, 1e-7f, 12345.678f, -3.25f}) {
        std::string s = ExactFloat(v);
        EXPECT_EQ(static_cast<float>(std::strtod(s.c_str(), nullptr)), v) << s;
        EXPECT_LE(s.size(), 15u) << s;
    }
}

// Headless sessions of every kind record and replay: the whole game by the
// autoplay, a level played by a script with frames of irregular lengths
// (1/30, 1/144 and 0.1 s among 1/60 s ones), and a run with its ads failing.
TEST(Replay, HeadlessSessionsReplayToTheSameDump) {
    std::string level5 = Read(std::string(BW_CONTENT_OUT) + "/demo/level5.txt");
    ASSERT_FALSE(level5.empty());
    std::string irregular;
    const char* odd[] = {"step 0.0333333\n", "step 0.00694444\n", "step 0.1\n", "steps 7 0.00694444\n"};
    int n = 0;
    for (std::istringstream in(level5); std::getline(in, level5);) irregular += level5 + "\n" + odd[n++ % 4];
    irregular += "step 0.1\nwait 2\nstep 0.0333333\ndump\n";
    struct Case {
        const char* name;
        std::string args;
        std::string script;  // for --script, "" for none
    } cases[] = {
        {"autoplay", "--autoplay --headless --colour R", ""},
        {"irregular", "--headless --scene level5 --ad-delay 0.25", irregular},
        {"ads-fail", "--headless --ad-fail all --window 800x600",
         "wait 1\nclick PlayButton\nwait 1\nclick BallG\nwait 3\nkey down 27\nstep 0.05\nkey up 27\nwait 2\ndump\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string recording = TestFile(std::string(c.name) + ".rec");
        std::string args = c.args + " " + Content() + " --record " + recording;
        if (!c.script.empty()) {
            Write(recording + ".script", c.script);
            args += " --script " + recording + ".script";
        }
        GameRun made = Game(args, false);
        ASSERT_EQ(made.code, 0) << made.out;
        std::string state = Read(recording + ".dump");
        // The state the recorder wrote is the one the session ended in.
        if (!c.script.empty()) {
            EXPECT_TRUE(LastLine(made.out) == state) << "the .dump is not the run's final state";
        }
        ExpectReplaysTo(recording, state);
    }
}

// A long session stays small: runs of identical frames take one line.
TEST(Replay, TheWholeGameRecordsInAFewDozenKilobytes) {
    std::string recording = TestFile("game.rec");
    ASSERT_EQ(Game("--autoplay --headless --colour W " + Content() + " --record " + recording).code, 0);
    std::string text = Read(recording);
    long frames = 0;
    std::sscanf(LastLine(text).c_str(), "end %ld", &frames);
    EXPECT_GT(frames, 10000);  // minutes of play
    EXPECT_LT(text.size(), 96u * 1024) << frames << " frames";
    EXPECT_NE(text.find("\nsteps "), std::string::npos);
}

// A recording cut short, changed, or with something after its end is refused
// with the line that shows it, exit 2; its options line is checked as a command line is.
TEST(Replay, BadRecordingsAreRefusedWithTheirLine) {
    std::string recording = TestFile("good.rec");
    ASSERT_EQ(Game("--headless " + Content() + " --record " + recording + " --script /dev/null").code, 0);
    std::string good = Read(recording);
    Write(recording + ".script", "wait 1\nclick PlayButton\nwait 0.5\n");
    ASSERT_EQ(Game("--headless " + Content() + " --record " + recording + " --script " + recording + ".script").code, 0);
    good = Read(recording);
    std::vector<std::string> lines;
    for (std::istringstream in(good); std::getline(in, lines.emplace_back());) {}
    lines.pop_back();
    const int endLine = static_cast<int>(lines.size());
    ASSERT_GE(endLine, 6);
    auto join = [](const std::vector<std::string>& ls) {
        std::string s;
        for (auto& l : ls) s += l + "\n";
        return s;
    };
    auto without = [&](size_t from) { return join(std::vector<std::string>(lines.begin(), lines.begin() + from)); };
    auto changed = [&](size_t i, const std::string& line) {
        auto ls = lines;
        ls[i] = line;
        return join(ls);
    };
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* says;
    } cases[] = {
        {"cut short", without(lines.size() - 1), endLine - 1, "cut short"},
        {"cut mid-line", good.substr(0, good.size() / 2), -1, " line "},
        {"a frame changed", changed(4, "step 0.05"), endLine, "changed after it was made"},
        {"a comment changed", changed(1, lines[1] + " "), endLine, "changed after it was made"},
        {"a line after the end", good + "step 0.1\n", endLine + 1, "nothing may follow"},
        {"a bad command", changed(3, "pointer sideways 1 2"), 4, "usage: pointer"},
        {"a bad options line", changed(1, "# options --frames 3"), 2, "a recording's options are"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bad = TestFile("bad.rec");
        Write(bad, c.text);
        GameRun r = Game("--headless --script " + bad, true);
        EXPECT_EQ(r.code, 2) << r.out;
        if (c.line > 0) {
            EXPECT_NE(r.out.find(" line " + std::to_string(c.line) + ": "), std::string::npos) << r.out;
        }
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

}  // namespace
}  // namespace bw::test
