#include "app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iterator>
#include <memory>
#include <thread>

#include "app/autoplay.h"
#include "app/bench_report.h"
#include "app/live.h"
#include "app/record.h"
#include "app/script_check.h"
#include "frame/GlobalValue.h"
#include "platform/ads/local_ads.h"
#include "platform/automation/automation.h"
#include "platform/automation/recorder.h"
#include "platform/components.h"
#include "platform/content/content.h"
#include "platform/core/diagnostics.h"
#include "platform/core/files.h"
#include "platform/core/limits.h"
#include "platform/core/stop_signal.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/sdl/window.h"
#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

#include "platform/sdl/browser_pictures.h"
// The start's steps on the page's timeline (performance marks "bw:STEP"), where a trace shows them.
#define BW_WEB_MARK(step) EM_ASM({ if (self.performance && performance.mark) performance.mark("bw:" + UTF8ToString($0)); }, step)
#else
#define BW_WEB_MARK(step) ((void)0)
#endif

#ifndef BALLWORKS_CONTENT_DIR
#define BALLWORKS_CONTENT_DIR "content"
#endif

namespace bw {

// The content beside the program, its links followed; where the program is no
// file (a browser's), beside the folder it is named in.
std::string DefaultContentDir(const char* argv0) {
    const std::string exe = argv0;
    const size_t slash = exe.rfind('/');
    // "games/ballworks" gives "games", "/ballworks" gives "/" and a bare "ballworks" gives ".".
    const std::string named = slash == std::string::npos ? "." : slash == 0 ? "/" : exe.substr(0, slash);
    std::string folder;
    // realpath allocates its result, so each branch that gets one frees it. If /usr/bin/ballworks
    // is a link to /opt/game/ballworks, the result is the second path, and so the folder the
    // program really sits in.
    if (char* real = realpath(exe.c_str(), nullptr)) {
        folder = real;
        std::free(real);
        const size_t last = folder.rfind('/');
        // Cuts "/opt/game/ballworks" at its last slash, index 9, to "/opt/game"; for "/ballworks"
        // the slash is at 0 and one character is kept, or the folder would be empty.
        folder.erase(last == 0 ? 1 : last);
    } else if ((real = realpath(named.c_str(), nullptr))) {
        folder = real;
        std::free(real);
    } else {
        return BALLWORKS_CONTENT_DIR;
    }
    const std::string beside = InFolder(folder, "content");
    // A content folder beside the program counts only if it holds build.json; otherwise the
    // built-in path is returned, and CheckingEngine reports it if there is no such folder.
    if (PathExists(beside + "/build.json")) return beside;
    return BALLWORKS_CONTENT_DIR;
}

// A scene's name wins over a number, so a scene named "3" is found before index 3 is considered.
// The index is not held against the list's length: with 10 scenes "12" gives 12, which StartGame
// refuses. A result of -1 means the text was neither.
int SceneByName(const Engine& engine, const std::string& name) {
    const auto& list = engine.buildList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    // The length test below allows at most 8 digits, up to 99999999, which fits an int, so stoi
    // cannot overflow.
    int n = -1;
    // A build index: digits only.
    if (!name.empty() && name.size() < 9 && name.find_first_not_of("0123456789") == std::string::npos)
        n = std::stoi(name);
    return n;
}

bool StartGame(Engine& engine, const std::string& scene, std::string& error) {
    int index = SceneByName(engine, scene);
    if (index < 0) {
        std::string shown = scene.size() > 60 ? scene.substr(0, 60) + "..." : scene;
        error = "no scene '" + shown + "' in the build list (";
        for (size_t i = 0; i < engine.buildList().size(); ++i) error += (i ? ", " : "") + engine.buildList()[i];
        error += ")";
        return false;
    }
    return StartGame(engine, index, error);
}

bool StartGame(Engine& engine, int index, std::string& error) {
    auto report = [&](const std::vector<ContentError>& found) {
        const std::vector<ContentError> errors = Once(found);
        for (auto& e : errors) {  // two appends, not one "+": GCC 12 warns falsely (-Wrestrict)
            if (!error.empty()) error += '\n';
            error += e.Text();
        }
        return errors.empty();
    };
    if (index < 0 || index >= static_cast<int>(engine.buildList().size())) {
        error = "scene " + std::to_string(index) + " is not in the build list (0 to " +
                std::to_string(static_cast<int>(engine.buildList().size()) - 1) + ")";
        return false;
    }
    if (!report(engine.LoadSceneNow(0))) return false;
    if (index == 0) return true;
    // Arriving from the menus: the survivors of the main menu are already running.
    engine.Frame(1.0f / 60.0f);
    return report(engine.LoadSceneNow(index));
}

namespace {

// A script's text, read no further than a script may be long: false with the
// line that says why (an endless file, /dev/zero, stops here).
bool ReadScript(const std::string& name, std::string& text, std::string& error) {
    std::FILE* f = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
    const std::string shown = name == "-" ? "standard input" : name;
    if (!f) {
        error = "cannot read script " + shown;
        return false;
    }
    char buf[1 << 16];
    bool tooLong = false;
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) {
        if (text.size() + n > static_cast<size_t>(limits::kMaxScriptBytes)) {
            tooLong = true;
            break;
        }
        text.append(buf, n);
    }
    const bool failed = std::ferror(f) != 0;
    if (f != stdin) std::fclose(f);
    if (tooLong) {
        error = shown + ": a script is at most " + std::to_string(limits::kMaxScriptBytes >> 20) + " MiB (" +
                std::to_string(limits::kMaxScriptBytes) + " bytes)";
        return false;
    }
    if (failed) {
        error = "cannot read script " + shown;
        return false;
    }
    return true;
}

// The exit code of a run a signal stopped (128 + its number, as a shell shows
// a killed program), once what it writes at its end is written.
int Stopped(int code) { return StopRequested() && code == 0 ? 128 + static_cast<int>(stopSignal) : code; }

// Where the dynamic bodies ended up: the same simulation gives the same figure,
// which is how a benchmark shows that two programs did the same work.
void PrintBodies(const Engine& engine) {
    // Inactive objects and bodies that are not dynamic are left out. The printed line has the same
    // format as the plain benchmark's, so the two can be compared directly; with no bodies the
    // mean is printed as 0.
    int count = 0;
    double sum = 0;
    for (const GameObject* o : engine.Objects()) {
        const RigidBody* body = o->Get<RigidBody>();
        if (!o->activeInScene() || !body || body->bodyType() != BodyType::Dynamic) continue;
        ++count;
        sum += o->position().y;
    }
    std::printf("BODIES dynamic=%d mean_y=%.4f\n", count, count ? sum / count : 0.0);
}

int FinishBench(const Engine& engine, const Options& options, const BenchReport& report) {
    PrintBodies(engine);
    std::printf("%s\n", report.Line().c_str());
    std::fflush(stdout);
    if (!options.benchOut) return 0;
    std::string error;
    if (!report.Write(*options.benchOut, error)) {
        diag::Error("ballworks: " + error);
        return 2;
    }
    return 0;
}

// Headless with no script: the given number of frames on the fixed clock, timed.
int RunFramesHeadless(Engine& engine, const Options& options) {
    constexpr float kFrame = 1.0f / 60.0f;
    BenchReport report;
    for (int i = 0; i < options.frames && !engine.settings().quit && !StopRequested(); ++i) {
        auto start = std::chrono::steady_clock::now();
        engine.Frame(kFrame);
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (i == 0) report.FirstFrame();
        report.AddFrame(took, engine.physics().lastStepSeconds);
    }
    return FinishBench(engine, options, report);
}

// A script run headless while the content is watched: in real time (60 frames
// a second of wall time), each dump on its way at once, so an editor's save
// lands between frames as it would in a window.
int RunScriptWatching(Engine& engine, ScriptPlayer& player, LiveContent& live, SessionRecorder* recorder) {
    std::string error;
    TextOut out(stdout);
    auto next = std::chrono::steady_clock::now();
    while (!engine.settings().quit && !StopRequested()) {
        live.Poll();
        if (!NotingAdClose(engine, recorder, [&] { return player.BeforeFrame(engine, out, error); })) break;
        engine.Frame(player.frameTime());
        out.Flush();
        next += std::chrono::microseconds(static_cast<long>(player.frameTime() * 1e6f));
        std::this_thread::sleep_until(next);
    }
    out.Flush();
    if (!error.empty()) {
        diag::Error("ballworks: " + error);
        return 2;
    }
    return 0;
}

}  // namespace

