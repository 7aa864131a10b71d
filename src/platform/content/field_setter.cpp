/*
 * Lets a component's own Fields() drive the reading of its JSON object: each field it declares
 * calls back into a binder, which looks up the key, marks it taken, checks the value and writes it
 * straight into the field. A value that fails its check adds a message and reading goes on with
 * the next field, so one pass can report several faults. Fields that name objects or components
 * are only queued, as closures holding the field's address, so the component must stay where it is
 * until they have run. The key list, with its marks, goes back to the caller.
 */
#include "platform/content/field_setter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/content/values.h"
#include "platform/core/assets.h"
#include "platform/core/diagnostics.h"
#include "platform/core/fields.h"
#include "platform/core/limits.h"
#include "platform/core/object.h"

namespace bw {

using nlohmann::json;
using content::FiniteNumber;
using content::ParseColor;

// The label is built on the first call and kept, so a later change to the parent's path or the
// name no longer shows. Both are held by pointer and must outlive the label, at least until that
// call.
const std::string& ObjectLabel::text() const {
    if (!known_) {
        text_ = diag::Shown(parent_ ? parent_->Path() + "/" + *name_ : *name_);
        known_ = true;
    }
    return text_;
}

namespace {

// Sets a component's fields from its JSON object, recording references for later.
class JsonFieldSetter : public FieldBinder {
public:
    JsonFieldSetter(const json& node, Assets& assets, const std::string& file, const ObjectLabel& object,
                    const std::string& type, std::vector<ContentError>& errors, std::vector<PendingRef>& refs)
        : assets_(assets), file_(file), object_(object), type_(type), errors_(errors), refs_(refs) {
        // get_ptr gives null for any other kind of value, so `node` must already be known to be an
        // object.
        const auto& members = *node.get_ptr<const json::object_t*>();
        keys_.reserve(members.size());
        // The list points into `node` and copies nothing: it is good only while `node` lives
        // unchanged, also after it is handed to the caller.
        for (const auto& [key, value] : members) keys_.push_back({&key, &value});
    }

    // Moves the list out, so it is called last, once Fields() has run; a lookup after it would
    // find no keys.
    FieldsTaken taken() { return std::move(keys_); }

protected:
    // The content's key `name`, or nullptr. A component's few keys are looked
    // through in turn: quicker than the object's own lookup, which measures
    // `name` again at each key it passes.
    ContentKey* Find(const char* name) {
        // Comparing lengths first keeps memcmp inside the key and stops a key that merely begins
        // with `name` from matching.
        const size_t length = std::strlen(name);
        for (ContentKey& k : keys_)
            if (k.key->size() == length && std::memcmp(k.key->data(), name, length) == 0) return &k;
        return nullptr;
    }
    // The key is marked before its value is checked, so a key with a bad value still counts as one
    // the component knows. On nullptr the key is absent and the handlers leave the field at its
    // default.
    const json* Take(const char* name) {
        ContentKey* k = Find(name);
        if (!k) return nullptr;
        k->taken = true;
        return k->value;
    }
    void Wrong(const char* name, const char* kind) {
        errors_.push_back({file_, object_.text(), type_ + "." + name + " must be " + kind});
    }
    // True when `v` is within the range the field declares; a message otherwise.
    bool InRange(const char* name, double v) {
        // The bounds themselves are allowed. declared() is given no name, so it has to describe
        // the field being bound at this moment.
        const FieldDeclaration& r = declared();
        if (v >= r.low && v <= r.high) return true;
        errors_.push_back({file_, object_.text(), type_ + "." + name + " must be from " + diag::Number(r.low) + " to " +
                                                      diag::Number(r.high) + ", not " + diag::Number(v)});
        return false;
    }
    // Reads numbers into `out`; false (with a message) when one is not a number in range.
    bool Numbers(const char* name, const json& j, size_t minSize, size_t maxSize, float* out, const char* kind) {
        // `out` needs room for maxSize numbers. On failure it may be partly filled, and a list
        // shorter than maxSize leaves the rest untouched, so callers pass a local array and copy
        // it only on true.
        if (!j.is_array() || j.size() < minSize || j.size() > maxSize) {
            Wrong(name, kind);
            return false;
        }
        for (size_t i = 0; i < j.size(); ++i) {
            double d = 0;
            if (!FiniteNumber(j[i], d)) {
                Wrong(name, kind);
                return false;
            }
            // The one range holds for each number in the list; the first one outside it ends the
            // reading, so a list gives one message at most.
            if (!InRange(name, d)) return false;
            out[i] = static_cast<float>(d);
        }
        return true;
    }

