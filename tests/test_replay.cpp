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
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/automation/recorder.h"
#include "run_game.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

using GameRun = GameOutput;

// A file of this test's own (ctest runs tests in parallel processes).
std::string TestFile(const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "bw_replay_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" +
           info->name() + "_" + what;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs the game (stdout only, or with stderr too) and returns its exit code and output.
GameRun Game(const std::string& args, bool withErrors = false) { return RunGame(args, "", "", withErrors); }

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
        // Recorded again as it replays, the session is the same recording, line for line.
        GameRun again = Game("--headless --script " + recording + " --record " + recording + ".again", true);
        ASSERT_EQ(again.code, 0) << again.out;
        EXPECT_TRUE(Read(recording + ".again") == Read(recording)) << "recording the replay gave another recording";
    }
}

// A recording that cannot be written is one clear message and exit 2: found
// when the option is read where it can be, else when it is written.
TEST(Replay, ARecordingThatCannotBeWrittenIsAClearError) {
    GameRun r = Game("--headless " + Content() + " --record /nonexistent-dir/session.txt --script /dev/null", true);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("ballworks: --record /nonexistent-dir/session.txt: no folder /nonexistent-dir"),
              std::string::npos)
        << r.out;
    GameRun full = Game("--headless " + Content() + " --record /dev/full --script /dev/null", true);
    EXPECT_EQ(full.code, 2) << full.out;
    EXPECT_EQ(full.out, "ballworks: cannot write the recording /dev/full (cannot write: No space left on device)\n");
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
        {"a bad options line", changed(1, "# options --frames 3"), 2, "line 2: the recording's options: they are --content"},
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

// ---- a window session under Xvfb, driven by synthetic X input -----------------
//
// These wait on other programs (the X server, the game in real time), so they
// poll with short pauses against a deadline; the game's own clock is never slept on.

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        fs::path p = fs::path(dir) / name;
        if (access(p.c_str(), X_OK) == 0) return p.string();
    }
    return "";
}

// Starts a program with its output in `outFile` (or /dev/null); returns its pid.
pid_t Spawn(const std::vector<std::string>& args, const std::string& outFile = "/dev/null", int keepFd = -1) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);                    // its own group, ended with the test
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // and never outliving a test that crashed
    FILE* out = std::fopen(outFile.c_str(), "w");
    if (out) {
        dup2(fileno(out), 1);
        dup2(fileno(out), 2);
    }
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) close(fd);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// Waits for `done` to hold, checking every 50 ms, for at most `seconds`.
template <class Done>
bool Await(double seconds, Done done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class XvfbSession : public ::testing::Test {
protected:
    std::string xvfb_, xdotool_, display_;
    pid_t server_ = -1, game_ = -1;

    void SetUp() override {
        xvfb_ = FindProgram("Xvfb");
        xdotool_ = FindProgram("xdotool");
        if (xvfb_.empty() || xdotool_.empty())
            GTEST_SKIP() << "needs Xvfb and xdotool (Debian: xvfb, xdotool) to drive a real window";
        // The server picks a free display and writes its number to the pipe.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Listening on Linux's abstract socket only: no socket file, no lock file
        // and no /tmp/.X11-unix left behind.
        server_ = Spawn({xvfb_, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten",
                         "tcp", "-nolisten", "unix"},
                        TestFile("xvfb.log"), fds[1]);
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << Read(TestFile("xvfb.log"));
        display_ = ":" + number;
    }

    // Ended with SIGTERM, as a session ends: Xvfb then removes its socket and
    // lock file. SIGKILL is for one that has not gone 20 s later.
    void TearDown() override {
        for (pid_t pid : {game_, server_})
            if (pid > 0) {
                kill(-pid, SIGTERM);
                if (!Await(20, [&] { return waitpid(pid, nullptr, WNOHANG) == pid; })) {
                    kill(-pid, SIGKILL);
                    waitpid(pid, nullptr, 0);
                }
            }
    }

    // Runs xdotool on the session's display; its output (a window id) or "".
    std::string XDo(const std::string& args) {
        std::string cmd = "DISPLAY=" + display_ + " " + xdotool_ + " " + args + " 2>/dev/null";
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            std::array<char, 256> buf{};
            size_t n;
            while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
            pclose(p);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }

    bool GameRunning() { return game_ > 0 && waitpid(game_, nullptr, WNOHANG) == 0; }
};

// A recording is complete once its end line and its state file are written.
bool Complete(const std::string& recording) {
    std::string text = Read(recording), state = Read(recording + ".dump");
    return !state.empty() && state.back() == '\n' && LastLine(text).rfind("end ", 0) == 0;
}

// A window run stopped from outside (the terminal closed, Ctrl+C, a kill)
// ends after the frame it was in and writes its recording, which replays
// headless to the state the window ended in.
TEST_F(XvfbSession, AStopSignalWritesTheWindowsRecording) {
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        std::string recording = TestFile("stopped.rec"), out = TestFile("stopped.out");
        fs::remove(recording);
        fs::remove(recording + ".dump");
        setenv("DISPLAY", display_.c_str(), 1);
        // A short window run leaks a few bytes in the system's D-Bus library under
        // the leak checker (quitting with Escape too): not the game's, not looked for here.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        const std::string saved = sanitizer ? sanitizer : "";
        setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
        game_ = Spawn({BW_EXECUTABLE, "--no-audio", "--window", "320x180", "--content", BW_CONTENT_OUT, "--record",
                       recording},
                      out);
        if (sanitizer) setenv("ASAN_OPTIONS", saved.c_str(), 1);
        else unsetenv("ASAN_OPTIONS");
        unsetenv("DISPLAY");
        std::string window;
        ASSERT_TRUE(Await(30, [&] { return !(window = XDo("search --name '^Ballworks$'")).empty() || !GameRunning(); }));
        ASSERT_FALSE(window.empty()) << "no game window: " << Read(out);
        XDo("mousemove --window " + window.substr(0, window.find('\n')) + " 160 90");
        kill(game_, signal);
        int status = 0;
        waitpid(game_, &status, 0);
        game_ = -1;
        ASSERT_TRUE(WIFEXITED(status)) << "died of the signal: " << Read(out);
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << Read(out);
        ASSERT_TRUE(Complete(recording)) << Read(out);
        ExpectReplaysTo(recording, Read(recording + ".dump"));
    }
}

