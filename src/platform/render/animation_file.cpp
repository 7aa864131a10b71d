// Reading an animation file (its format: animation_file.h).
#include "platform/render/animation_file.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/json_depth.h"
#include "platform/render/animator.h"

namespace bw {

namespace animation {

namespace {

// Matches the name exactly, case included. On failure `out` keeps its old value and the caller
// drops the track.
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
    // The range is tested on the double, before narrowing, because converting a value a float
    // cannot hold is undefined. `out` is written only on success.
    if (!std::isfinite(d) || std::fabs(d) > 1e9) return false;
    out = static_cast<float>(d);
    return true;
}

// Reads between `min` and `max` numbers into k.v and notes how many came. A bare number counts as
// a list of one, so it passes for a scale (min 1) but not for a position (min 2). `max` must not
// exceed 4, the size of Key::v. After a failure k may be partly filled and must be dropped.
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
        // The extra is_number test refuses [90], which ParseNumbers alone would take as a list of
        // one.
        return j.is_number() && ParseNumbers(j, k, 1, 1) ? "" : "a rotation key needs a number of degrees";
    case Property::Scale:
        if (!ParseNumbers(j, k, 1, 2)) return "a scale key needs [sx, sy] or one number";
        // One number scales both axes: 2 becomes v[0] = 2, v[1] = 2.
        if (k.count == 1) k.v[1] = k.v[0];
        return "";
    case Property::Color:
        if (!ParseNumbers(j, k, 3, 4)) return "a color key needs [r, g, b] or [r, g, b, a]";
        // Without an alpha the colour is opaque: [1, 0, 0] becomes 1, 0, 0, 1.
        if (k.count == 3) k.v[3] = 1;
        return "";
    case Property::Sprite:
        if (!j.is_string()) return "a sprite key needs a sprite name";
        // The key holds a bare pointer, so the sprite asset has to outlive the controller built
        // here.
        k.sprite = assets.FindSprite(j.get<std::string>());
        return k.sprite ? "" : "no sprite '" + j.get<std::string>() + "'";
    case Property::Active:
        if (!j.is_boolean()) return "an active key needs true or false";
        k.flag = j.get<bool>();
        return "";
    }
    return "unknown property";
}

// Splits at slashes and skips empty pieces: "/Art//Wheel/" gives "Art" and "Wheel". An empty path
// gives an empty list, which the animator resolves to the animated object itself.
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
    // An absent field leaves `out` untouched, so a caller can put a default there first, as the
    // transitions do with "*".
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
        // If this throws, the half-built controller is lost but the lines already in `errors`
        // stay.
        return ParseDocument(text, assets, errors);
    } catch (const nlohmann::json::exception& e) {
        errors.push_back(std::string("a value of the wrong type: ") + e.what());
        return nullptr;
    }
}

