#include "platform/content/content.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <set>

#include "platform/audio/audio_source.h"
#include "platform/core/assets.h"
#include "platform/core/diagnostics.h"
#include "platform/core/files.h"
#include "platform/core/behaviour.h"
#include "platform/core/json_depth.h"
#include "platform/core/limits.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shape_check.h"
#include "platform/physics/wheel_joint.h"
#include "platform/render/camera.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/ui_layout.h"

namespace bw {

using nlohmann::json;

namespace {

constexpr int kMaxDepth = 40;

std::string ShowNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A number of content as a double, when it is one and finite.
bool FiniteNumber(const json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return std::isfinite(out);
}

// A component of a vector or colour: a finite number within the general limit.
bool PlainNumber(const json& j, float& out) {
    double d = 0;
    if (!FiniteNumber(j, d) || std::fabs(d) > limits::kMaxNumber) return false;
    out = static_cast<float>(d);
    return true;
}

bool ParseColor(const json& v, Color& out) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i)
            if (!PlainNumber(v[i], c[i])) return false;
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned long n = 0;
        try {
            n = std::stoul(s.substr(1), nullptr, 16);
        } catch (...) {
            return false;
        }
        if (s.size() == 7) n = (n << 8) | 0xff;
        out = {((n >> 24) & 0xff) / 255.0f, ((n >> 16) & 0xff) / 255.0f, ((n >> 8) & 0xff) / 255.0f,
               (n & 0xff) / 255.0f};
        return true;
    }
    return false;
}

bool ParseVec(const json& v, size_t minSize, size_t maxSize, float* out) {
    if (!v.is_array() || v.size() < minSize || v.size() > maxSize) return false;
    for (size_t i = 0; i < v.size(); ++i)
        if (!PlainNumber(v[i], out[i])) return false;
    return true;
}


// A template name is a plain file name: printable, without folders.
bool PlainName(const std::string& s) {
    if (s.empty() || s.size() > 200 || s[0] == '.') return false;
    for (unsigned char ch : s)
        if (ch < 0x20 || ch == 0x7f || ch == '/' || ch == '\\') return false;
    return true;
}

// The allowed range of a number field, by component type and field name.
struct FieldRange {
    const char* types;  // component names separated by spaces
    const char* field;
    double low, high;
};

constexpr const char* kColliders = "BoxCollider CircleCollider PolygonCollider EdgeCollider";
const FieldRange kRanges[] = {
    {kColliders, "density", 0, limits::kMaxDensity},
    {kColliders, "friction", 0, limits::kMaxFriction},
    {kColliders, "bounciness", 0, limits::kMaxBounciness},
    {kColliders, "offset", -limits::kMaxCoordinate, limits::kMaxCoordinate},
    {"BoxCollider", "size", limits::kMinShapeSize, limits::kMaxShapeSize},
    {"CircleCollider", "radius", limits::kMinShapeSize, limits::kMaxShapeSize},
    {"PolygonCollider EdgeCollider", "points", -limits::kMaxShapeSize, limits::kMaxShapeSize},
    {"RigidBody", "gravityScale", -limits::kMaxGravityScale, limits::kMaxGravityScale},
    {"RigidBody", "linearDamping", 0, limits::kMaxDamping},
    {"RigidBody", "angularDamping", 0, limits::kMaxDamping},
    {"WheelJoint", "anchor", -limits::kMaxCoordinate, limits::kMaxCoordinate},
    {"WheelJoint", "motorSpeed", -limits::kMaxMotorSpeed, limits::kMaxMotorSpeed},
    {"WheelJoint", "maxMotorTorque", 0, limits::kMaxTorque},
    {"WheelJoint", "frequency", 0, limits::kMaxFrequency},
    {"WheelJoint", "dampingRatio", 0, limits::kMaxDampingRatio},
    {"AudioSource", "volume", 0, 1},
    {"ParticleEmitter", "duration", 0, limits::kMaxScriptSeconds},
    {"ParticleEmitter", "rate", 0, limits::kMaxParticleRate},
    {"ParticleEmitter", "burst", 0, limits::kMaxParticleBurst},
    {"ParticleEmitter", "lifetime", 0, limits::kMaxParticleLifetime},
    {"ParticleEmitter", "speedRandom", 0, 1},
    {"ParticleEmitter", "lifetimeRandom", 0, 1},
    {"ParticleEmitter", "radius", 0, limits::kMaxShapeSize},
    {"ParticleEmitter", "sizeStart", 0, limits::kMaxShapeSize},
    {"ParticleEmitter", "sizeEnd", 0, limits::kMaxShapeSize},
    {"Camera", "halfHeight", 0.01, limits::kMaxCoordinate},
};

