// The autoplay: plays the whole game from the main menu as a player would,
// choosing a colour, running each level's demo script (content/demo/<scene>.txt)
// and tapping Next at each level's end. Headless it is a play-through check;
// in a window it is an attract mode that starts over at the main menu.
#pragma once

#include <memory>
#include <string>

#include "platform/core/text_out.h"

namespace bw {

class Engine;
class ScriptPlayer;
class SessionRecorder;

class Autoplay {
public:
    static constexpr float kLevelTimeLimit = 120;  // seconds of game time to finish a level (level 1 needs over 60)
    static constexpr float kMenuTimeLimit = 20;   // seconds to get through a menu or leave a level
    static constexpr float kPause = 1;            // seconds a watcher gets to see an ad or the stars
    // The whole run, from the main menu to the end of the last level, gets this
    // much game time per scene of the build list, and visits each scene at most
    // twice: a game that goes round in a loop without finishing fails instead of
    // playing on for ever.
    static constexpr float kRunTimePerScene = kLevelTimeLimit + 2 * kMenuTimeLimit;
    static constexpr int kVisitsPerScene = 2;

    // `loop`: start over when the game is back at the main menu (attract mode);
    // otherwise the autoplay is done there. Finished levels are reported on `out`.
    Autoplay(std::string colour, bool loop, TextOut out);
    ~Autoplay();

    // Before each frame: feeds this frame's input. False when done or failed.
    bool BeforeFrame(Engine& engine);

    bool done() const { return phase_ == Phase::Done; }
    bool failed() const { return phase_ == Phase::Failed; }
    const std::string& error() const { return error_; }
    int levelsFinished() const { return levelsFinished_; }

    // The frame length of the demo scripts' headless runs (their waits count game time).
    float frameLength = 1.0f / 60.0f;

private:
    enum class Phase { Menu, Level, Leaving, Done, Failed };
    std::string colour_;
    bool loop_;
    TextOut out_;
    Phase phase_ = Phase::Menu;
    std::string error_;
    int scene_ = -1;
    double sceneStart_ = 0;   // game time when the current scene began
    double nextSeenAt_ = -1;  // game time when the level's Next appeared
    float adShownFor_ = 0;    // real seconds the current full-screen ad has been up
    int levelsFinished_ = 0;
    bool lastLevelLeft_ = false;
    double runStart_ = -1;    // game time when this run through the game began
    int visits_ = 0;          // scenes entered in this run
    std::unique_ptr<ScriptPlayer> player_;

    void EnterScene(Engine& engine);
    bool Run(const std::string& script, const std::string& label);
    bool Fail(const std::string& message);
    bool FeedPlayer(Engine& engine);
};

// Plays the game through headless on the fixed clock, noting on `recorder` (if
// any) the full-screen ads it closes. 0 when every level was finished; 1 with a
// message on `err` when one was not.
int RunAutoplayHeadless(Engine& engine, const std::string& colour, TextOut out, TextOut err,
                        float frameLength = 1.0f / 60.0f, SessionRecorder* recorder = nullptr);

}  // namespace bw