// Returns nullptr only when the document as a whole cannot be used. Smaller faults add a line,
// drop the faulty piece and let reading go on, so one pass reports many problems. A controller can
// therefore come back along with errors, and a caller must look at `errors` before playing it; the
// animator plays it only when there are none.
std::shared_ptr<Controller> ParseDocument(const std::string& text, Assets& assets, std::vector<std::string>& errors) {
    // Nesting is checked on the raw text, before the parser builds anything from it.
    if (std::string deep = JsonNestingProblem(text); !deep.empty()) {
        errors.push_back(deep);
        return nullptr;
    }
    // The last argument turns parse exceptions off, so bad syntax gives a discarded value, caught
    // on the next line.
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
        // The latest key time over the state's accepted tracks, used as its length when the file
        // gives none: tracks ending at 0.5 and 1.2 make it 1.2.
        float lastKey = 0;
        if (sj.contains("tracks") && !sj["tracks"].is_array()) errors.push_back(where + ": \"tracks\" must be a list");
        for (auto& tj : sj.value("tracks", nlohmann::json::array())) {
            Track tr;
            std::string prop;
            // A missing property passes this test with `prop` empty and is then refused by
            // ParseProperty.
            if (!tj.is_object() || !TextField(tj, "property", prop)) {
                errors.push_back(where + ": a track's \"property\" must be a property name");
                continue;
            }
            if (!ParseProperty(prop, tr.property)) {
                // Cutting the name to 60 characters keeps the error line short.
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
            // An empty key list must not get through: back() below and the animator's Sample both
            // rely on at least one key.
            if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty()) {
                errors.push_back(where + ": a " + prop + " track needs keys [[time, value], ...]");
                continue;
            }
            // One bad key drops the whole track, and reading stops at the first, so a track
            // reports at most one key problem.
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
            // Sample scans forward and needs ascending times. The stable sort keeps file order for
            // equal times, which makes a jump possible: with keys at 0, 0.5 (B), 0.5 (C) and 1,
            // the value runs up to B at 0.5 and continues from C just after.
            std::stable_sort(tr.keys.begin(), tr.keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
            lastKey = std::max(lastKey, tr.keys.back().time);
            st.tracks.push_back(std::move(tr));
        }
        if (sj.contains("length")) {
            float length = 0;
            // A given length is not compared with the keys: length 1 with keys up to 2 plays only
            // the first second.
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
        // nlohmann::json keeps object keys sorted, so this is the first name in that order and not
        // in the file: "Walk" written before "Idle" still starts in "Idle".
        ctl->defaultState = doc["states"].begin().key();
    }
    if (!ctl->states.count(ctl->defaultState))
        errors.push_back("default state '" + ctl->defaultState + "' is not among the states");
    // Checked once every state has been read, because a state may name one that comes later. An
    // empty `next` means there is none.
    for (auto& [name, st] : ctl->states)
        if (!st.next.empty() && !ctl->states.count(st.next))
            errors.push_back("state " + name + ": next state '" + st.next + "' is not among the states");
    if (doc.contains("transitions") && !doc["transitions"].is_array())
        errors.push_back("\"transitions\" must be a list");
    for (auto& tj : doc.value("transitions", nlohmann::json::array())) {
        Transition t;
        // Set before reading, so a transition without "from" applies in any state.
        t.from = "*";
        bool texts = tj.is_object() && TextField(tj, "from", t.from) && TextField(tj, "trigger", t.trigger) &&
                     TextField(tj, "to", t.to);
        // A missing trigger is still empty here and is refused like an empty one.
        if (!texts || t.trigger.empty() || !ctl->states.count(t.to) || (t.from != "*" && !ctl->states.count(t.from))) {
            errors.push_back("a transition needs \"from\" (a state or \"*\"), \"trigger\" and \"to\" (a state)");
            continue;
        }
        // File order matters: among transitions that fit equally, the animator takes the first.
        ctl->transitions.push_back(t);
    }
    return ctl;
}

}  // namespace

// Looks for an earlier reading under the file's path before parsing. The cast is unchecked, so
// nothing but a ReadAnimation may be kept under that path.
std::shared_ptr<const ReadAnimation> ReadShared(Assets& assets, const std::string& file) {
    if (auto made = std::static_pointer_cast<const ReadAnimation>(assets.Made(file))) return made;
    auto fresh = std::make_shared<ReadAnimation>();
    auto text = assets.ReadText(file);
    if (!text) {
        fresh->missing = true;
        return fresh;
    }
    fresh->controller = Parse(*text, assets, fresh->errors);
    // Kept even when it has errors, so a broken file is not parsed again for each object that
    // names it.
    assets.KeepMade(file, fresh);
    return fresh;
}

}  // namespace animation

std::vector<std::string> CheckAnimationFile(Assets& assets, const std::string& controller) {
    const std::string file = "animations/" + controller + ".json";
    auto read = animation::ReadShared(assets, file);
    if (read->missing) {
        // A reason recorded by the assets is preferred over the plain message that there is no
        // file.
        const std::string* why = assets.BrokenFile(file);
        return {why ? *why : "no animation file " + file};
    }
    return read->errors;
}

}  // namespace bw
