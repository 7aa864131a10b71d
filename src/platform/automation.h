// The automation language: scripted input and state dumps on the game clock.
//
//   wait S            run frames for S seconds of game time
//   frames N          run N frames
//   tap X Y           pointer down at world point (X, Y) for one frame, then up
//   press X Y / move X Y / release   the same in steps, a frame each
//   drag X1 Y1 X2 Y2 [S]             press, move in a straight line over S seconds (0.5), release
//   click NAME        tap the centre of the UI button on the active object NAME
//   key down C / key up C            a key by code (27 is the back key)
//   ad close          close a shown full-screen ad
//   dump              print the whole state as one line of JSON
//   shot FILE         write a PNG of the screen
// Lines starting with # are comments.
//
// The player feeds one frame's input at a time, so the same script drives a
// headless run (as fast as it goes) and the window's attract mode (in real time).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "math.h"

namespace bw {

class Engine;

class ScriptPlayer {
public:
    // Writes a PNG of the current frame; false with a message when it cannot.
    using ShotFn = std::function<bool(const std::string& path, std::string& error)>;

    // Parses the whole script; false with "line N: ..." in `error` for the first bad line.
    bool Load(std::istream& in, std::string& error);
    bool LoadText(const std::string& text, std::string& error);

    // Before each frame: runs the instant commands and queues this frame's input.
    // False when the script has ended (nothing more to run). Sets `error` on a
    // command that cannot be carried out.
    bool BeforeFrame(Engine& engine, std::ostream& out, std::string& error);
    bool finished() const { return step_ >= steps_.size(); }

    ShotFn shot;
    std::string label = "script";  // names the script in messages

private:
    enum class Op { Wait, Frames, Tap, Press, Move, Release, Drag, Click, KeyDown, KeyUp, AdClose, Dump, Shot };
    struct Step {
        int line;
        Op op;
        std::vector<float> numbers;
        std::string text;
        long frames = 0;  // for timed steps
    };
    std::vector<Step> steps_;
    size_t step_ = 0;
    long frameInStep_ = 0;
    Vec2 clickAt_;

    bool ToScreen(Engine& engine, float x, float y, Vec2& out, std::string& error, int line);
};

// Runs a whole script headless with a fixed 1/60 s frame. Returns the exit code:
// 0 when it ran to its end (or the game quit), 2 on a bad line.
int RunScriptHeadless(Engine& engine, ScriptPlayer& player, std::ostream& out, std::ostream& err);

}  // namespace bw
