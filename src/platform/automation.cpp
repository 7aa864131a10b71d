/*
 * Parses a line-based script into steps and plays them against an engine, one frame at a time.
 * Load checks the form of each line up front, so BeforeFrame can index a step's numbers without
 * testing their count. BeforeFrame runs steps that need no frame in a row, and returns true once a
 * step wants a frame run; the caller must then run one before calling again. step_ and
 * frameInStep_ hold the place between calls. RunScriptHeadless is such a caller, with a frame of
 * fixed length.
 */
#include "automation.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "components.h"
#include "dump.h"
#include "engine.h"
#include "ui.h"

namespace bw {

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Rounds to the nearest frame: 0.5 s gives 30 and 0.02 s gives 1. Negative times give 0.
long FramesFor(float seconds) { return std::max(0L, std::lround(seconds * 60.0f)); }

// Reads to the end of the line, so a stray word or a surplus number fails the whole line.
bool ParseNumbers(std::istringstream& in, size_t need, size_t optional, std::vector<float>& out) {
    std::string tok;
    while (in >> tok) {
        try {
            size_t used = 0;
            float v = std::stof(tok, &used);
            // stof stops at the first character it can't use, so "12x" is caught by comparing
            // lengths; a word with no number, or one out of range, throws.
            if (used != tok.size() || !std::isfinite(v)) return false;
            out.push_back(v);
        } catch (...) {
            return false;
        }
    }
    return out.size() >= need && out.size() <= need + optional;
}
}  // namespace

bool ScriptPlayer::LoadText(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return Load(in, error);
}

// Any earlier script is dropped first. On a bad line the steps before it remain loaded, so the
// caller has to go by the result.
bool ScriptPlayer::Load(std::istream& in, std::string& error) {
    steps_.clear();
    step_ = 0;
    frameInStep_ = 0;
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        // The cut applies anywhere in the line, so a name or file path can't contain '#'.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream ls(raw);
        std::string cmd;
        if (!(ls >> cmd)) continue;
        Step s{line, Op::Dump, {}, {}};
        auto bad = [&](const std::string& usage) {
            error = label + " line " + std::to_string(line) + ": " + usage;
            return false;
        };
        if (cmd == "wait") {
            if (!ParseNumbers(ls, 1, 0, s.numbers) || s.numbers[0] < 0) return bad("usage: wait SECONDS");
            s.op = Op::Wait;
            s.frames = FramesFor(s.numbers[0]);
        } else if (cmd == "frames") {
            if (!ParseNumbers(ls, 1, 0, s.numbers) || s.numbers[0] < 0 || s.numbers[0] != std::floor(s.numbers[0]))
                return bad("usage: frames COUNT");
            s.op = Op::Frames;
            s.frames = static_cast<long>(s.numbers[0]);
        } else if (cmd == "tap" || cmd == "press" || cmd == "move") {
            if (!ParseNumbers(ls, 2, 0, s.numbers)) return bad("usage: " + cmd + " X Y");
            s.op = cmd == "tap" ? Op::Tap : cmd == "press" ? Op::Press : Op::Move;
        } else if (cmd == "release") {
            std::string extra;
            if (ls >> extra) return bad("usage: release");
            s.op = Op::Release;
        } else if (cmd == "drag") {
            if (!ParseNumbers(ls, 4, 1, s.numbers)) return bad("usage: drag X1 Y1 X2 Y2 [SECONDS]");
            float secs = s.numbers.size() == 5 ? s.numbers[4] : 0.5f;
            if (secs < 0) return bad("drag: SECONDS must not be negative");
            s.op = Op::Drag;
            // At least one move, even for 0 s, so the pointer reaches the far end before the
            // release.
            s.frames = std::max(1L, FramesFor(secs));
        } else if (cmd == "click" || cmd == "shot") {
            // Takes the whole remainder, so names and paths may hold spaces; trailing blanks are
            // trimmed, a carriage return among them.
            std::getline(ls >> std::ws, s.text);
            while (!s.text.empty() && std::isspace(static_cast<unsigned char>(s.text.back()))) s.text.pop_back();
            if (s.text.empty()) return bad(cmd == "click" ? "usage: click NAME" : "usage: shot FILE");
            s.op = cmd == "click" ? Op::Click : Op::Shot;
        } else if (cmd == "key") {
            std::string dir;
            ls >> dir;
            if ((dir != "down" && dir != "up") || !ParseNumbers(ls, 1, 0, s.numbers) ||
                s.numbers[0] != std::floor(s.numbers[0]))
                return bad("usage: key down CODE | key up CODE");
            s.op = dir == "down" ? Op::KeyDown : Op::KeyUp;
        } else if (cmd == "ad") {
            std::string what, extra;
            ls >> what;
            if (what != "close" || (ls >> extra)) return bad("usage: ad close");
            s.op = Op::AdClose;
        } else if (cmd == "dump") {
            std::string extra;
            if (ls >> extra) return bad("usage: dump");
            s.op = Op::Dump;
        } else {
            return bad("unknown command '" + cmd + "'");
        }
        steps_.push_back(std::move(s));
    }
    return true;
}