namespace {

// What a run keeps from one step of its start to the next, and for as long as
// it plays (a browser takes each step in a task of its own, below).
struct AppRun {
    Options options;
    std::string scriptText;  // a script read whole first
    EngineConfig config;
    std::unique_ptr<Engine> engine;
    std::vector<std::string> checkLater;  // checked as each is first built (a browser's start)
    std::vector<std::string> opening;     // the opening scenes, checked as the start builds them
    bool openingBroken = false;
    bool checkAsPlayed = false;
    std::unique_ptr<LiveContent> live;
    std::unique_ptr<SessionRecorder> recorder;
    std::unique_ptr<Autoplay> attract;
    BenchReport report;
};

// A step's answer when the start goes on to its next step; any other is the run's exit code.
constexpr int kGoOn = -1;

int Found(const AppRun& run, const std::vector<std::string>& problems) {
    for (auto& p : problems) diag::Error(p);
    if (!run.options.check) diag::Error("ballworks: the content has problems; the game will not start");
    return 2;
}

// The options a script brings, the media and the first pictures on their way,
// the content checked (natively), the display and the sound opened.
int BeginRun(AppRun& run) {
    Options& options = run.options;
    const bool scripted = options.headless && options.script && !options.autoplay && !options.check;
    if (scripted) {
        std::string label = *options.script == "-" ? "standard input" : *options.script;
        std::string error;
        if (!ReadScript(*options.script, run.scriptText, error)) {
            diag::Error("ballworks: " + error);
            return 2;
        }
        if (!ApplyRecordedOptions(run.scriptText, label, options, error)) {
            diag::Error("ballworks: " + error);
            return 2;
        }
        if (!CheckRecordedContent(run.scriptText, label, options.content, error)) {
            diag::Error("ballworks: " + error);
            return 2;
        }
    }
    BW_WEB_MARK("main");
    if (!options.headless && !options.check) PreloadMedia();
#if defined(__EMSCRIPTEN__)
    // The main menu's pictures are decoded by the browser while the game starts.
    if (!options.headless && !options.check) BrowserPictures::StartEarly(options.content + "/sprites");
#endif
    // A phone's browser builds every scene only as it is played: its content
    // comes packed by the build, whose content the native game checks whole.
#if defined(__EMSCRIPTEN__)
    constexpr bool kCheckAsPlayed = true;
#else
    constexpr bool kCheckAsPlayed = false;
#endif
    BW_WEB_MARK("pictures");
    // There the game's own engine checks the build list as it starts, and each
    // scene and template as it is built: no second engine builds the menu twice.
    run.checkAsPlayed = kCheckAsPlayed && !options.check;
    // A native start checks every other file first, and the opening scenes as
    // the game's own engine builds them, each built once.
    // A window's start runs that check on a thread of its own while the display
    // opens beside it (nothing is shown before the check's answer is in).
    std::future<std::vector<std::string>> checking;
    const bool window = !options.headless && !options.check;
    if (!run.checkAsPlayed && window) {
        checking = std::async(std::launch::async, [&options, &run] {
            return CheckContentAhead(options.content, options.scene.value_or("0"), run.opening);
        });
    } else if (!run.checkAsPlayed) {
        auto problems = options.check ? CheckContentTree(options.content)
                                      : CheckContentAhead(options.content, options.scene.value_or("0"), run.opening);
        if (!problems.empty()) return Found(run, problems);
        if (options.check) {
            std::printf("content OK: %s\n", options.content.c_str());
            return 0;
        }
    }

    BW_WEB_MARK("checked");
    // A run that records writes its recording when stopped from outside, too.
    if (options.record) CatchStopSignals();

    run.config.contentDir = options.content;
    run.config.screenWidth = options.width;
    run.config.screenHeight = options.height;
    if (!options.headless) {
        std::string why;
        const bool shown = OpenDisplay(why);
        // Broken content is said first, and alone, as where there is no display.
        if (checking.valid())
            if (auto problems = checking.get(); !problems.empty()) return Found(run, problems);
        if (!shown) {  // before the sound, so this is the one message
            NoDisplay(why.c_str());
            return 1;
        }
        if (!options.noAudio) run.config.audio = CreateMixerAudio(false);  // opens while the window does
    }
    BW_WEB_MARK("display");
    return kGoOn;
}

int MakeEngine(AppRun& run) {
    run.engine = std::make_unique<Engine>(std::move(run.config));
    BW_WEB_MARK("engine");
    // --colour is the ball colour the game starts with in every mode (a script's
    // screenshots in any colour); the ball choice changes it as ever.
    GlobalValue::ChooseColour(run.options.colour);
    return kGoOn;
}

#if defined(__EMSCRIPTEN__)
// The list of the content still on its way, read in a step of its own: the
// check that follows would read it first thing.
int ReadLaterList(AppRun& run) {
    run.engine->assets().FilesOnTheirWay();
    BW_WEB_MARK("later");
    return kGoOn;
}
#endif

// The content checked as the game's engine sees it, and the house ads.
int CheckAndServeAds(AppRun& run) {
    Engine& engine = *run.engine;
    const Options& options = run.options;
    if (run.checkAsPlayed) {
        auto problems = CheckContentAsPlayed(engine, run.checkLater);
        if (!problems.empty()) return Found(run, problems);
    }
    if (!run.opening.empty())
        engine.loader().CheckWhenBuilt(std::move(run.opening), [&run](const std::vector<ContentError>&) {
            run.openingBroken = true;  // nothing of it has come to life; the start reports it below
        });
    if (!run.checkLater.empty())
        engine.loader().CheckWhenBuilt(std::move(run.checkLater), [](const std::vector<ContentError>& errors) {
            // Nothing of it has come to life.
            for (auto& e : errors) diag::Error(e.Text());
            diag::Error("ballworks: the content has problems; the game will not go on");
            std::fflush(stderr);
            std::abort();  // a browser's page shows that the game has stopped
        });
    LocalAdOptions ads;
    ads.loadDelay = options.adDelay;
    ads.failBanner = options.adFail == "banner" || options.adFail == "all";
    ads.failInterstitial = options.adFail == "interstitial" || options.adFail == "all";
    ads.screenSize = [&engine] {
        return Vec2{static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())};
    };
    ads.density = [&engine] { return engine.screenDensity(); };
    engine.SetAdClient(CreateLocalAdClient(engine.assets(), ads));
    BW_WEB_MARK("ads");
    return kGoOn;
}

