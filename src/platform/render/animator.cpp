// The keyframe player behind Animator.
//
// An animation file, <content>/animations/<name>.json:
//   {"default": "Idle",
//    "states": {"Idle": {"length": 1.0, "loop": true, "next": "Other",
//                        "tracks": [{"property": "position", "target": "Art", "keys": [[0, [0, 0]], [0.5, [0, 0.2]]]}]}},
//    "transitions": [{"from": "Idle" or "*", "trigger": "Go", "to": "Spin"}]}
// Properties: position (local [x, y] or [x, y, z]; z is kept when not given), rotation (local degrees),
// scale ([sx, sy] or one number), color ([r, g, b] or [r, g, b, a] on the target's SpriteRenderer or
// UiImage), sprite (a sprite name, stepped), active (true or false, stepped). "target" is a path of
// child names below the animated object; without it the track moves the object itself.
// Numbers are interpolated linearly between keys; before the first key the first value holds, after the
// last the last. A looping state wraps at its length; a state that does not loop holds its last frame,
// or when it names a "next" state, moves on to it. "length" defaults to the last key's time.
#include "platform/core/diagnostics.h"
#include "platform/render/animator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/content_check.h"
#include "platform/core/dump_writer.h"
#include "platform/core/json_depth.h"
#include "platform/core/world.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui_image.h"

