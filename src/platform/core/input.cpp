/*
 * Queues raw pointer and key events, then turns them into per-frame state in the order they came.
 * The Queue calls tell the observer at once and change no visible state; BeginFrame drains the
 * queue until an event has to wait. Presses and releases last one frame, while the held pointer
 * and held keys carry over.
 */
#include "platform/core/input.h"

namespace bw {

void Input::QueuePointerDown(Vec2 p) {
    if (observer_) observer_->PointerEvent(InputObserver::Pointer::Down, p);
    queue_.push_back({Kind::Down, p});
}
void Input::QueuePointerMove(Vec2 p) {
    if (observer_) observer_->PointerEvent(InputObserver::Pointer::Move, p);
    queue_.push_back({Kind::Move, p});
}
void Input::QueuePointerUp(Vec2 p) {
    if (observer_) observer_->PointerEvent(InputObserver::Pointer::Up, p);
    queue_.push_back({Kind::Up, p});
}
void Input::QueueKey(int code, bool down) {
    if (observer_) observer_->KeyEvent(code, down);
    queue_.push_back({down ? Kind::KeyDown : Kind::KeyUp, {}, code});
}

void Input::BeginFrame() {
    if (observer_) observer_->FrameBegins();
    pressed_ = released_ = false;
    keysPressed_.clear();
    keysReleased_.clear();
    bool pointerChanged = false;
    std::set<int> keysChanged;
    // Stopping leaves the rest of the queue in place, other kinds included, so order is kept. With
    // Down, Up and a key press queued together, the first frame takes Down, and the next takes Up
    // and the key.
    while (!queue_.empty()) {
        Event e = queue_.front();
        bool isPointer = e.kind == Kind::Down || e.kind == Kind::Up;
        bool isKey = e.kind == Kind::KeyDown || e.kind == Kind::KeyUp;
        // A second change of the same button waits for the next frame, and so
        // does a move after a press or release: a finger that goes down on a
        // piece and flicks off it within one frame is pressed where it went down.
        if ((isPointer || e.kind == Kind::Move) && pointerChanged) break;
        if (isKey && keysChanged.count(e.key)) break;
        queue_.pop_front();
        switch (e.kind) {
        case Kind::Move:
            position_ = e.position;
            break;
        case Kind::Down:
            position_ = e.position;
            // A Down while already held moves the position but is no new press, and does not hold
            // back later events.
            if (!down_) {
                down_ = pressed_ = true;
                pointerChanged = true;
            }
            break;
        case Kind::Up:
            position_ = e.position;
            if (down_) {
                down_ = false;
                released_ = true;
                pointerChanged = true;
            }
            break;
        case Kind::KeyDown:
            // Repeated downs of a held key are dropped here, so KeyPressed is true only in the
            // first frame.
            if (!keys_.count(e.key)) {
                keys_.insert(e.key);
                keysPressed_.insert(e.key);
                keysChanged.insert(e.key);
            }
            break;
        case Kind::KeyUp:
            if (keys_.erase(e.key)) {
                keysReleased_.insert(e.key);
                keysChanged.insert(e.key);
            }
            break;
        }
    }
}

// The held state stays, so the later Up still counts as a release in its own frame.
void Input::ConsumePointer() { pressed_ = released_ = false; }

// Held keys, the held pointer and queued events survive this; only the current frame's presses and
// releases go.
void Input::Reset() {
    pressed_ = released_ = false;
    keysPressed_.clear();
    keysReleased_.clear();
}

}  // namespace bw