bool ListHas(const char* list, const std::string& word) {
    std::string_view rest = list;
    while (!rest.empty()) {
        size_t space = rest.find(' ');
        if (rest.substr(0, space) == word) return true;
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
    return false;
}

// The range of a field: its own when it has one, else the general limit for numbers.
FieldRange RangeOf(const std::string& type, const char* field) {
    const std::string_view name = field;
    for (const FieldRange& r : kRanges)
        if (name == r.field && ListHas(r.types, type)) return r;
    return {"", field, -limits::kMaxNumber, limits::kMaxNumber};
}

// Where a JSON text stops parsing: the object (by the names met on the way in)
// and the field, so that a number too large for any type is reported like any
// other bad value.
class Locator : public nlohmann::json_sax<json> {
public:
    std::string object, field, problem;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t& s) override {
        if (!stack_.empty() && stack_.back().isObject) {
            if (stack_.back().key == "name") stack_.back().name = s;
            if (stack_.back().key == "type") stack_.back().type = s;
        }
        return Value();
    }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override {
        stack_.push_back({true, "", "", ""});
        return true;
    }
    bool key(string_t& k) override {
        stack_.back().key = k;
        return true;
    }
    bool end_object() override {
        stack_.pop_back();
        return Value();
    }
    bool start_array(std::size_t) override {
        stack_.push_back({false, "", "", ""});
        return true;
    }
    bool end_array() override {
        stack_.pop_back();
        return Value();
    }
    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) override {
        for (auto& f : stack_)
            if (!f.name.empty()) {
                if (!object.empty()) object += '/';
                object += diag::Shown(f.name);
            }
        // The field is the key of the innermost object: a number in a list of points is in "points".
        for (auto f = stack_.rbegin(); f != stack_.rend(); ++f)
            if (f->isObject) {
                field = f->type.empty() ? diag::Shown(f->key) : diag::Shown(f->type) + "." + diag::Shown(f->key);
                break;
            }
        std::string what = e.what();
        if (e.id == 406) problem = "the number " + diag::Shown(token) + " is out of range";
        else problem = "not valid JSON: " + what;
        return false;
    }

private:
    struct Frame {
        bool isObject;
        std::string key, name, type;
    };
    std::vector<Frame> stack_;
    bool Value() { return true; }
};

// Finds "Root/Child/Grandchild" among the roots of one file.
GameObject* FindPath(const std::vector<GameObject*>& roots, const std::string& path) {
    std::vector<std::string> parts;
    for (size_t at = 0; at < path.size();) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    if (parts.empty()) return nullptr;
    GameObject* cur = nullptr;
    for (GameObject* r : roots)
        if (r->name == parts[0]) {
            cur = r;
            break;
        }
    for (size_t i = 1; cur && i < parts.size(); ++i) {
        GameObject* next = nullptr;
        for (GameObject* c : cur->children())
            if (c->name == parts[i]) {
                next = c;
                break;
            }
        cur = next;
    }
    return cur;
}

}  // namespace

