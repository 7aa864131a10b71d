// The automation language: scripted input and state dumps on the game clock.
//
//   wait S            run frames for S seconds of game time
//   frames N          run N frames
//   step S            run one frame that lasts S seconds (0 included, at most kMaxFrameTime)
//   steps N S         run N frames of S seconds each
//   tap X Y | tap NAME               pointer down at a world point for one frame, then up;
//                                    NAME aims at the collider of the active object of that name
//   press X Y | press NAME / move X Y / release   the same in steps, a frame each
//   drag FROM TO [S]  FROM and TO are X Y or NAME: press, move in a straight line over
//                     S seconds (0.5), release
// A NAME with spaces is written in double quotes: tap "freeze button".
//   click NAME        tap the centre of the UI button on the active object NAME
//   key down C / key up C            a key by code (27 is the back key)
//   pointer down|move|up SX SY       a raw pointer event at a screen point (pixels
//                                    from the top-left corner), queued for the next frame
//   screen W H        the screen's size in pixels from now on
//   pause on|off      the game away (its clock and sound stopped) or back
//   ad close          close a shown full-screen ad
//   overlay on|off    the inspector overlay (render/inspector.h) in later shots
//   reload            rebuild the scene playing from its files, as F5 does (app/live.h)
//   dump              print the whole state as one line of JSON
//   shot FILE         write a PNG of the screen
// A recording (recorder.h) starts with its own first line and ends with
// `end FRAMES CHECKSUM`; one cut short or changed is refused at its end line.
// Lines starting with # are comments. Numbers are plain decimals ("2", "-0.5",
// "1e3"; no hexadecimal, no inf or nan) within documented ranges (limits.h):
// wait and drag times 0 to 3600 s of game time, frames 0 to 10^7, key codes
// 0 to 2^30 + 512 (SDL's), coordinates within 10^6. A line outside them is an
// error naming its line; long names are cut short in messages.
//
// The player feeds one frame's input at a time, so the same script drives a
// headless run (as fast as it goes) and the window's attract mode (in real time).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/text_out.h"

namespace bw {

class Engine;
class SessionRecorder;

// Where a scripted pointer goes: a world point, or the collider of the active
// object with that name (the topmost one, as a tap would find it, when several share it).
struct ScriptTarget {
    Vec2 at;
    std::string name;  // empty for a world point
};

class ScriptPlayer {
public:
    // Writes a PNG of the current frame; false with a message when it cannot.
    using ShotFn = std::function<bool(const std::string& path, std::string& error)>;

    // Parses the whole script; false with "line N: ..." in `error` for the first bad line.
    bool LoadText(const std::string& text, std::string& error);

    // Before each frame: runs the instant commands and queues this frame's input.
    // False when the script has ended (nothing more to run). Sets `error` on a
    // command that cannot be carried out.
    bool BeforeFrame(Engine& engine, TextOut out, std::string& error);
    bool finished() const { return step_ >= steps_.size(); }
    // The length of the frame BeforeFrame has just prepared: 1/60 s unless a
    // `step` line asks for another. Headless runs use it; a window keeps real time.
    float frameTime() const { return frameTime_; }

    // The objects a loaded script names, line by line: tap, press and drag aim
    // at an object's collider, click at its UI button. The content check
    // resolves them against the scene the script runs in.
    struct NamedTarget {
        int line;
        std::string name;
        bool button;  // click: a UI button; otherwise a collider
    };
    std::vector<NamedTarget> NamedTargets() const;

    ShotFn shot;
    // Rebuilds the scene playing from its files (F5); false with a message
    // when the content has problems.
    std::function<bool(std::string& error)> reload;
    std::string label = "script";  // names the script in messages
    // The length of a frame of a headless run, seconds (the demos are checked at
    // 1/30, 1/120 and 1/144 s as well); a `step` line overrides it for one frame.
    float frameLength = 1.0f / 60.0f;

private:
    enum class Op { Wait, Frames, Step, Tap, Press, Move, Release, Drag, Click, KeyDown, KeyUp, AdClose, Dump, Shot,
                    Steps, PointerDown, PointerMove, PointerUp, Screen, Pause, Overlay, Reload };
    struct Step {
        int line;
        Op op;
        std::vector<double> numbers;
        std::vector<ScriptTarget> points;
        std::string text;
        long frames = 0;  // for timed steps
    };
    std::vector<Step> steps_;
    size_t step_ = 0;
    long frameInStep_ = 0;
    Vec2 clickAt_;
    Vec2 dragFrom_, dragTo_;  // world points of the drag under way
    float frameTime_ = 1.0f / 60.0f;
    double waited_ = 0;       // seconds of frames run by the wait under way

    bool ToScreen(Engine& engine, float x, float y, Vec2& out, std::string& error, int line);
    // The world point of a target now; false with a message when the named object is not there.
    bool Aim(Engine& engine, const ScriptTarget& t, Vec2& world, std::string& why) const;
};

// Runs a whole script headless with a fixed 1/60 s frame, noting on `recorder`
// (if any) the full-screen ads it closes. Returns the exit code: 0 when it ran
// to its end (or the game quit), 2 on a bad line.
int RunScriptHeadless(Engine& engine, ScriptPlayer& player, TextOut out, TextOut err,
                      SessionRecorder* recorder = nullptr);

}  // namespace bw
