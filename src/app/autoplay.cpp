/*
 * Drives the game scene by scene from a small state machine that the caller steps once before each
 * engine frame. A change of the engine's scene index picks the phase and loads that scene's script
 * into a fresh ScriptPlayer, which later steps feed until it ends. A level moves on to leaving
 * once its Next object has appeared and its script is over. Limits on game time and on scene
 * visits turn a stuck run into a failure, and done or failed is final.
 */
#include "app/autoplay.h"

#include <cstdio>

#include "frame/LevelBadge.h"
#include "platform/automation/automation.h"
#include "platform/automation/recorder.h"
#include "platform/core/stop_signal.h"
#include "platform/engine.h"

namespace bw {

namespace {
// A level as the player knows it: its number among the levels (the one on its
// badge), then its scene, as in "level 3 (level3)".
std::string LevelCalled(int scene, const std::string& name) {
    return "level " + std::to_string(LevelBadge::LevelNumber(scene)) + " (" + name + ")";
}

std::string Seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", t);
    return buf;
}
}  // namespace

Autoplay::Autoplay(std::string colour, bool loop, TextOut out)
    : colour_(std::move(colour)), loop_(loop), out_(out) {}

// Defined here because the header only forward-declares ScriptPlayer, and unique_ptr needs the
// complete type to delete it.
Autoplay::~Autoplay() = default;

bool Autoplay::Fail(const std::string& message) {
    phase_ = Phase::Failed;
    error_ = message;
    return false;
}

// Only loads the script; FeedPlayer runs it. EnterScene ignores the result, since a script that
// does not load sets the Failed phase, which BeforeFrame looks at next.
bool Autoplay::Run(const std::string& script, const std::string& label) {
    player_ = std::make_unique<ScriptPlayer>();
    player_->label = label;
    player_->frameLength = frameLength;
    std::string error;
    if (!player_->LoadText(script, error)) return Fail(error);
    return true;
}

void Autoplay::EnterScene(Engine& engine) {
    scene_ = engine.CurrentSceneIndex();
    sceneStart_ = engine.time().time;
    nextSeenAt_ = -1;
    player_.reset();
    if (scene_ == 0) {
        if (lastLevelLeft_ && !loop_) {
            phase_ = Phase::Done;
            return;
        }
        // Coming back here before the last level was left keeps the run's clock and visit count,
        // so going round in circles still hits the limits.
        if (lastLevelLeft_ || runStart_ < 0) {  // a new run through the game
            runStart_ = engine.time().time;
            visits_ = 0;
        }
        lastLevelLeft_ = false;
        phase_ = Phase::Menu;
        Run("wait 1\nclick PlayButton\n", "autoplay (main menu)");
    } else if (scene_ == 1) {
        phase_ = Phase::Menu;
        Run("wait 1\nclick Ball" + colour_ + "\n", "autoplay (ball choice)");
    } else {
        phase_ = Phase::Level;
        const std::string& name = engine.buildList()[static_cast<size_t>(scene_)];
        std::string file = "demo/" + name + ".txt";
        auto text = engine.assets().ReadText(file);
        if (!text) {
            Fail("no demo script " + file + " for scene " + std::to_string(scene_) + " (" + name + ")");
            return;
        }
        Run(*text, file);
    }
}

// Runs the current script's instant commands and queues this frame's input.
bool Autoplay::FeedPlayer(Engine& engine) {
    // A script that has run out is no failure: frames go on until the scene changes or a time
    // limit ends the wait.
    if (!player_ || player_->finished()) return true;
    std::string error;
    player_->BeforeFrame(engine, out_, error);
    if (!error.empty()) return Fail(error);
    return true;
}