namespace {

struct PendingRef {
    std::string file, object, field, path;
    std::function<std::string(GameObject*)> apply;  // returns an error, or empty
};

// Sets a component's fields from its JSON object, recording references for later.
class JsonFieldSetter : public FieldBinder {
public:
    JsonFieldSetter(const json& node, Assets& assets, const std::string& file, const std::string& object,
                    const std::string& type, std::vector<ContentError>& errors,
                    std::vector<PendingRef>& refs)
        : node_(node), assets_(assets), file_(file), object_(object), type_(type), errors_(errors), refs_(refs) {}

    // Whether the component took the key as one of its fields.
    bool Used(const std::string& key) const {
        return std::any_of(used_.begin(), used_.end(), [&key](const char* n) { return key == n; });
    }

protected:
    const json* Take(const char* name) {
        auto it = node_.find(name);
        if (it == node_.end()) return nullptr;
        used_.push_back(name);  // field names are the components' own literals
        return &*it;
    }
    void Wrong(const char* name, const char* kind) {
        errors_.push_back({file_, object_, type_ + "." + name + " must be " + kind});
    }
    // True when `v` is within the field's range; a message otherwise.
    bool InRange(const char* name, double v) { return InRange(RangeOf(type_, name), name, v); }
    bool InRange(const FieldRange& r, const char* name, double v) {
        if (v >= r.low && v <= r.high) return true;
        errors_.push_back({file_, object_, type_ + "." + name + " must be from " + ShowNumber(r.low) + " to " +
                                               ShowNumber(r.high) + ", not " + ShowNumber(v)});
        return false;
    }
    // Reads numbers into `out`; false (with a message) when one is not a number in range.
    bool Numbers(const char* name, const json& j, size_t minSize, size_t maxSize, float* out, const char* kind) {
        if (!j.is_array() || j.size() < minSize || j.size() > maxSize) {
            Wrong(name, kind);
            return false;
        }
        const FieldRange range = RangeOf(type_, name);
        for (size_t i = 0; i < j.size(); ++i) {
            double d = 0;
            if (!FiniteNumber(j[i], d)) {
                Wrong(name, kind);
                return false;
            }
            if (!InRange(range, name, d)) return false;
            out[i] = static_cast<float>(d);
        }
        return true;
    }