int OpenFirstScene(AppRun& run) {
    std::string error;
    if (!StartGame(*run.engine, run.options.scene.value_or("0"), error)) {
        if (run.openingBroken) return Found(run, CheckContentTree(run.options.content));
        diag::Error("ballworks: " + error);
        return 2;
    }
    BW_WEB_MARK("scene");
    return kGoOn;
}

// The run itself: headless (the attract mode, frames, a script) or in a window.
int Play(AppRun& run) {
    Engine& engine = *run.engine;
    Options& options = run.options;
    std::string error;
    // F5 and --watch: the scene playing rebuilt from its files.
    if (options.overlay) engine.SetInspector(true);
    run.live = std::make_unique<LiveContent>(engine, options.content, SourceContentFor(options.content));
    LiveContent& live = *run.live;
    if (options.watch) live.Watch();

    // --record: everything from the first frame on, written when the run ends.
    std::unique_ptr<SessionRecorder>& recorder = run.recorder;
    if (options.record) {
        recorder = std::make_unique<SessionRecorder>(engine, RecordedOptions(options));
        // A session across a reload names the content it ended with, and notes each reload.
        recorder->contentHash = [&live, &options] {
            return live.reloads() ? LiveContent::ContentHash(options.content) : std::string();
        };
        live.onReload = [&recorder] { recorder->Note("reload"); };
    }
    auto saved = [&](int code) {
        if (recorder && !SaveRecording(*recorder, *options.record, stderr) && code == 0) code = 2;
        return Stopped(code);
    };

    if (options.autoplay && options.headless)
        return saved(RunAutoplayHeadless(engine, options.colour, stdout, stderr, options.frameTime,
                                         recorder.get()));

    if (options.headless && !options.script && options.frames > 0) return saved(RunFramesHeadless(engine, options));

    if (options.headless) {
        if (!options.script) {
            diag::Error("ballworks: --headless needs --script FILE (or - for standard input) or --frames N");
            return 2;
        }
        ScriptPlayer player;
        player.label = *options.script == "-" ? "standard input" : *options.script;
        player.frameLength = options.frameTime;
        player.shot = [&engine](const std::string& path, std::string& why) {
            return WriteScreenshot(engine, path, why);
        };
        player.reload = [&live, &engine](std::string& why) {
            if (live.Reload()) return true;
            why = engine.contentProblems.empty() ? "the content has problems" : engine.contentProblems.front();
            return false;
        };
        if (!player.LoadText(run.scriptText, error)) {
            diag::Error("ballworks: " + error);
            return 2;
        }
        int code = options.watch ? RunScriptWatching(engine, player, live, recorder.get())
                                 : RunScriptHeadless(engine, player, stdout, stderr, recorder.get());
        // A session that ended by quitting still shows the state it ended in.
        if (code == 0 && run.scriptText.rfind(kRecordingMagic, 0) == 0)
            code = FinishAfterQuit(engine, player, stdout, stderr);
        return saved(code);
    }

    WindowOptions w;
    w.width = options.width;
    w.height = options.height;
    w.fullscreen = options.fullscreen;
    w.frames = options.frames;
    w.fixedStep = options.fixedStep;
    w.vsync = !options.noVsync;
    BenchReport& report = run.report;
    const bool timed = options.frames > 0 || options.benchOut;
    if (timed)
        w.afterFrame = [&report, &engine](double seconds) {
            if (report.frames() == 0) report.FirstFrame();
            report.AddFrame(seconds, engine.physics().lastStepSeconds);
        };
    std::function<bool(Engine&)> feed;
    // The attract mode: the game plays itself in real time, over and over.
    run.attract = std::make_unique<Autoplay>(options.colour, true, stdout);
    Autoplay& attract = *run.attract;
    if (options.autoplay)
        feed = [&attract, &recorder](Engine& e) {
            if (NotingAdClose(e, recorder.get(), [&] { return attract.BeforeFrame(e); })) return true;
            if (attract.failed()) diag::Errorf("ballworks: autoplay: %s", attract.error().c_str());
            return false;
        };
    if (recorder)
        w.reportKey = [&] {
            if (SaveRecording(*recorder, *options.record, stderr))
                diag::Infof("ballworks: session recorded in %s (%ld frames)", options.record->c_str(),
                             recorder->frames());
        };
    w.reloadKey = [&live] { live.Reload(); };
    if (options.watch) {
        // Watching goes on after an attract script has ended.
        feed = [&live, inner = std::move(feed), going = true](Engine& e) mutable {
            live.Poll();
            if (going && inner && !inner(e)) going = false;
            return true;
        };
    }
    int code = RunWindow(engine, w, feed);
    if (code == 0) code = saved(code);
    if (code == 0 && timed) code = FinishBench(engine, options, report);
    return code;
}