namespace bw {

namespace {

enum class Property { Position, Rotation, Scale, Color, Sprite, Active };

struct Key {
    float time = 0;
    float v[4] = {0, 0, 0, 1};
    int count = 0;  // how many numbers the key gave (position: 2 or 3)
    const SpriteAsset* sprite = nullptr;
    bool flag = false;
};

struct Track {
    Property property = Property::Position;
    std::vector<std::string> target;  // child names, from the animated object down
    std::vector<Key> keys;             // sorted by time
};

struct StateDef {
    float length = 0;
    bool loop = false;
    std::string next;
    std::vector<Track> tracks;
};

struct Transition {
    std::string from, trigger, to;
};

struct Controller {
    std::string defaultState;
    std::map<std::string, StateDef> states;
    std::vector<Transition> transitions;
};

bool ParseProperty(const std::string& s, Property& out) {
    static const std::pair<const char*, Property> kNames[] = {
        {"position", Property::Position}, {"rotation", Property::Rotation}, {"scale", Property::Scale},
        {"color", Property::Color},       {"sprite", Property::Sprite},     {"active", Property::Active},
    };
    for (auto& [n, p] : kNames)
        if (s == n) {
            out = p;
            return true;
        }
    return false;
}

// A number of the file: finite and within what a float holds with room to spare.
bool Number(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e9) return false;
    out = static_cast<float>(d);
    return true;
}

bool ParseNumbers(const nlohmann::json& j, Key& k, int min, int max) {
    if (j.is_number()) {
        if (min > 1) return false;
        k.count = 1;
        return Number(j, k.v[0]);
    }
    if (!j.is_array() || static_cast<int>(j.size()) < min || static_cast<int>(j.size()) > max) return false;
    for (size_t i = 0; i < j.size(); ++i)
        if (!Number(j[i], k.v[i])) return false;
    k.count = static_cast<int>(j.size());
    return true;
}

// Reads one key's value for its property; an empty string when it fits.
std::string ParseValue(Property p, const nlohmann::json& j, Assets& assets, Key& k) {
    switch (p) {
    case Property::Position:
        return ParseNumbers(j, k, 2, 3) ? "" : "a position key needs [x, y] or [x, y, z]";
    case Property::Rotation:
        return j.is_number() && ParseNumbers(j, k, 1, 1) ? "" : "a rotation key needs a number of degrees";
    case Property::Scale:
        if (!ParseNumbers(j, k, 1, 2)) return "a scale key needs [sx, sy] or one number";
        if (k.count == 1) k.v[1] = k.v[0];
        return "";
    case Property::Color:
        if (!ParseNumbers(j, k, 3, 4)) return "a color key needs [r, g, b] or [r, g, b, a]";
        if (k.count == 3) k.v[3] = 1;
        return "";
    case Property::Sprite:
        if (!j.is_string()) return "a sprite key needs a sprite name";
        k.sprite = assets.FindSprite(j.get<std::string>());
        return k.sprite ? "" : "no sprite '" + j.get<std::string>() + "'";
    case Property::Active:
        if (!j.is_boolean()) return "an active key needs true or false";
        k.flag = j.get<bool>();
        return "";
    }
    return "unknown property";
}

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// A text field of an object: false when it is there and is not a text.
bool TextField(const nlohmann::json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

std::shared_ptr<Controller> ParseDocument(const std::string& text, Assets& assets, std::vector<std::string>& errors);

// Builds a controller from a file's text; problems go to `errors` as lines.
// Nothing the JSON library throws gets out: a value of a wrong type is a line too.
std::shared_ptr<Controller> Parse(const std::string& text, Assets& assets, std::vector<std::string>& errors) {
    try {
        return ParseDocument(text, assets, errors);
    } catch (const nlohmann::json::exception& e) {
        errors.push_back(std::string("a value of the wrong type: ") + e.what());
        return nullptr;
    }
}

std::shared_ptr<Controller> ParseDocument(const std::string& text, Assets& assets, std::vector<std::string>& errors) {
    if (std::string deep = JsonNestingProblem(text); !deep.empty()) {
        errors.push_back(deep);
        return nullptr;
    }
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        errors.push_back("not a JSON object");
        return nullptr;
    }
    auto ctl = std::make_shared<Controller>();
    if (!doc.contains("states") || !doc["states"].is_object() || doc["states"].empty()) {
        errors.push_back("\"states\" must be an object with at least one state");
        return nullptr;
    }
    for (auto& [name, sj] : doc["states"].items()) {
        StateDef st;
        std::string where = "state " + name;
        if (!sj.is_object()) {
            errors.push_back(where + ": must be an object");
            continue;
        }
        if (sj.contains("loop")) {
            if (sj["loop"].is_boolean()) st.loop = sj["loop"].get<bool>();
            else errors.push_back(where + ": \"loop\" must be true or false");
        }
        if (sj.contains("next")) {
            if (sj["next"].is_string()) st.next = sj["next"].get<std::string>();
            else errors.push_back(where + ": \"next\" must be a state name");
        }
        float lastKey = 0;
        if (sj.contains("tracks") && !sj["tracks"].is_array()) errors.push_back(where + ": \"tracks\" must be a list");
        for (auto& tj : sj.value("tracks", nlohmann::json::array())) {
            Track tr;
            std::string prop;
            if (!tj.is_object() || !TextField(tj, "property", prop)) {
                errors.push_back(where + ": a track's \"property\" must be a property name");
                continue;
            }
            if (!ParseProperty(prop, tr.property)) {
                errors.push_back(where + ": unknown track property '" + prop.substr(0, 60) + "'");
                continue;
            }
            if (tj.contains("target")) {
                if (!tj["target"].is_string()) {
                    errors.push_back(where + ": a track's target must be a child path");
                    continue;
                }
                tr.target = SplitPath(tj["target"].get<std::string>());
            }
            if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty()) {
                errors.push_back(where + ": a " + prop + " track needs keys [[time, value], ...]");
                continue;
            }
            bool ok = true;
            for (auto& kj : tj["keys"]) {
                Key k;
                if (!kj.is_array() || kj.size() != 2 || !Number(kj[0], k.time) || k.time < 0) {
                    errors.push_back(where + ": a key must be [time, value] with a time of 0 or more");
                    ok = false;
                    break;
                }
                std::string why = ParseValue(tr.property, kj[1], assets, k);
                if (!why.empty()) {
                    errors.push_back(where + ": " + why);
                    ok = false;
                    break;
                }
                tr.keys.push_back(k);
            }
            if (!ok) continue;
            std::stable_sort(tr.keys.begin(), tr.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
            lastKey = std::max(lastKey, tr.keys.back().time);
            st.tracks.push_back(std::move(tr));
        }
        if (sj.contains("length")) {
            float length = 0;
            if (Number(sj["length"], length) && length >= 0) st.length = length;
            else errors.push_back(where + ": \"length\" must be a number of seconds");
        } else {
            st.length = lastKey;
        }
        ctl->states[name] = std::move(st);
    }
    if (doc.contains("default")) {
        if (doc["default"].is_string()) ctl->defaultState = doc["default"].get<std::string>();
        else errors.push_back("\"default\" must be a state name");
    } else {
        ctl->defaultState = doc["states"].begin().key();
    }
    if (!ctl->states.count(ctl->defaultState))
        errors.push_back("default state '" + ctl->defaultState + "' is not among the states");
    for (auto& [name, st] : ctl->states)
        if (!st.next.empty() && !ctl->states.count(st.next))
            errors.push_back("state " + name + ": next state '" + st.next + "' is not among the states");
    if (doc.contains("transitions") && !doc["transitions"].is_array())
        errors.push_back("\"transitions\" must be a list");
    for (auto& tj : doc.value("transitions", nlohmann::json::array())) {
        Transition t;
        t.from = "*";
        bool texts = tj.is_object() && TextField(tj, "from", t.from) && TextField(tj, "trigger", t.trigger) &&
                     TextField(tj, "to", t.to);
        if (!texts || t.trigger.empty() || !ctl->states.count(t.to) || (t.from != "*" && !ctl->states.count(t.from))) {
            errors.push_back("a transition needs \"from\" (a state or \"*\"), \"trigger\" and \"to\" (a state)");
            continue;
        }
        ctl->transitions.push_back(t);
    }
    return ctl;
}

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

namespace {

// An animation file as read: the objects that name it, and the check of each,
// share one reading.
struct ReadAnimation {
    std::shared_ptr<Controller> controller;
    std::vector<std::string> errors;
    bool missing = false;  // no such file (yet: it may still arrive, so it is not kept)
};

std::shared_ptr<const ReadAnimation> ReadShared(Assets& assets, const std::string& file) {
    if (auto made = std::static_pointer_cast<const ReadAnimation>(assets.Made(file))) return made;
    auto fresh = std::make_shared<ReadAnimation>();
    auto text = assets.ReadText(file);
    if (!text) {
        fresh->missing = true;
        return fresh;
    }
    fresh->controller = Parse(*text, assets, fresh->errors);
    assets.KeepMade(file, fresh);
    return fresh;
}

}  // namespace

std::vector<std::string> CheckAnimationFile(Assets& assets, const std::string& controller) {
    const std::string file = "animations/" + controller + ".json";
    auto read = ReadShared(assets, file);
    if (read->missing) {
        const std::string* why = assets.BrokenFile(file);
        return {why ? *why : "no animation file " + file};
    }
    return read->errors;
}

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
    auto read = ReadShared(assets, file);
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