    void Require(const char* n) override {
        auto it = node_.find(n);
        if (it == node_.end() || it->is_null())
            errors_.push_back({file_, object_, type_ + "." + n + " must be set: the " + type_ + " cannot work without it"});
    }
    void Bool(const char* n, bool& v) override {
        if (auto* j = Take(n)) j->is_boolean() ? void(v = j->get<bool>()) : Wrong(n, "true or false");
    }
    void Int(const char* n, int& v) override {
        auto* j = Take(n);
        if (!j) return;
        if (!j->is_number_integer()) return Wrong(n, "a whole number");
        double d = j->is_number_unsigned() ? static_cast<double>(j->get<std::uint64_t>())
                                           : static_cast<double>(j->get<std::int64_t>());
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
        if (j->size() > static_cast<size_t>(limits::kMaxEdgePoints))
            return Wrong(n, ("a list of at most " + std::to_string(limits::kMaxEdgePoints) + " points").c_str());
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
        GameObject** slot = &v;
        refs_.push_back({file_, object_, type_ + "." + n, j->get<std::string>(), [slot](GameObject* o) {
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
        if (size_t hash = path.rfind('#'); hash != std::string::npos) {
            std::string digits = path.substr(hash + 1);
            bool ok = !digits.empty() && digits.size() <= 4 &&
                      std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
            if (!ok) {
                errors_.push_back({file_, object_, type_ + "." + n + ": '" + path +
                                                       "': after # comes the index of the component (0, 1, ...)"});
                return;
            }
            index = std::stoi(digits);
            path.resize(hash);
        }
        ComponentSlot slot = s;
        refs_.push_back({file_, object_, type_ + "." + n, path, [slot, index](GameObject* o) {
                             int seen = 0;
                             for (auto& c : o->components()) {
                                 if (!slot.matches(c.get())) continue;
                                 if (seen++ < index) continue;
                                 slot.assign(slot.slot, c.get());
                                 return std::string();
                             }
                             if (seen == 0) return "object '" + o->Path() + "' has no " + slot.typeName;
                             return "object '" + o->Path() + "' has " + std::to_string(seen) + " " + slot.typeName +
                                    (seen == 1 ? "" : "s") + ", so #" + std::to_string(index) +
                                    " is out of range (0 to " + std::to_string(seen - 1) + ")";
                         }});
    }
    void SpriteRef(const char* n, bw::Sprite& v) override {
        auto* j = Take(n);
        if (!j || j->is_null()) return;
        if (!j->is_string()) return Wrong(n, "a sprite name");
        std::string name = j->get<std::string>();
        v.asset = assets_.FindSprite(name);
        if (v.asset) return;
        // A picture that is there but broken is its file's fault, said once.
        if (const std::string* broken = assets_.BrokenFile("sprites/" + name + ".png"))
            errors_.push_back({assets_.contentDir(), "", *broken});
        else
            errors_.push_back(
                {file_, object_, type_ + "." + n + ": no sprite '" + diag::Shown(name) + "' (sprites/" + diag::Shown(name) + ".png)"});
    }
    void Clip(const char* n, AudioClip& v) override {
        auto* j = Take(n);
        if (!j || j->is_null()) return;
        if (!j->is_string()) return Wrong(n, "a clip name");
        std::string name = j->get<std::string>();
        v.asset = assets_.FindClip(name);
        if (v.asset) return;
        for (const char* ext : {".ogg", ".wav"})
            if (const std::string* broken = assets_.BrokenFile("sounds/" + name + ext)) {
                errors_.push_back({assets_.contentDir(), "", *broken});
                return;
            }
        errors_.push_back({file_, object_,
                               type_ + "." + n + ": no sound '" + diag::Shown(name) + "' (sounds/" + diag::Shown(name) + ".ogg or .wav)"});
    }
    // A named choice, parsed here once: play never reads the name again.
    void Choice(const char* n, const ChoiceSlot& c) override {
        auto* j = Take(n);
        if (!j) return;
        int value = 0;
        if (!j->is_string() || !ParseChoice(c, j->get<std::string>(), value)) {
            std::string given = j->is_string() ? "'" + diag::Shown(j->get<std::string>()) + "'" : diag::Shown(j->dump());
            errors_.push_back({file_, object_, type_ + "." + n + ": unknown value " + given + " (one of " + ChoiceList(c) + ")"});
            return;
        }
        c.assign(c.slot, value);
    }

private:
    const json& node_;
    Assets& assets_;
    const std::string& file_;
    const std::string& object_;
    std::string type_;
    std::vector<ContentError>& errors_;
    std::vector<PendingRef>& refs_;
    std::vector<const char*> used_;
};

}  // namespace

struct ContentLoader::Pending {
    std::vector<PendingRef> refs;
    std::vector<std::string> templateStack;  // to refuse a template that contains itself
};

bool ContentCheck::HasTemplate(const std::string& name) { return world.loader().TemplateExists(name); }

void ContentCheck::RequireTemplate(const std::string& name) {
    if (!HasTemplate(name)) Fail("needs the template \"" + name + "\" (templates/" + name + ".json)");
}

void ContentCheck::OneLiveInstance(const std::string& typeName) {
    if (!firstOfType) return;
    auto [it, first] = firstOfType->emplace(typeName, object);
    if (!first)
        Fail("a second " + typeName + " (the first is on '" + it->second +
             "'): both would start together and run side by side; keep one");
}

ContentLoader::ContentLoader(World& world) : world_(world) {}
ContentLoader::~ContentLoader() = default;

std::shared_ptr<const json> ContentLoader::Document(const std::string& file, std::vector<ContentError>& errors) {
    // A file that failed is reported once, however many scenes use it.
    if (auto it = documents_.find(file); it != documents_.end()) return it->second;
    std::string label = world_.assets().contentDir() + "/" + file;
    auto text = world_.assets().ReadText(file);
    if (!text) {
        const std::string* why = world_.assets().BrokenFile(file);
        errors.push_back({label, "", why ? *why : "file not found"});
        return nullptr;
    }
    // One parse per file and process: the start-up check and the first load of
    // a scene read the same text, and share the document it parses to.
    // Kept up to a budget (our content is some 70 KB): a tree of thousands of
    // scenes is parsed again rather than held whole in memory.
    static std::map<std::string, std::pair<std::string, std::shared_ptr<const json>>> parsed;
    static size_t parsedBytes = 0;
    constexpr size_t kParsedBudget = 4u << 20;
    if (auto it = parsed.find(label); it != parsed.end() && it->second.first == *text)
        return documents_[file] = it->second.second;
    // Refused before the parser (and every reader after it) recurses that deep.
    if (std::string deep = JsonNestingProblem(*text); !deep.empty()) {
        errors.push_back({label, "", deep});
        documents_[file] = nullptr;
        return nullptr;
    }
    // The library's exceptions never leave here: a text that does not parse is
    // parsed again to find the object and field where it stops.
    try {
        auto doc = std::make_shared<const json>(json::parse(*text));
        documents_[file] = doc;
        if (auto old = parsed.find(label); old != parsed.end()) {  // the file has changed since
            parsedBytes -= old->second.first.size();
            parsed.erase(old);
        }
        if (parsedBytes + text->size() <= kParsedBudget) {
            parsedBytes += text->size();
            parsed[label] = {std::move(*text), doc};
        }
        return doc;
    } catch (const json::parse_error& e) {  // the library's message gives line and column
        errors.push_back({label, "", std::string("not valid JSON: ") + e.what()});
        documents_[file] = nullptr;
        return nullptr;
    } catch (const json::exception& e) {
        Locator where;
        try {
            json::sax_parse(*text, &where);
        } catch (const json::exception&) {
        }
        if (where.problem.empty()) where.problem = std::string("not valid JSON: ") + e.what();
        errors.push_back({label, where.object, where.field.empty() ? where.problem : where.field + ": " + where.problem});
        documents_[file] = nullptr;
        return nullptr;
    }
}

std::vector<std::string> ContentLoader::ReadBuildList(std::vector<ContentError>& errors) {
    std::vector<std::string> out;
    auto doc = Document("build.json", errors);
    if (!doc) return out;
    std::string label = world_.assets().contentDir() + "/build.json";
    if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array()) {
        errors.push_back({label, "", "must be {\"scenes\": [scene names by build index]}"});
        return out;
    }
    for (auto& s : (*doc)["scenes"]) {
        if (!s.is_string()) {
            errors.push_back({label, "", "scene names must be texts"});
            continue;
        }
        out.push_back(s.get<std::string>());
    }
    return out;
}

bool ContentLoader::TemplateExists(const std::string& name) const {
    return world_.assets().Exists("templates/" + name + ".json");
}

GameObject* ContentLoader::Build(const json& node, GameObject* parent, const std::string& file, Pending& pending,
                                 std::vector<ContentError>& errors, int depth) {
    std::string label = world_.assets().contentDir() + "/" + file;
    std::string where = parent ? parent->Path() + "/?" : "?";
    if (!node.is_object()) {
        errors.push_back({label, where, "an object must be a JSON object"});
        return nullptr;
    }
    if (depth > kMaxDepth) {
        errors.push_back({label, where, "objects nested too deeply"});
        return nullptr;
    }
    std::string name;
    if (auto it = node.find("name"); it != node.end()) {
        if (!it->is_string()) errors.push_back({label, where, "name must be a text"});
        else name = it->get<std::string>();
    }
    where = diag::Shown(parent ? parent->Path() + "/" + name : name);

    // Each number of a placement within `limit`.
    auto within = [](const float* f, size_t n, float limit) {
        for (size_t i = 0; i < n; ++i)
            if (std::fabs(f[i]) > limit) return false;
        return true;
    };
    auto placement = [&](GameObject* o, const json& s) {
        float f[3] = {0, 0, 0};
        if (auto it = s.find("position"); it != s.end()) {
            if (ParseVec(*it, 2, 3, f) && within(f, 3, limits::kMaxCoordinate)) o->localPosition = {f[0], f[1], f[2]};
            else
                errors.push_back({label, where, "position must be [x, y] or [x, y, z], each within " +
                                                    ShowNumber(limits::kMaxCoordinate)});
        }
        if (auto it = s.find("rotation"); it != s.end()) {
            if (PlainNumber(*it, f[0])) o->localRotation = f[0];
            else errors.push_back({label, where, "rotation must be a number of degrees"});
        }
        if (auto it = s.find("scale"); it != s.end()) {
            bool one = PlainNumber(*it, f[0]);
            if (one) f[1] = f[0];
            if ((one || ParseVec(*it, 2, 2, f)) && within(f, 2, limits::kMaxScale)) o->localScale = {f[0], f[1]};
            else
                errors.push_back({label, where, "scale must be a number or [sx, sy], each within " +
                                                    ShowNumber(limits::kMaxScale)});
        }
        if (auto it = s.find("active"); it != s.end()) {
            if (it->is_boolean()) o->activeSelf_ = it->get<bool>();
            else errors.push_back({label, where, "active must be true or false"});
        }
    };

    if (auto t = node.find("template"); t != node.end()) {
        static const std::set<std::string> allowed = {"template", "name", "position", "rotation", "scale", "active"};
        for (auto& [k, v] : node.items())
            if (!allowed.count(k)) errors.push_back({label, where, "unknown key '" + diag::Shown(k) + "' on a template instance"});
        if (!t->is_string()) {
            errors.push_back({label, where, "template must be a template name"});
            return nullptr;
        }
        std::string tname = t->get<std::string>();
        if (!PlainName(tname)) {
            errors.push_back({label, where, "template \"" + diag::Shown(tname) + "\" is not a plain template name"});
            return nullptr;
        }
        if (std::find(pending.templateStack.begin(), pending.templateStack.end(), tname) !=
            pending.templateStack.end()) {
            errors.push_back({label, where, "template \"" + diag::Shown(tname) + "\" contains itself"});
            return nullptr;
        }
        std::string tfile = "templates/" + tname + ".json";
        if (!TemplateExists(tname)) {
            errors.push_back({label, where, "no template \"" + diag::Shown(tname) + "\" (" + diag::Shown(tfile) + ")"});
            return nullptr;
        }
        auto doc = Document(tfile, errors);
        if (!doc) return nullptr;
        Pending inner;
        inner.templateStack = pending.templateStack;
        inner.templateStack.push_back(tname);
        GameObject* o = Build(*doc, parent, tfile, inner, errors, depth + 1);
        if (!o) return nullptr;
        // The template's own references point inside it, so they resolve against it alone.
        GameObject* savedParent = o->parent_;
        o->parent_ = nullptr;
        Resolve(inner, {o}, errors);
        o->parent_ = savedParent;
        if (!name.empty()) o->name = name;
        placement(o, node);
        return o;
    }

    static const std::set<std::string> allowed = {"name", "active", "position", "rotation", "scale", "components",
                                                  "children"};
    for (auto& [k, v] : node.items())
        if (!allowed.count(k)) errors.push_back({label, where, "unknown key '" + diag::Shown(k) + "'"});
    if (name.empty()) errors.push_back({label, where, "an object needs a name"});

    GameObject* o = world_.CreateUnadopted(name, parent);
    placement(o, node);

    if (auto comps = node.find("components"); comps != node.end()) {
        if (!comps->is_array()) errors.push_back({label, where, "components must be a list"});
        else
            for (auto& cs : *comps) {
                if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string()) {
                    errors.push_back({label, where, "a component needs a \"type\""});
                    continue;
                }
                std::string type = cs["type"].get<std::string>();
                auto c = Registry::Global().Create(type);
                if (!c) {
                    errors.push_back({label, where, "unknown component or behaviour '" + diag::Shown(type) + "'"});
                    continue;
                }
                JsonFieldSetter setter(cs, world_.assets(), label, where, type, errors, pending.refs);
                c->Fields(setter);
                for (auto& [k, v] : cs.items()) {
                    if (k == "type") continue;
                    if (k == "enabled") {
                        if (v.is_boolean()) c->enabled_ = v.get<bool>();
                        else errors.push_back({label, where, diag::Shown(type) + ".enabled must be true or false"});
                        continue;
                    }
                    if (!setter.Used(k)) errors.push_back({label, where, diag::Shown(type) + " has no field '" + diag::Shown(k) + "'"});
                }
                o->Attach(std::move(c));
            }
    }
    if (auto kids = node.find("children"); kids != node.end()) {
        if (!kids->is_array()) errors.push_back({label, where, "children must be a list"});
        else
            for (auto& k : *kids) Build(k, o, file, pending, errors, depth + 1);
    }
    return o;
}

void ContentLoader::Resolve(Pending& pending, const std::vector<GameObject*>& roots,
                            std::vector<ContentError>& errors) {
    for (auto& r : pending.refs) {
        GameObject* target = FindPath(roots, r.path);
        if (!target) {
            errors.push_back({r.file, r.object, r.field + ": no object '" + diag::Shown(r.path) + "' in this file"});
            continue;
        }
        std::string err = r.apply(target);
        if (!err.empty()) errors.push_back({r.file, r.object, r.field + ": " + err});
    }
    pending.refs.clear();
}

std::vector<GameObject*> ContentLoader::BuildScene(const std::string& file, std::vector<ContentError>& errors) {
    std::vector<GameObject*> roots;
    auto doc = Document(file, errors);
    if (!doc) return roots;
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        errors.push_back({world_.assets().contentDir() + "/" + file, "", "a scene must be {\"objects\": [...]}"});
        return roots;
    }
    Pending pending;
    for (auto& node : (*doc)["objects"])
        if (GameObject* o = Build(node, nullptr, file, pending, errors, 0)) roots.push_back(o);
    Resolve(pending, roots, errors);
    return roots;
}

