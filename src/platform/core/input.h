// Pointer and keys. Backends queue raw events; at the start of each frame the
// engine takes them into this frame's state. A press and a release that come
// in the same frame are spread over two frames, so no tap is ever lost, and a
// move that comes after a press waits for the next frame, so the press is
// tested where it went down.
#pragma once

#include <deque>
#include <set>

#include "platform/core/math.h"

namespace bw {

constexpr int kKeyBack = 27;  // escape on a desktop, the back key on a phone

// Sees every raw event as it is queued and every frame as it takes them in
// (the session recorder). Called on the game's thread.
class InputObserver {
public:
    enum class Pointer { Down, Move, Up };
    virtual ~InputObserver() = default;
    virtual void PointerEvent(Pointer what, Vec2 screen) = 0;
    virtual void KeyEvent(int code, bool down) = 0;
    // A frame begins and takes this frame's events.
    virtual void FrameBegins() = 0;
};

class Input {
public:
    // This frame's state.
    bool PointerPressed() const { return pressed_; }    // went down this frame
    bool PointerHeld() const { return down_; }
    bool PointerReleased() const { return released_; }  // came up this frame
    Vec2 PointerPosition() const { return position_; }   // pixels from the top-left corner
    bool KeyHeld(int code) const { return keys_.count(code) != 0; }
    bool KeyPressed(int code) const { return keysPressed_.count(code) != 0; }
    bool KeyReleased(int code) const { return keysReleased_.count(code) != 0; }

    // Raw events from the window or the automation.
    void QueuePointerDown(Vec2 screen);
    void QueuePointerMove(Vec2 screen);
    void QueuePointerUp(Vec2 screen);
    void QueueKey(int code, bool down);

    // Takes this frame's events.
    void BeginFrame();
    // Forgets the pointer press of this frame (a UI button or an ad took it).
    void ConsumePointer();
    void Reset();

    // A short buzz of the phone the game asks for (milliseconds, the longest
    // asked for in a frame); the window backend passes it on where the device
    // can buzz and takes it. `vibrations` counts every request.
    void Vibrate(int ms) {
        if (ms > vibrateMs_) vibrateMs_ = ms;
        ++vibrations_;
    }
    int TakeVibration() {
        int ms = vibrateMs_;
        vibrateMs_ = 0;
        return ms;
    }
    long vibrations() const { return vibrations_; }

    // At most one observer; nullptr for none.
    void SetObserver(InputObserver* observer) { observer_ = observer; }
    InputObserver* observer() const { return observer_; }

private:
    enum class Kind { Down, Move, Up, KeyDown, KeyUp };
    struct Event {
        Kind kind;
        Vec2 position;
        int key = 0;
    };
    std::deque<Event> queue_;
    bool down_ = false, pressed_ = false, released_ = false;
    Vec2 position_;
    std::set<int> keys_, keysPressed_, keysReleased_;
    InputObserver* observer_ = nullptr;
    int vibrateMs_ = 0;
    long vibrations_ = 0;
};

}  // namespace bw
