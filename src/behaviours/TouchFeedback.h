// How the game answers a touch, the same in every level:
//   - "not yet": a piece or control that cannot act now gives a short sideways
//     shake and a dim flash, with a soft muted tock where the sound is on;
//   - "you can move me": the piece that may be dragged now pulses gently, and
//     stops while the finger holds it;
//   - "busy": a control that is waiting looks dimmed, and when it can be used
//     again it gives a little pop and a "ready" note;
//   - "at work": a machine that runs hums on the spot, a small quick judder.
// Everything here is drawn only (SpriteRenderer::nudge, nudgeScale, shade): the
// object, its colliders and its timings stay exactly as the level left them.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace bw {

class TouchFeedback : public Behaviour {
    BW_BEHAVIOUR(TouchFeedback)
public:
    static constexpr float kShakeTime = 0.32f;   // seconds of the "not yet" shake
    static constexpr float kShakeWidth = 0.07f;  // units either side
    static constexpr float kShakeSwings = 4;     // back-and-forth swings in one shake
    static constexpr float kFlashTime = 0.28f;   // seconds of the dim flash
    static constexpr float kFlashDim = 0.55f;    // brightness at the flash's darkest
    static constexpr float kBusyDim = 0.6f;      // brightness while busy
    static constexpr float kPulsePeriod = 1.1f;  // seconds of one beckoning pulse
    static constexpr float kPulseGrow = 0.07f;   // the pulse's largest growth, a fraction
    static constexpr float kReadyTime = 0.36f;   // seconds of the "ready" pop
    static constexpr float kReadyGrow = 0.16f;   // the pop's largest growth
    static constexpr float kWorkJudder = 0.025f; // units up and down while a machine runs
    static constexpr float kWorkRate = 13;       // judders per second

    float Shake = 0;     // seconds left of the shake
    float Flash = 0;     // seconds left of the dim flash
    float Ready = 0;     // seconds left of the ready pop
    bool Pulse = false;  // beckoning: this is the one to touch now
    bool Held = false;   // held by the finger: no pulse meanwhile
    bool Busy = false;   // waiting: dimmed
    bool Working = false;  // a machine at work: it judders
    float WorkClock = 0;   // s into the judder's current second
    float PulseClock = 0;  // s into the current pulse
    int Refusals = 0;    // "not yet" answers given, for tests and bug reports

    void Fields(FieldBinder& f) override;
    void OnUpdate() override;
    void OnDestroy() override;

    void Refuse();  // starts the shake and the flash (the level conventions add the sound)
    // The look as it should be drawn now, put on every picture of the object and below.
    void Apply();

private:
    bool shown_ = false;  // some picture is drawn off its rest
    void Put(Vec2 shift, float scale, float bright);
    // The judder of a machine at work, units up (and a little sideways).
    Vec2 Judder() const;
};

namespace level {

// The answers, by the object whose pictures answer (its own and its children's).
TouchFeedback& FeedbackOf(GameObject& look);
// "Not yet": shake, flash, a muted tock where the sound is on, a buzz on a phone.
void NotYet(GameObject& look);
// The piece to touch now shows itself, or stops.
void Beckon(GameObject& look, bool on);
// The finger holds the piece (no pulse meanwhile), or has let it go.
void Hold(GameObject& look, bool held);
// A control is busy (dimmed), or ready again: then it pops and chimes softly once.
void SetBusy(GameObject& look, bool busy);
// A machine starts or stops work: it judders on the spot meanwhile.
void SetWorking(GameObject& look, bool on);

}  // namespace level
}  // namespace bw