GameObject* ContentLoader::BuildTemplate(const std::string& name, std::vector<ContentError>& errors) {
    std::string file = "templates/" + name + ".json";
    auto doc = Document(file, errors);
    if (!doc) return nullptr;
    Pending pending;
    pending.templateStack.push_back(name);
    GameObject* o = Build(*doc, nullptr, file, pending, errors, 0);
    if (o) Resolve(pending, {o}, errors);
    return o;
}

std::vector<GameObject*> ContentLoader::LoadScene(const std::string& sceneName, std::vector<ContentError>& errors) {
    const std::string file = "scenes/" + sceneName + ".json";
    const size_t before = errors.size();
    std::vector<GameObject*> roots = BuildScene(file, errors);
    if (!CheckBuilt(file, roots, errors, before)) {
        for (GameObject* r : roots) world_.DestroyImmediate(r);
        return {};
    }
    for (GameObject* r : roots)
        if (!r->destroyed()) world_.ActivateCreated(r);
    return roots;
}

GameObject* ContentLoader::InstantiateTemplate(const std::string& name, std::vector<ContentError>& errors) {
    const size_t before = errors.size();
    GameObject* o = BuildTemplate(name, errors);
    if (!o) return nullptr;
    if (!CheckBuilt("templates/" + name + ".json", {o}, errors, before)) {
        world_.DestroyImmediate(o);
        return nullptr;
    }
    o->name = name + "(Clone)";
    world_.ActivateCreated(o);
    return o;
}

