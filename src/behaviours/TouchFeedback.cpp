#include "behaviours/TouchFeedback.h"

#include <algorithm>
#include <cmath>

#include "behaviours/LevelConventions.h"
#include "platform/components.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(TouchFeedback);

namespace {
constexpr float kPi = 3.14159265f;
constexpr const char* kNotYetCue = "NotYet";
constexpr const char* kReadyCue = "Ready";
constexpr float kCueLife = 0.6f;     // seconds a cue's object stays (its clip is shorter)
constexpr int kNotYetBuzzMs = 18;    // a phone's short buzz with "not yet"

// Each SpriteRenderer of `o` and of everything below it, but for a part that
// answers for itself (its own TouchFeedback): a busy button on a juddering
// machine keeps its own look.
template <class Fn>
void ForEachPicture(GameObject& o, Fn&& fn) {
    for (SpriteRenderer* r : o.GetAll<SpriteRenderer>()) fn(*r);
    for (GameObject* c : o.children())
        if (!c->Get<TouchFeedback>()) ForEachPicture(*c, fn);
}

// A sound cue from a template, at the look, gone after its clip; silent with the sound off.
void Cue(GameObject& look, const char* templateName) {
    Engine& engine = look.engine();
    GameObject* cue = engine.Instantiate(templateName);
    if (!cue) return;
    cue->SetPosition(look.position());
    level::PlayIfOn(cue->Get<AudioSource>());
    engine.Destroy(cue, kCueLife);
}
}  // namespace

void TouchFeedback::Fields(FieldBinder& f) {
    f("Shake", Shake, Unit("s"));
    f("Flash", Flash, Unit("s"));
    f("Ready", Ready, Unit("s"));
    f("Pulse", Pulse);
    f("Held", Held);
    f("Busy", Busy);
    f("PulseClock", PulseClock, Unit("s"));
    f("Refusals", Refusals);
    f("Working", Working);
    f("WorkClock", WorkClock, Unit("s"));
}

void TouchFeedback::Refuse() {
    Shake = kShakeTime;
    Flash = kFlashTime;
    ++Refusals;
    Apply();
}

void TouchFeedback::OnUpdate() {
    float dt = engine().time().deltaTime;
    auto down = [dt](float& left) { left = left > dt ? left - dt : 0; };
    down(Shake);
    down(Flash);
    down(Ready);
    PulseClock = Pulse && !Held ? std::fmod(PulseClock + dt, kPulsePeriod) : 0;
    WorkClock = Working ? std::fmod(WorkClock + dt, 1.0f) : 0;
    Apply();
}

void TouchFeedback::Apply() {
    float shift = 0, scale = 1, bright = 1;
    if (Shake > 0) {
        float k = Shake / kShakeTime;  // 1 at the start, 0 at the end: the swing dies away
        shift = kShakeWidth * k * std::sin((1 - k) * kShakeSwings * 2 * kPi);
    }
    Vec2 judder = Judder();
    if (Flash > 0) bright = 1 - (1 - kFlashDim) * std::sin(Flash / kFlashTime * kPi);
    if (Busy) bright = std::min(bright, kBusyDim);
    if (Pulse && !Held) scale += kPulseGrow * 0.5f * (1 - std::cos(PulseClock / kPulsePeriod * 2 * kPi));
    if (Ready > 0) scale += kReadyGrow * std::sin(Ready / kReadyTime * kPi);
    bool rest = shift == 0 && scale == 1 && bright == 1 && judder.x == 0 && judder.y == 0;
    if (rest && !shown_) return;
    Put({shift + judder.x, judder.y}, scale, bright);
    shown_ = !rest;
}

Vec2 TouchFeedback::Judder() const {
    if (!Working) return {0, 0};
    const float a = WorkClock * kWorkRate * 2 * kPi;
    return {kWorkJudder * 0.4f * std::sin(a * 0.5f), kWorkJudder * std::fabs(std::sin(a))};
}

// Grows about the look's own point, so its pictures keep their places to one another.
void TouchFeedback::Put(Vec2 shift, float scale, float bright) {
    GameObject& look = gameObject();
    Vec2 origin = look.position().xy();
    ForEachPicture(look, [&](SpriteRenderer& r) {
        Vec2 at = r.gameObject().position().xy();
        r.nudge = {shift.x + (at.x - origin.x) * (scale - 1), shift.y + (at.y - origin.y) * (scale - 1)};
        r.nudgeScale = scale;
        r.shade = {bright, bright, bright, 1};
    });
}

void TouchFeedback::OnDestroy() {
    if (shown_) Put({0, 0}, 1, 1);
}

namespace level {

TouchFeedback& FeedbackOf(GameObject& look) {
    if (auto* f = look.Get<TouchFeedback>()) return *f;
    return *look.Add<TouchFeedback>();
}

void NotYet(GameObject& look) {
    FeedbackOf(look).Refuse();
    Cue(look, kNotYetCue);
    Buzz(look.engine(), kNotYetBuzzMs);
}

void Beckon(GameObject& look, bool on) {
    TouchFeedback& f = FeedbackOf(look);
    if (f.Pulse == on) return;
    f.Pulse = on;
    f.PulseClock = 0;
    f.Apply();
}

void Hold(GameObject& look, bool held) {
    TouchFeedback& f = FeedbackOf(look);
    f.Held = held;
    f.PulseClock = 0;
    f.Apply();
}

void SetBusy(GameObject& look, bool busy) {
    TouchFeedback& f = FeedbackOf(look);
    if (f.Busy == busy) return;
    f.Busy = busy;
    if (!busy) {
        f.Ready = TouchFeedback::kReadyTime;
        Cue(look, kReadyCue);
    }
    f.Apply();
}

void SetWorking(GameObject& look, bool on) {
    TouchFeedback& f = FeedbackOf(look);
    if (f.Working == on) return;
    f.Working = on;
    f.WorkClock = 0;
    f.Apply();
}

}  // namespace level
}  // namespace bw
