// The keyframe player behind Animator: the states of its animation file
// (animation_file.h), moved between by triggers, their tracks applied each frame.
#include "platform/core/diagnostics.h"
#include "platform/render/animator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/assets.h"
#include "platform/core/content_check.h"
#include "platform/core/dump_writer.h"
#include "platform/core/world.h"
#include "platform/render/animation_file.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui_image.h"

namespace bw {

namespace {

using animation::Controller;
using animation::Key;
using animation::Property;
using animation::StateDef;
using animation::Track;
using animation::Transition;

float Lerp(float a, float b, float k) { return a + (b - a) * k; }

// The key in force at `t` for a stepped track, or the blend of the two around it.
Key Sample(const std::vector<Key>& keys, float t, bool stepped) {
    if (t <= keys.front().time) return keys.front();
    if (t >= keys.back().time) return keys.back();
    size_t i = 1;
    while (keys[i].time < t) ++i;  // keys[i-1].time < t <= keys[i].time
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (stepped) return t >= b.time ? b : a;
    Key out = a;
    float span = b.time - a.time;
    float k = span > 0 ? (t - a.time) / span : 1;
    for (int c = 0; c < 4; ++c) out.v[c] = Lerp(a.v[c], b.v[c], k);
    return out;
}

GameObject* FindTarget(GameObject& root, const std::vector<std::string>& path) {
    GameObject* o = &root;
    for (auto& name : path) {
        GameObject* next = nullptr;
        for (GameObject* c : o->children())
            if (!c->destroyed() && c->name == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        o = next;
    }
    return o;
}

void ApplyTrack(GameObject& root, const Track& tr, float t) {
    GameObject* o = FindTarget(root, tr.target);
    if (!o) return;
    bool stepped = tr.property == Property::Sprite || tr.property == Property::Active;
    Key k = Sample(tr.keys, t, stepped);
    switch (tr.property) {
    case Property::Position:
        o->localPosition.x = k.v[0];
        o->localPosition.y = k.v[1];
        if (k.count == 3) o->localPosition.z = k.v[2];
        break;
    case Property::Rotation:
        o->localRotation = k.v[0];
        break;
    case Property::Scale:
        o->localScale = {k.v[0], k.v[1]};
        break;
    case Property::Color: {
        Color c{k.v[0], k.v[1], k.v[2], k.v[3]};
        if (auto* r = o->Get<SpriteRenderer>()) r->color = c;
        else if (auto* u = o->Get<UiImage>()) u->color = c;
        break;
    }
    case Property::Sprite:
        if (auto* r = o->Get<SpriteRenderer>()) r->sprite.asset = k.sprite;
        else if (auto* u = o->Get<UiImage>()) u->sprite.asset = k.sprite;
        break;
    case Property::Active:
        o->SetActive(k.flag);
        break;
    }
}

}  // namespace

struct AnimatorState {
    bool loaded = false;  // the file has been read (successfully or not)
    std::shared_ptr<Controller> controller;
    std::string current;
    const StateDef* def = nullptr;
    double entered = 0;  // game time when the current state began
    float time = 0;      // seconds since then
    std::vector<std::string> pending;  // triggers waiting for a transition
};

Animator::Animator() : Component(ComponentKind::Animator), state(std::make_unique<AnimatorState>()) {}
Animator::~Animator() = default;

std::string Animator::currentState() const { return state->current; }
float Animator::stateTime() const { return state->time; }

namespace {

void Load(Animator& a, AnimatorState& s) {
    s.loaded = true;
    if (a.controller.empty()) return;
    std::string file = "animations/" + a.controller + ".json";
    Assets& assets = a.world().assets();
    auto read = animation::ReadShared(assets, file);
    if (read->missing)
        diag::Errorf("%s/%s: no such file", assets.contentDir().c_str(), file.c_str());
    for (auto& e : read->errors)
        diag::Errorf("%s/%s: %s", assets.contentDir().c_str(), file.c_str(), e.c_str());
    // A broken file animates nothing.
    s.controller = read->errors.empty() && !read->missing ? read->controller : nullptr;
}

void Enter(AnimatorState& s, const std::string& name, double now) {
    auto it = s.controller->states.find(name);
    if (it == s.controller->states.end()) return;
    s.current = name;
    s.def = &it->second;
    s.entered = now;
    s.time = 0;
}

// Where in its clip the current state is: wrapped when looping, held at the end otherwise.
float ClipTime(const AnimatorState& s) {
    if (!s.def) return 0;
    if (s.def->loop) return s.def->length > 0 ? std::fmod(s.time, s.def->length) : 0;
    return std::min(s.time, s.def->length);
}

void Apply(Animator& a, AnimatorState& s) {
    if (!s.def) return;
    float t = ClipTime(s);
    for (auto& tr : s.def->tracks) ApplyTrack(a.gameObject(), tr, t);
}

// Takes the first waiting trigger that a transition from the current state accepts.
bool TakeTrigger(AnimatorState& s, double now) {
    for (size_t i = 0; i < s.pending.size(); ++i) {
        const std::string& trig = s.pending[i];
        const Transition* chosen = nullptr;
        for (int pass = 0; pass < 2 && !chosen; ++pass)  // the state's own transitions before "*"
            for (auto& t : s.controller->transitions)
                if (t.trigger == trig && (pass == 0 ? t.from == s.current : t.from == "*")) {
                    chosen = &t;
                    break;
                }
        if (!chosen) continue;
        std::string to = chosen->to;
        s.pending.erase(s.pending.begin() + static_cast<long>(i));
        Enter(s, to, now);
        return true;
    }
    return false;
}

}  // namespace

void Animator::SetTrigger(const std::string& name) {
    lastTrigger = name;
    if (!IsLive()) return;  // enabling starts afresh from the default state
    if (std::find(state->pending.begin(), state->pending.end(), name) == state->pending.end())
        state->pending.push_back(name);
}

// A state's time is game time since it began, so clips keep step with timed routines.
void Animator::Advance(float) {
    AnimatorState& s = *state;
    if (!s.controller || !s.def) return;
    double now = world().time().time;
    if (!TakeTrigger(s, now)) {
        s.time = static_cast<float>(now - s.entered);
        // A finished clip hands over to its next state (a few hops at most per frame).
        for (int hops = 0; hops < 8 && !s.def->loop && !s.def->next.empty() && s.time >= s.def->length; ++hops) {
            Apply(*this, s);  // the finished clip's last frame lands before the next begins
            double entered = s.entered + s.def->length;
            Enter(s, s.def->next, entered);
            s.time = static_cast<float>(now - entered);
        }
    }
    Apply(*this, s);
}

void Animator::OnLiveChanged(bool live) {
    AnimatorState& s = *state;
    s.pending.clear();
    if (!live) return;
    if (!s.loaded) Load(*this, s);
    if (!s.controller) return;
    Enter(s, s.controller->defaultState, world().time().time);
    Apply(*this, s);  // the first frame already shows the start pose
}

// ---- fields, dump and content check ------------------------------------------

void Animator::Fields(FieldBinder& f) { f("controller", controller); }

void Animator::Dump(DumpWriter& w) const {
    if (w.Has("animator")) return;
    w.Begin("animator");
    w.Bool("enabled", enabled());
    w.Text("trigger", lastTrigger);
    w.End();
}

int Animator::dumpRank() const { return dump_rank::kAnimator; }

void Animator::CheckContent(ContentCheck& c) const {
    if (controller.empty()) return;
    Assets& assets = c.world.assets();
    if (!assets.Exists("animations/" + controller + ".json")) {
        c.Fail("Animator.controller: no animation file animations/" + controller + ".json");
        return;
    }
    // A fault of the file is the file's, said once however many objects use it.
    const std::string file = assets.contentDir() + "/animations/" + controller + ".json";
    for (auto& problem : CheckAnimationFile(assets, controller)) c.errors.push_back({file, "", problem});
}

}  // namespace bw