void ContentLoader::CheckBehaviours(const std::vector<GameObject*>& roots, const std::string& file,
                                    std::vector<ContentError>& errors) {
    std::map<std::string, std::string> firstOfType;
    std::function<void(GameObject*)> visit = [&](GameObject* o) {
        // Each component checks what it needs of its content itself.
        for (auto& c : o->components()) {
            ContentCheck check{world_, file, diag::Shown(o->Path()), errors};
            check.firstOfType = &firstOfType;
            c->CheckContent(check);
        }
        for (GameObject* k : o->children()) visit(k);
    };
    for (GameObject* r : roots) visit(r);
}

std::vector<std::string> ContentLoader::CheckFiles(std::vector<ContentError>& errors) {
    std::string dir = world_.assets().contentDir();
    documents_.erase("build.json");  // read again: what the engine's first reading found is said here
    auto scenes = ReadBuildList(errors);
    if (scenes.empty() && errors.empty())
        errors.push_back({dir + "/build.json", "", "the build list has no scenes"});
    // A browser build's files still on their way are found like the rest; what
    // names them must itself be sound.
    for (auto& e : world_.assets().laterErrors()) errors.push_back(e);
    std::vector<std::string> files;
    for (auto& s : scenes) files.push_back("scenes/" + s + ".json");
    std::vector<std::string> templates;
    for (const std::string& name : FolderNames(dir + "/templates").value_or(std::vector<std::string>{}))
        if (Extension(name) == ".json") templates.push_back("templates/" + name);
    std::sort(templates.begin(), templates.end());
    files.insert(files.end(), templates.begin(), templates.end());
    return files;
}