// World points are taken on the plane z = 0, and the depth of the result is dropped. A scene
// without a camera is an error that ends the script.
bool ScriptPlayer::ToScreen(Engine& engine, float x, float y, Vec2& out, std::string& error, int line) {
    Camera* cam = engine.mainCamera();
    if (!cam) {
        error = label + " line " + std::to_string(line) + ": the scene has no camera to aim at (" +
                std::to_string(x) + ", " + std::to_string(y) + ")";
        return false;
    }
    Vec3 s = cam->WorldToScreenPoint({x, y, 0});
    out = {s.x, s.y};
    return true;
}

// False means either the end of the script or a failure, and only `error` tells them apart, so it
// must be empty on entry. A failing step leaves step_ where it is.
bool ScriptPlayer::BeforeFrame(Engine& engine, std::ostream& out, std::string& error) {
    Input& in = engine.input();
    while (step_ < steps_.size()) {
        Step& s = steps_[step_];
        auto next = [&] {
            ++step_;
            frameInStep_ = 0;
        };
        auto fail = [&](const std::string& m) {
            error = label + " line " + std::to_string(s.line) + ": " + m;
            return false;
        };
        Vec2 p;
        switch (s.op) {
        case Op::Dump:
            out << DumpState(engine).dump() << "\n";
            next();
            continue;
        case Op::Shot: {
            std::string why;
            if (!shot) return fail("shot: this run cannot take screenshots");
            if (!shot(s.text, why)) return fail("shot " + s.text + ": " + why);
            next();
            continue;
        }
        case Op::KeyDown:
        case Op::KeyUp:
            in.QueueKey(static_cast<int>(s.numbers[0]), s.op == Op::KeyDown);
            next();
            continue;
        case Op::AdClose:
            if (!engine.ads() || !engine.ads()->CloseShown()) return fail("ad close: no full-screen ad is shown");
            next();
            continue;
        case Op::Wait:
        case Op::Frames:
            // Counts the frames already handed out: frames 3 returns true three times, then moves
            // on within the fourth call; frames 0 costs nothing.
            if (frameInStep_ >= s.frames) {
                next();
                continue;
            }
            ++frameInStep_;
            return true;
        case Op::Tap:
        case Op::Click:
            // The first frame presses, the second releases. The point is kept in clickAt_ so both
            // land on the same spot even if the camera or the button moves between.
            if (frameInStep_ == 0) {
                if (s.op == Op::Tap) {
                    if (!ToScreen(engine, s.numbers[0], s.numbers[1], p, error, s.line)) return false;
                } else {
                    GameObject* o = engine.Find(s.text);
                    UiImage* img = o ? o->Get<UiImage>() : nullptr;
                    if (!img || !o->Get<UiButton>()) return fail("click: no active UI button named '" + s.text + "'");
                    p = UiRect(*img, engine).Centre();
                }
                clickAt_ = p;
                in.QueuePointerDown(p);
                ++frameInStep_;
                return true;
            }
            in.QueuePointerUp(clickAt_);
            next();
            return true;
        case Op::Press:
        case Op::Move:
            if (!ToScreen(engine, s.numbers[0], s.numbers[1], p, error, s.line)) return false;
            if (s.op == Op::Press) in.QueuePointerDown(p);
            else in.QueuePointerMove(p);
            next();
            return true;
        case Op::Release:
            // Lifts the pointer wherever the input says it now is.
            in.QueuePointerUp(in.PointerPosition());
            next();
            return true;
        case Op::Drag: {
            long n = s.frames;
            if (frameInStep_ == 0) {
                if (!ToScreen(engine, s.numbers[0], s.numbers[1], p, error, s.line)) return false;
                in.QueuePointerDown(p);
            } else if (frameInStep_ <= n) {
                // With n = 30 the moves run from k = 1/30 to k = 1, so a 0.5 s drag takes 32
                // frames with its press and release.
                float k = static_cast<float>(frameInStep_) / static_cast<float>(n);
                float x = s.numbers[0] + (s.numbers[2] - s.numbers[0]) * k;
                float y = s.numbers[1] + (s.numbers[3] - s.numbers[1]) * k;
                if (!ToScreen(engine, x, y, p, error, s.line)) return false;
                in.QueuePointerMove(p);
            } else {
                if (!ToScreen(engine, s.numbers[2], s.numbers[3], p, error, s.line)) return false;
                in.QueuePointerUp(p);
                next();
                return true;
            }
            ++frameInStep_;
            return true;
        }
        }
    }
    return false;
}

int RunScriptHeadless(Engine& engine, ScriptPlayer& player, std::ostream& out, std::ostream& err) {
    std::string error;
    // A game that quits early ends the run with code 0, even with steps left.
    while (!engine.settings().quit) {
        if (!player.BeforeFrame(engine, out, error)) break;
        engine.Frame(kFrame);
    }
    out.flush();
    if (!error.empty()) {
        err << "ballworks: " << error << "\n";
        return 2;
    }
    return 0;
}

}  // namespace bw