// The start's steps in order; each answers kGoOn or the run's exit code.
using RunStep = int (*)(AppRun&);
constexpr RunStep kRunSteps[] = {BeginRun, MakeEngine,
#if defined(__EMSCRIPTEN__)
                                  ReadLaterList,
#endif
                                  CheckAndServeAds, OpenFirstScene, Play};

#if defined(__EMSCRIPTEN__)
// In a phone's browser each step of the start is a task of its own: on a slow
// phone each is a long one, and the page takes input between them. A start
// that fails has said why on the console; it stops the game, which the page
// covers with its message. The run stays for as long as the page plays.
struct StepsInTasks {
    std::unique_ptr<AppRun> run;
    size_t next = 0;
};

void TakeNextStep(void* arg) {
    auto* steps = static_cast<StepsInTasks*>(arg);
    const int code = kRunSteps[steps->next++](*steps->run);
    if (code == kGoOn && steps->next < std::size(kRunSteps)) {
        emscripten_async_call(TakeNextStep, steps, 0);
        return;
    }
    if (code > 0) {
        std::fflush(stderr);
        std::abort();
    }
}
#endif

}  // namespace

int RunApp(const Options& given) {
    auto run = std::make_unique<AppRun>();
    run->options = given;
#if defined(__EMSCRIPTEN__)
    if (!given.headless && !given.check) {
        TakeNextStep(new StepsInTasks{std::move(run), 0});
        return 0;
    }
#endif
    for (RunStep step : kRunSteps)
        if (const int code = step(*run); code != kGoOn) return code;
    return 0;
}

}  // namespace bw