// Builds the file without bringing it to life, checks it, and takes it down again.
void ContentLoader::CheckFile(const std::string& file, std::vector<ContentError>& errors) {
    const bool isScene = file.rfind("scenes/", 0) == 0;
    size_t before = errors.size();
    std::vector<GameObject*> roots;
    if (isScene) {
        roots = BuildScene(file, errors);
    } else if (GameObject* o = BuildTemplate(FileStem(file), errors)) {
        roots.push_back(o);
    }
    if (errors.size() == before) CheckBehaviours(roots, world_.assets().contentDir() + "/" + file, errors);
    for (GameObject* r : roots) world_.DestroyImmediate(r);
    world_.FreeDestroyed();
    // A scene is checked once; the templates it shares with the others stay read.
    if (isScene) documents_.erase(file);
}

std::vector<ContentError> ContentLoader::CheckAll() {
    std::vector<ContentError> errors;
    for (const std::string& file : CheckFiles(errors)) CheckFile(file, errors);
    return Once(std::move(errors));
}

std::vector<ContentError> Once(std::vector<ContentError> errors) {
    // A template's fault is found again in every scene that places it.
    std::set<std::string> seen;
    std::vector<ContentError> out;
    for (ContentError& e : errors)
        if (seen.insert(e.Text()).second) out.push_back(std::move(e));
    return out;
}

