// Running a script (automation.h): each frame's steps carried out on the
// game, its pointer aimed at objects where they are now. The script is read
// in script_reader.cpp.
#include "platform/automation/automation.h"

#include <algorithm>
#include <cmath>

#include "platform/automation/dump.h"
#include "platform/automation/recorder.h"
#include "platform/core/diagnostics.h"
#include "platform/core/stop_signal.h"
#include "platform/engine.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_image.h"
#include "platform/render/ui_layout.h"

namespace bw {

// Maps a world point on the plane z = 0 to the screen. The message is complete here, label and
// line included, so callers return false at once; sending it through `fail` would add the prefix
// twice.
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

// The object is looked up by name on each call, so the answer is where it is now. On failure
// `world` is left as it was, and `why` carries no script name or line, which the caller adds.
bool ScriptPlayer::Aim(Engine& engine, const ScriptTarget& t, Vec2& world, std::string& why) const {
    if (t.name.empty()) {
        world = t.at;
        return true;
    }
    const Collider* best = nullptr;
    for (GameObject* o : engine.Objects()) {
        if (o->name != t.name || !o->activeInScene()) continue;
        for (Collider* c : o->GetAll<Collider>()) {
            // A collider that gives no inside point is passed over. Among the others a later one
            // wins only when it draws above the best so far, and `world` changes with it, so the
            // point belongs to the collider chosen.
            auto inside = engine.physics().InsidePoint(*c);
            if (inside && (!best || Physics::DrawsAbove(*c, *best))) {
                best = c;
                world = *inside;
            }
        }
    }
    if (best) return true;
    why = "no active object named '" + diag::Shown(t.name) + "' with a collider to aim at";
    return false;
}

// Inside the loop, `continue` goes on to the next step before the same frame, while `return true`
// hands over a frame to run. So `dump` followed by `tap` prints and queues the pointer down in one
// call, and the next call queues the up. False means either the end or a failed command; only
// `error` tells them apart.
bool ScriptPlayer::BeforeFrame(Engine& engine, TextOut out, std::string& error) {
    Input& in = engine.input();
    // Reset on each call, so a length set by `step` or `steps` holds for one frame only.
    frameTime_ = frameLength;
    while (step_ < steps_.size()) {
        Step& s = steps_[step_];
        // Timed steps know their first call by `frameInStep_` being 0, so the counter must be
        // cleared whenever the step advances.
        auto next = [&] {
            ++step_;
            frameInStep_ = 0;
        };
        auto fail = [&](const std::string& m) {
            error = label + " line " + std::to_string(s.line) + ": " + m;
            return false;
        };
        // The screen point of a target, or of a world point.
        auto screen = [&](Vec2 world, Vec2& p) { return ToScreen(engine, world.x, world.y, p, error, s.line); };
        Vec2 p, world;
        std::string why;
        switch (s.op) {
        case Op::Dump:
            out.Write(DumpState(engine).dump() + "\n");
            next();
            continue;
        case Op::Shot: {
            if (!shot) return fail("shot: this run cannot take screenshots");
            if (!shot(s.text, why)) return fail("shot " + diag::Shown(s.text) + ": " + why);
            next();
            continue;
        }
        case Op::KeyDown:
        case Op::KeyUp:
            // Takes no frame: a key down and key up on successive lines are both queued before the
            // same frame. Holding a key needs a `wait` or `frames` between them.
            in.QueueKey(static_cast<int>(s.numbers[0]), s.op == Op::KeyDown);
            next();
            continue;
        case Op::AdClose:
            if (!engine.ads() || !engine.ads()->CloseShown()) return fail("ad close: no full-screen ad is shown");
            next();
            continue;
        case Op::Wait: {
            // Game time, whatever the frame rate: each frame counts the time it took,
            // and the wait ends on the frame nearest to its length.
            if (frameInStep_ == 0) waited_ = 0;
            else waited_ += engine.time().unscaledDeltaTime;
            // The coming frame is taken to last as long as the previous one, or `frameLength` when
            // that one had no length.
            float dt = engine.time().unscaledDeltaTime > 0 ? engine.time().unscaledDeltaTime : frameLength;
            // Stops once less than half a frame would be missing. At 1/60 s, `wait 0.5` runs 30
            // frames: after 29, 0.483 + 0.008 is still short of 0.5. `wait 0` runs none.
            if (waited_ + dt * 0.5 >= s.numbers[0]) {
                next();
                continue;
            }
            ++frameInStep_;
            return true;
        }
        case Op::Frames:
            // Checked before a frame is granted: `frames 3` returns true at counts 0, 1 and 2, and
            // the fourth call moves on to the next step without a frame of its own.
            if (frameInStep_ >= s.frames) {
                next();
                continue;
            }
            ++frameInStep_;
            return true;
        case Op::Step:
            frameTime_ = static_cast<float>(s.numbers[0]);
            next();
            return true;
        case Op::Steps:
            if (frameInStep_ >= s.frames) {
                next();
                continue;
            }
            // Set again for each of the frames, because the start of every call puts `frameLength`
            // back.
            frameTime_ = static_cast<float>(s.numbers[1]);
            ++frameInStep_;
            return true;
        case Op::PointerDown:
        case Op::PointerMove:
        case Op::PointerUp: {
            // These numbers are already screen pixels, so they skip `ToScreen`. No frame is used
            // up either, so several pointer lines in a row reach the same frame.
            Vec2 at{static_cast<float>(s.numbers[0]), static_cast<float>(s.numbers[1])};
            if (s.op == Op::PointerDown) in.QueuePointerDown(at);
            else if (s.op == Op::PointerMove) in.QueuePointerMove(at);
            else in.QueuePointerUp(at);
            next();
            continue;
        }
        case Op::Screen:
            engine.SetScreenSize(static_cast<int>(s.numbers[0]), static_cast<int>(s.numbers[1]));
            next();
            continue;
        case Op::Pause:
            engine.SetPaused(s.text == "on");
            next();
            continue;
        case Op::Reload:
            if (!reload) return fail("reload: this run cannot reload its content");
            if (!reload(why)) return fail("reload: " + why);
            next();
            continue;
        case Op::Overlay:
            engine.SetInspector(s.text == "on");
            next();
            continue;
        case Op::Tap:
        case Op::Click:
            if (frameInStep_ == 0) {
                if (s.op == Op::Tap) {
                    if (!Aim(engine, s.points[0], world, why)) return fail("tap: " + why);
                    if (!screen(world, p)) return false;
                } else {
                    GameObject* o = engine.Find(s.text);
                    UiImage* img = o ? o->Get<UiImage>() : nullptr;
                    // Both parts are needed: the button makes it a valid target, and the image
                    // gives the rectangle. Its centre is already a screen point, so it is not
                    // converted.
                    if (!img || !o->Get<UiButton>())
                        return fail("click: no active UI button named '" + diag::Shown(s.text) + "'");
                    p = UiRect(*img, engine).Centre();
                }
                // Kept for the second call, so the pointer goes up exactly where it went down even
                // if the object or the camera has moved in between.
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
            // Aimed afresh on each line, so a `move` to a name after a `press` goes to where that
            // object is by then.
            if (!Aim(engine, s.points[0], world, why)) return fail("press: " + why);
            if (!screen(world, p)) return false;
            if (s.op == Op::Press) in.QueuePointerDown(p);
            else in.QueuePointerMove(p);
            next();
            return true;
        case Op::Release:
            in.QueuePointerUp(in.PointerPosition());
            next();
            return true;
        case Op::Drag: {
            // The pointer moves over the drag's time on the game clock, at any
            // frame length; it arrives on the frame nearest to the end.
            double length = s.numbers[0];
            if (frameInStep_ == 0) {
                // Both ends are taken where their objects are as the drag begins.
                if (!Aim(engine, s.points[0], dragFrom_, why) || !Aim(engine, s.points[1], dragTo_, why))
                    return fail("drag: " + why);
                if (!screen(dragFrom_, p)) return false;
                in.QueuePointerDown(p);
                // `waited_` is shared with `wait`, so the drag has to start it from zero.
                waited_ = 0;
            } else if (float dt = engine.time().unscaledDeltaTime > 0 ? engine.time().unscaledDeltaTime : frameLength;
                       frameInStep_ == 1 || waited_ + dt * 0.5 < length) {
                // Time is counted ahead for the frame about to run. `drag` over 0.5 s at 1/60 s
                // takes 32 frames: one press, 30 moves, one release. The test on `frameInStep_ ==
                // 1` above gives even a drag of length 0 one move before its release.
                waited_ += dt;
                float k = length > 0 ? static_cast<float>(std::min(1.0, waited_ / length)) : 1.0f;
                // The last move must land on the end point, since the release comes next. With
                // 0.04 s at 1/30 s, the single move would otherwise stop at 0.83 of the way.
                if (waited_ + dt * 0.5 >= length) k = 1;
                // The ends are held in world points and converted on each frame, so the path stays
                // straight in the world while the camera moves.
                if (!screen(dragFrom_ + (dragTo_ - dragFrom_) * k, p)) return false;
                in.QueuePointerMove(p);
            } else {
                if (!screen(dragTo_, p)) return false;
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

// A quit or a stop request ends the loop between frames and still returns 0; only a message in
// `error` gives 2.
int RunScriptHeadless(Engine& engine, ScriptPlayer& player, TextOut out, TextOut err,
                      SessionRecorder* recorder) {
    std::string error;
    while (!engine.settings().quit && !StopRequested()) {
        // Input must be queued before the frame that reads it. After a failed command no further
        // frame runs.
        if (!NotingAdClose(engine, recorder, [&] { return player.BeforeFrame(engine, out, error); })) break;
        engine.Frame(player.frameTime());
    }
    // Flushed first, so the dumps already printed come out ahead of the error message.
    out.Flush();
    if (!error.empty()) {
        err.Write("ballworks: " + error + "\n");
        return 2;
    }
    return 0;
}

}  // namespace bw