bool Autoplay::BeforeFrame(Engine& engine) {
    if (phase_ == Phase::Done || phase_ == Phase::Failed) return false;

    // A full-screen ad covers the game: leave it up a moment, then close it.
    if (AdClient* ads = engine.ads(); ads && ads->Blocking()) {
        // Counted in unscaled time, with frameLength standing in when that is zero, so the pause
        // ends even if the game's clock stands still. At 1/60 s a frame the ad stays for about 60
        // calls.
        adShownFor_ += engine.time().unscaledDeltaTime > 0 ? engine.time().unscaledDeltaTime : frameLength;
        if (adShownFor_ >= kPause) {
            ads->CloseShown();
            adShownFor_ = 0;
        }
        return true;
    }
    adShownFor_ = 0;

    // scene_ starts at -1, so the first scene counts as a change too; loading the same scene again
    // does not, and its script plays on.
    if (engine.CurrentSceneIndex() != scene_) {
        if (runStart_ < 0) runStart_ = engine.time().time;  // started elsewhere than the main menu
        ++visits_;
        EnterScene(engine);
        if (phase_ == Phase::Done) return false;
        if (phase_ == Phase::Failed) return false;
    }
    double inScene = engine.time().time - sceneStart_;
    const std::string& name = engine.buildList()[static_cast<size_t>(scene_)];
    const int scenes = static_cast<int>(engine.buildList().size());
    // The limit is on the total, not on each scene: with 12 scenes the 25th entry fails, and the
    // message says 24.
    if (visits_ > kVisitsPerScene * scenes)
        return Fail("went round " + std::to_string(visits_ - 1) + " scenes without finishing the game (" +
                    std::to_string(scenes) + " in the build list); now in scene " + std::to_string(scene_) + " (" +
                    name + ")");
    double inRun = engine.time().time - runStart_;
    if (inRun > kRunTimePerScene * scenes)
        return Fail("the game was not finished within " + Seconds(kRunTimePerScene * scenes) +
                    " s of game time (" + std::to_string(scenes) + " scenes); now in scene " +
                    std::to_string(scene_) + " (" + name + ")");

    switch (phase_) {
    case Phase::Menu:
        if (inScene > kMenuTimeLimit)
            return Fail("stuck in scene " + std::to_string(scene_) + " (" + name + ") for " + Seconds(inScene) + " s");
        return FeedPlayer(engine);
    case Phase::Level: {
        if (!FeedPlayer(engine)) return false;
        GameObject* next = engine.Find("Next");
        if (next && nextSeenAt_ < 0) {
            nextSeenAt_ = engine.time().time;
            ++levelsFinished_;
            out_.Write(LevelCalled(scene_, name) + " finished at " +
                       Seconds(engine.time().time) + " s\n");
            out_.Flush();
        }
        if (nextSeenAt_ < 0) {
            if (inScene > kLevelTimeLimit)
                return Fail(LevelCalled(scene_, name) + " did not finish within " +
                            Seconds(kLevelTimeLimit) + " s of game time");
            return true;
        }
        // Let the demo end and the stars play a moment, then go on.
        if (player_ && !player_->finished()) return true;
        if (engine.time().time - nextSeenAt_ < kPause) return true;
        // With 12 scenes, leaving scene 11 gives 12 >= 12. EnterScene reads the flag at the main
        // menu to tell a finished run from a return midway.
        lastLevelLeft_ = scene_ + 1 >= static_cast<int>(engine.buildList().size());
        phase_ = Phase::Leaving;
        // Gives the leaving its own 20 s; counted from the level's start, a level of 60 s would
        // fail on the next step.
        sceneStart_ = engine.time().time;
        return Run("click Next\n", "autoplay (" + name + ")") && FeedPlayer(engine);
    }
    case Phase::Leaving:
        if (inScene > kMenuTimeLimit)
            return Fail("Next did not leave " + LevelCalled(scene_, name));
        return FeedPlayer(engine);
    case Phase::Done:
    case Phase::Failed:
        break;
    }
    return false;
}

int RunAutoplayHeadless(Engine& engine, const std::string& colour, TextOut out, TextOut err,
                        float frameLength, SessionRecorder* recorder) {
    Autoplay autoplay(colour, false, out);
    autoplay.frameLength = frameLength;
    while (!engine.settings().quit && !StopRequested() &&
           NotingAdClose(engine, recorder, [&] { return autoplay.BeforeFrame(engine); }))
        engine.Frame(frameLength);
    out.Flush();
    if (autoplay.failed()) {
        err.Write("ballworks: autoplay: " + autoplay.error() + "\n");
        return 1;
    }
    // A stop by signal is not an error here and gives 0, which the caller in app.cpp turns into
    // 128 plus the signal's number.
    if (!autoplay.done() && !StopRequested()) {
        err.Write("ballworks: autoplay: the game quit before the last level was finished\n");
        return 1;
    }
    return 0;
}

}  // namespace bw