void ContentLoader::CheckWhenBuilt(std::vector<std::string> files, BrokenContent broken) {
    unchecked_ = std::move(files);
    broken_ = std::move(broken);
}

bool ContentLoader::CheckBuilt(const std::string& file, const std::vector<GameObject*>& roots,
                               std::vector<ContentError>& errors, size_t before) {
    auto it = std::find(unchecked_.begin(), unchecked_.end(), file);
    if (it == unchecked_.end()) return true;
    unchecked_.erase(it);
    // As CheckFile: what building reported is the check's finding; only a clean
    // build has its behaviours asked what they expect of it.
    if (errors.size() == before) CheckBehaviours(roots, world_.assets().contentDir() + "/" + file, errors);
    if (errors.size() == before) return true;
    if (broken_) broken_(std::vector<ContentError>(errors.begin() + static_cast<long>(before), errors.end()));
    return false;
}

bool ContentLoader::ReadAheadUnchecked() {
    for (const std::string& file : unchecked_) {
        if (documents_.count(file) || !readAhead_.insert(file).second) continue;
        std::vector<ContentError> ignored;
        // A file that does not parse is parsed again by its build, which reports it.
        if (!Document(file, ignored)) documents_.erase(file);
        return true;
    }
    return false;
}

}  // namespace bw