    void Require(const char* n) override {
        // Find rather than Take: this checks presence only and leaves the marking to the handler
        // of the field's type. A null counts as not set.
        const ContentKey* k = Find(n);
        if (!k || k->value->is_null())
            errors_.push_back({file_, object_.text(), type_ + "." + n + " must be set: the " + type_ + " cannot work without it"});
    }
    void Bool(const char* n, bool& v) override {
        // Both branches are made void because an assignment and a call to Wrong have no common
        // type.
        if (auto* j = Take(n)) j->is_boolean() ? void(v = j->get<bool>()) : Wrong(n, "true or false");
    }
    void Int(const char* n, int& v) override {
        auto* j = Take(n);
        if (!j) return;
        if (!j->is_number_integer()) return Wrong(n, "a whole number");
        // An unsigned value is read as unsigned: 18446744073709551615 read as signed would turn
        // into -1 and pass as an int. As a double it stays near 1.8e19 and is refused below.
        double d = j->is_number_unsigned() ? static_cast<double>(j->get<std::uint64_t>())
                                           : static_cast<double>(j->get<std::int64_t>());
        // Checked before the cast, since converting a double that does not fit an int is
        // undefined. A double holds each 32-bit whole number exactly, so nothing is lost on the
        // way.
        if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return Wrong(n, "a whole number that fits 32 bits");
        if (InRange(n, d)) v = static_cast<int>(d);
    }
    void Float(const char* n, float& v) override {
        auto* j = Take(n);
        if (!j) return;
        double d = 0;
        if (!FiniteNumber(*j, d)) return Wrong(n, "a number");
        if (InRange(n, d)) v = static_cast<float>(d);
    }
    void Text(const char* n, std::string& v) override {
        if (auto* j = Take(n)) j->is_string() ? void(v = j->get<std::string>()) : Wrong(n, "a text");
    }
    void Vector2(const char* n, bw::Vec2& v) override {
        if (auto* j = Take(n)) {
            float f[2];
            if (Numbers(n, *j, 2, 2, f, "[x, y]")) v = {f[0], f[1]};
        }
    }
    void Vector3(const char* n, bw::Vec3& v) override {
        if (auto* j = Take(n)) {
            // The zeros matter for the short form: [1, 2] fills two places and gives z = 0,
            // whatever z the field had before.
            float f[3] = {0, 0, 0};
            if (Numbers(n, *j, 2, 3, f, "[x, y] or [x, y, z]")) v = {f[0], f[1], f[2]};
        }
    }
    void Colour(const char* n, bw::Color& v) override {
        if (auto* j = Take(n)) ParseColor(*j, v) ? void() : Wrong(n, "[r, g, b, a] or \"#rrggbb\"");
    }
    void Points(const char* n, std::vector<bw::Vec2>& v) override {
        auto* j = Take(n);
        if (!j) return;
        if (!j->is_array()) return Wrong(n, "a list of [x, y]");
        // Tested before any point is read, so an oversized list is turned away without building
        // it.
        if (j->size() > static_cast<size_t>(limits::kMaxEdgePoints))
            return Wrong(n, ("a list of at most " + std::to_string(limits::kMaxEdgePoints) + " points").c_str());
        // Points are gathered aside and moved in at the end: one bad point leaves the field's
        // earlier list whole. An empty list is accepted and clears the field.
        std::vector<bw::Vec2> read;
        for (auto& p : *j) {
            float f[2];
            if (!Numbers(n, p, 2, 2, f, "a list of [x, y]")) return;
            read.push_back({f[0], f[1]});
        }
        v = std::move(read);
    }
    void Object(const char* n, GameObject*& v) override {
        auto* j = Take(n);
        if (!j || j->is_null()) return;
        if (!j->is_string()) return Wrong(n, "an object path");
        // The closure keeps the address of the field itself, as `v` is gone by the time it runs.
        // It returns an empty text for success.
        GameObject** slot = &v;
        refs_.push_back({file_, object_.text(), type_ + "." + n, j->get<std::string>(), [slot](GameObject* o, const ReferenceScope&) {
                             *slot = o;
                             return std::string();
                         }});
    }
    // "Car" names the first component of the field's type on the object "Car";
    // "Car#1" the second one of that type, in the order the object lists them.
    void ComponentRef(const char* n, const ComponentSlot& s) override {
        auto* j = Take(n);
        if (!j || j->is_null()) return;
        if (!j->is_string()) return Wrong(n, "an object path, or a path and #index");
        std::string path = j->get<std::string>();
        int index = 0;
        // The last # splits the text, so "A#b#1" means index 1 on the object "A#b".
        if (size_t hash = path.rfind('#'); hash != std::string::npos) {
            std::string digits = path.substr(hash + 1);
            // One to four digits only: std::stoi throws on an empty text and on a number too large
            // for an int.
            bool ok = !digits.empty() && digits.size() <= 4 &&
                      std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
            if (!ok) {
                errors_.push_back({file_, object_.text(), type_ + "." + n + ": '" + path +
                                                       "': after # comes the index of the component (0, 1, ...)"});
                return;
            }
            index = std::stoi(digits);
            path.resize(hash);
        }
        // Copied into the closure, which outlives this call and the reference `s`.
        ComponentSlot slot = s;
        refs_.push_back({file_, object_.text(), type_ + "." + n, path, [slot, index](GameObject* o, const ReferenceScope& scope) {
                             // Counts matching components passed so far. For "Car#1" the first
                             // match has seen = 0, below 1, and is skipped; the second has seen =
                             // 1 and is assigned. If the loop runs out, `seen` is the full number
                             // of matches, which the messages below rely on.
                             int seen = 0;
                             for (auto& c : o->components()) {
                                 if (!slot.matches(c.get())) continue;
                                 if (seen++ < index) continue;
                                 slot.assign(slot.slot, c.get());
                                 return std::string();
                             }
                             if (seen == 0) return "object '" + scope.PathOf(o) + "' has no " + slot.typeName;
                             return "object '" + scope.PathOf(o) + "' has " + std::to_string(seen) + " " + slot.typeName +
                                    (seen == 1 ? "" : "s") + ", so #" + std::to_string(index) +
                                    " is out of range (0 to " + std::to_string(seen - 1) + ")";
                         }});
    }
    void SpriteRef(const char* n, bw::Sprite& v) override {
        auto* j = Take(n);
        if (!j || j->is_null()) return;
        if (!j->is_string()) return Wrong(n, "a sprite name");
        const std::string& name = j->get_ref<const std::string&>();
        // Stored before it is tested, so a name that is not found also replaces the default
        // sprite.
        v.asset = assets_.FindSprite(name);
        if (v.asset) return;
        // A picture that is there but broken is its file's fault, said once.
        if (const std::string* broken = assets_.BrokenFile("sprites/" + name + ".png"))
            errors_.push_back({assets_.contentDir(), "", *broken});
        else
            errors_.push_back(
                {file_, object_.text(), type_ + "." + n + ": no sprite '" + diag::Shown(name) + "' (sprites/" + diag::Shown(name) + ".png)"});
    }
    void Clip(const char* n, AudioClip& v) override {
        auto* j = Take(n);
        if (!j || j->is_null()) return;
        if (!j->is_string()) return Wrong(n, "a clip name");
        std::string name = j->get<std::string>();
        v.asset = assets_.FindClip(name);
        if (v.asset) return;
        // Reached only when no clip was found: a broken file explains that better than "no sound",
        // and .ogg is asked about before .wav.
        for (const char* ext : {".ogg", ".wav"})
            if (const std::string* broken = assets_.BrokenFile("sounds/" + name + ext)) {
                errors_.push_back({assets_.contentDir(), "", *broken});
                return;
            }
        errors_.push_back({file_, object_.text(),
                               type_ + "." + n + ": no sound '" + diag::Shown(name) + "' (sounds/" + diag::Shown(name) + ".ogg or .wav)"});
    }
    // A named choice, parsed here once: play never reads the name again.
    void Choice(const char* n, const ChoiceSlot& c) override {
        auto* j = Take(n);
        if (!j) return;
        int value = 0;
        // The type is tested first because get<std::string>() throws on anything but a text. Null
        // is not skipped here, unlike in the reference fields.
        if (!j->is_string() || !ParseChoice(c, j->get<std::string>(), value)) {
            std::string given = j->is_string() ? "'" + diag::Shown(j->get<std::string>()) + "'" : diag::Shown(j->dump());
            errors_.push_back({file_, object_.text(), type_ + "." + n + ": unknown value " + given + " (one of " + ChoiceList(c) + ")"});
            return;
        }
        c.assign(c.slot, value);
    }

private:
    // Borrowed for the length of one SetFields call; only the key list belongs to the setter.
    Assets& assets_;
    const std::string& file_;
    const ObjectLabel& object_;
    const std::string& type_;
    std::vector<ContentError>& errors_;
    std::vector<PendingRef>& refs_;
    FieldsTaken keys_;
};

}  // namespace

FieldsTaken SetFields(Component& component, const json& node, Assets& assets, const std::string& file,
                      const ObjectLabel& object, const std::string& type, std::vector<ContentError>& errors,
                      std::vector<PendingRef>& refs) {
    JsonFieldSetter setter(node, assets, file, object, type, errors, refs);
    // Fields() calls the handlers above, so the marks are complete only after it returns.
    component.Fields(setter);
    return setter.taken();
}

}  // namespace bw