// The attract mode plays the whole game in red in a real window while real X
// input comes in through it: pointer moves over the window, F12 (the recording
// written mid-session), then Escape presses that take the game back through the
// menus until held on the main menu it quits. Both recordings, the one F12 wrote
// and the one written on exit, replay headless to the states they ended in.
TEST_F(XvfbSession, AWindowSessionReplaysHeadlessToTheSameDump) {
    std::string recording = TestFile("window.rec"), out = TestFile("window.out");
    fs::remove(recording);
    fs::remove(recording + ".dump");
    setenv("DISPLAY", display_.c_str(), 1);
    game_ = Spawn({BW_EXECUTABLE, "--autoplay", "--colour", "R", "--fixed-step", "--no-vsync", "--no-audio",
                   "--window", "320x180", "--content", BW_CONTENT_OUT, "--record", recording},
                  out);
    unsetenv("DISPLAY");
    std::string window;
    ASSERT_TRUE(Await(30, [&] { return !(window = XDo("search --name '^Ballworks$'")).empty() || !GameRunning(); }));
    ASSERT_FALSE(window.empty()) << "no game window: " << Read(out);
    window = window.substr(0, window.find('\n'));
    for (const char* at : {"160 90", "20 15", "200 130", "310 170", "160 90"})
        XDo("mousemove --window " + window + " " + at);

    // Through the whole game: every level's line, the car level last.
    ASSERT_TRUE(Await(240, [&] { return Read(out).find("(car) finished") != std::string::npos || !GameRunning(); }))
        << Read(out);
    ASSERT_TRUE(GameRunning()) << Read(out);
    const std::string levels = Read(out);
    EXPECT_GE(std::count(levels.begin(), levels.end(), '\n'), 8) << levels;

    XDo("key F12");
    ASSERT_TRUE(Await(20, [&] { return Complete(recording); })) << Read(out);
    std::string midway = TestFile("midway.rec");
    fs::copy_file(recording, midway, fs::copy_options::overwrite_existing);
    fs::copy_file(recording + ".dump", midway + ".dump", fs::copy_options::overwrite_existing);

    // Back, back, and held on the main menu: quit. The recording is written on exit.
    ASSERT_TRUE(Await(60, [&] {
        if (!GameRunning()) return true;
        XDo("keydown Escape sleep 0.15 keyup Escape sleep 0.1");
        return false;
    })) << "Escape never took the game out";
    game_ = -1;
    ASSERT_TRUE(Complete(recording)) << Read(out);

    std::string text = Read(recording);
    EXPECT_NE(text.find("\npointer move "), std::string::npos) << "the pointer moves were not recorded";
    EXPECT_NE(text.find("\nkey down 27\n"), std::string::npos) << "the Escape presses were not recorded";
    EXPECT_NE(Read(recording + ".dump").find("\"quit\":true"), std::string::npos);
    ExpectReplaysTo(midway, Read(midway + ".dump"));
    ExpectReplaysTo(recording, Read(recording + ".dump"));
    GameRun again = Game("--headless --script " + recording + " --record " + recording + ".again", true);
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_TRUE(Read(recording + ".again") == text) << "recording the replay gave another recording";
}

}  // namespace
}  // namespace bw::test
