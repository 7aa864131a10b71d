/*
 * Turns JSON files of scenes and templates into game objects, and checks all content without
 * running it. Document parses a file and keeps it; Build walks the tree, creates objects and
 * components, and lets each component pull its fields through JsonFieldSetter. A reference to
 * another object cannot be followed while the tree is half built, so it is queued in Pending and
 * Resolve fills it in once its file is complete. Activation comes last, in LoadScene and
 * InstantiateTemplate, while CheckAll builds, checks and destroys instead. Problems are appended
 * to the caller's error list and the work goes on where it can, so one pass reports many of them.
 */
#include "content.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "behaviour.h"
#include "components.h"
#include "registry.h"
#include "ui.h"

namespace bw {

using nlohmann::json;

namespace {

// Roots are built at depth 0, and a child or a template's content is one deeper than what holds
// it. Depth 40 is still built and 41 is refused, which bounds the recursion of Build.
constexpr int kMaxDepth = 40;

// Accepts [r, g, b], [r, g, b, a], "#rrggbb" or "#rrggbbaa"; without an alpha the colour is
// opaque. Numbers in a list are taken as they stand, not clamped to 0..1. `out` is written only on
// success, so a caller may pass the field itself and keep its default on failure.
bool ParseColor(const json& v, Color& out) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Every entry is tested before the first is read, because get<float> throws on a value
        // that is not a number.
        for (auto& x : v)
            if (!x.is_number()) return false;
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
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
        // Six digits get an opaque alpha appended so that both lengths unpack alike: "#ff8000"
        // reads as 0xff8000, becomes 0xff8000ff, and gives 1, 128/255, 0 and 1.
        if (s.size() == 7) n = (n << 8) | 0xff;
        out = {((n >> 24) & 0xff) / 255.0f, ((n >> 16) & 0xff) / 255.0f, ((n >> 8) & 0xff) / 255.0f,
               (n & 0xff) / 255.0f};
        return true;
    }
    return false;
}

// Reads a list of minSize to maxSize numbers into `out`, which must have room for maxSize. Entries
// the list does not have are left alone, so a caller with an optional last number fills it
// beforehand. On failure the numbers before the bad one have already been written; use `out` only
// after true.
bool ParseVec(const json& v, size_t minSize, size_t maxSize, float* out) {
    if (!v.is_array() || v.size() < minSize || v.size() > maxSize) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

// Finds "Root/Child/Grandchild" among the roots of one file.
GameObject* FindPath(const std::vector<GameObject*>& roots, const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/')) parts.push_back(part);
    // An empty path splits into no parts at all, and parts[0] below would not exist.
    if (parts.empty()) return nullptr;
    GameObject* cur = nullptr;
    // The first part must name a root. When several roots share the name, the first in file order
    // wins, and the same goes for children below.
    for (GameObject* r : roots)
        if (r->name == parts[0]) {
            cur = r;
            break;
        }
    // Each round goes down one level, and a part that is not found leaves `cur` null, which ends
    // the loop. "Car/Body/Lamp" needs two rounds after the root "Car" is found.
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

// A reference met while building, kept until its target can be looked up. The first three texts
// serve only the error message; `path` is what Resolve searches for. `apply` writes through a
// pointer into the component, so the component must still exist when Resolve runs.
struct PendingRef {
    std::string file, object, field, path;
    std::function<std::string(GameObject*)> apply;  // returns an error, or empty
};

// Sets a component's fields from its JSON object, recording references for later.
class JsonFieldSetter : public FieldBinder {
public:
    // Keeps references to the node, the label and the object path, so it must not outlive them;
    // Build makes one per component on its stack. Queued references copy their texts and can
    // safely be resolved after the setter is gone.
    JsonFieldSetter(const json& node, Assets& assets, const std::string& file, const std::string& object,
                    const std::string& type, std::vector<ContentError>& errors,
                    std::vector<PendingRef>& refs)
        : node_(node), assets_(assets), file_(file), object_(object), type_(type), errors_(errors), refs_(refs) {}

    // The keys the component asked for. Build compares them with the keys present in the JSON to
    // report fields the component does not know.
    std::set<std::string> used;

protected:
    // Null means the key is absent, and the field then keeps the component's default. A key counts
    // as used even when its value turns out wrong, so a bad value is reported once and not also as
    // an unknown field.
    const json* Take(const char* name) {
        auto it = node_.find(name);
        if (it == node_.end()) return nullptr;
        used.insert(name);
        return &*it;
    }
    void Wrong(const char* name, const char* kind) {
        errors_.push_back({file_, object_, type_ + "." + name + " must be " + kind});
    }

    void Bool(const char* n, bool& v) override {
        // Both arms of the conditional must have the same type; the assignment is cast to void
        // because Wrong returns nothing. Several setters below do the same.
        if (auto* j = Take(n)) j->is_boolean() ? void(v = j->get<bool>()) : Wrong(n, "true or false");
    }
    void Int(const char* n, int& v) override {
        // The JSON text decides the type: 3 is a whole number here, while 3.0 parses as a floating
        // one and is refused.
        if (auto* j = Take(n)) j->is_number_integer() ? void(v = j->get<int>()) : Wrong(n, "a whole number");
    }
    void Float(const char* n, float& v) override {
        // is_number also accepts whole numbers, so a field of this kind may be written as 2 or
        // 2.0.
        if (auto* j = Take(n)) j->is_number() ? void(v = j->get<float>()) : Wrong(n, "a number");
    }
    void Text(const char* n, std::string& v) override {
        if (auto* j = Take(n)) j->is_string() ? void(v = j->get<std::string>()) : Wrong(n, "a text");
    }
    void Vector2(const char* n, bw::Vec2& v) override {
        if (auto* j = Take(n)) {
            // Needs no starting values: it is read only when ParseVec has filled both places.
            float f[2];
            ParseVec(*j, 2, 2, f) ? void(v = {f[0], f[1]}) : Wrong(n, "[x, y]");
        }
    }
    void Vector3(const char* n, bw::Vec3& v) override {
        if (auto* j = Take(n)) {
            // The zeros stand in for a missing z, so [4, 5] gives (4, 5, 0) and replaces the
            // default z as well.
            float f[3] = {0, 0, 0};
            ParseVec(*j, 2, 3, f) ? void(v = {f[0], f[1], f[2]}) : Wrong(n, "[x, y] or [x, y, z]");
        }
    }
    void Colour(const char* n, bw::Color& v) override {
        if (auto* j = Take(n)) ParseColor(*j, v) ? void() : Wrong(n, "[r, g, b, a] or \"#rrggbb\"");
    }
    void Points(const char* n, std::vector<bw::Vec2>& v) override {
        auto* j = Take(n);
        if (!j) return;
        if (!j->is_array()) return Wrong(n, "a list of [x, y]");
        // The list from content replaces the component's default points; it does not extend them.
        v.clear();
        for (auto& p : *j) {
            float f[2];
            if (!ParseVec(p, 2, 2, f)) return Wrong(n, "a list of [x, y]");
            v.push_back({f[0], f[1]});
        }
    }
    void Object(const char* n, GameObject*& v) override {
        auto* j = Take(n);
        // An explicit null is accepted as "no reference" and leaves the field as the component set
        // it.
        if (!j || j->is_null()) return;
        if (!j->is_string()) return Wrong(n, "an object path");
        // The address is captured by value because the lambda runs in Resolve, long after this
        // call has returned.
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
        // The last # separates the index, so an object whose own name holds a # can be reached by
        // adding one: "A#B#1" means index 1 on "A#B". Without the index, "A#B" is an error, as B
        // is not a number.
        if (size_t hash = path.rfind('#'); hash != std::string::npos) {
            std::string digits = path.substr(hash + 1);
            // At most four digits are let through, so the largest index is 9999 and stoi can
            // neither overflow nor throw.
            bool ok = !digits.empty() && digits.size() <= 4 &&
                      std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
            if (!ok) {
                errors_.push_back({file_, object_, type_ + "." + n + ": '" + path +
                                                       "': after # comes the index of the component (0, 1, ...)"});
                return;
            }
            index = std::stoi(digits);
            // Cut only now, after the error message above could still show the whole text. What
            // remains is the plain object path for FindPath.
            path.resize(hash);
        }
        // Copied, since the lambda keeps it until Resolve while the caller's slot need only last
        // for this call.
        ComponentSlot slot = s;
        refs_.push_back({file_, object_, type_ + "." + n, path, [slot, index](GameObject* o) {
                             int seen = 0;
                             for (auto& c : o->components()) {
                                 if (!slot.matches(c.get())) continue;
                                 // `seen` counts the matching components, skipped ones included.
                                 // For "Car#1" the first match has 0 < 1 and is passed over; the
                                 // second has 1 < 1, which is false, and is assigned.
                                 if (seen++ < index) continue;
                                 slot.assign(slot.slot, c.get());
                                 return std::string();
                             }
                             // Reached when the index was not met. With none of the type on the
                             // object the index does not matter; otherwise `seen` is the full
                             // count, so "Car#2" on an object with two is told that the range is 0
                             // to 1.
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
        // Looked up at once and not queued, since an asset does not depend on how far the object
        // tree has been built. A miss leaves the asset null and adds an error.
        v.asset = assets_.FindSprite(name);
        if (!v.asset)
            errors_.push_back({file_, object_, type_ + "." + n + ": no sprite '" + name + "' (sprites/" + name + ".png)"});
    }
    void Clip(const char* n, AudioClip& v) override {
        auto* j = Take(n);
        if (!j || j->is_null()) return;
        if (!j->is_string()) return Wrong(n, "a clip name");
        std::string name = j->get<std::string>();
        v.asset = assets_.FindClip(name);
        if (!v.asset)
            errors_.push_back({file_, object_, type_ + "." + n + ": no sound '" + name + "' (sounds/" + name + ".ogg or .wav)"});
    }

private:
    const json& node_;
    Assets& assets_;
    const std::string& file_;
    const std::string& object_;
    std::string type_;
    std::vector<ContentError>& errors_;
    std::vector<PendingRef>& refs_;
};

}  // namespace

// What is gathered while one scene or one template instance is built. Each template instance gets
// its own, so its references are looked up inside that instance and not in the file that uses it.
struct ContentLoader::Pending {
    std::vector<PendingRef> refs;
    std::vector<std::string> templateStack;  // to refuse a template that contains itself
};

bool ContentCheck::HasTemplate(const std::string& name) { return engine.loader().TemplateExists(name); }

void ContentCheck::RequireTemplate(const std::string& name) {
    if (!HasTemplate(name)) Fail("needs the template \"" + name + "\" (templates/" + name + ".json)");
}

ContentLoader::ContentLoader(Engine& engine) : engine_(engine) {}
ContentLoader::~ContentLoader() = default;

// Returns the parsed file, or null after adding an error. Only successes are kept, so a file that
// failed is read and reported again at the next request. The shared pointer keeps the document
// alive while a caller walks its nodes.
std::shared_ptr<const json> ContentLoader::Document(const std::string& file, std::vector<ContentError>& errors) {
    if (auto it = documents_.find(file); it != documents_.end()) return it->second;
    std::string label = engine_.assets().contentDir() + "/" + file;
    auto text = engine_.assets().ReadText(file);
    if (!text) {
        errors.push_back({label, "", "file not found"});
        return nullptr;
    }
    try {
        auto doc = std::make_shared<const json>(json::parse(*text));
        documents_[file] = doc;
        return doc;
    } catch (const json::parse_error& e) {
        errors.push_back({label, "", std::string("not valid JSON: ") + e.what()});
        return nullptr;
    }
}

// Gives the scene names in list order. An entry that is not a text is reported and left out, so
// ["A", 3, "B"] yields A and B with one error.
std::vector<std::string> ContentLoader::ReadBuildList(std::vector<ContentError>& errors) {
    std::vector<std::string> out;
    auto doc = Document("build.json", errors);
    if (!doc) return out;
    std::string label = engine_.assets().contentDir() + "/build.json";
    // The order of the tests matters: operator[] on a const document must only be given a key that
    // exists, which contains has just shown.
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

// Asks only whether the file is there; whether it parses comes out when it is built.
bool ContentLoader::TemplateExists(const std::string& name) const {
    return engine_.assets().Exists("templates/" + name + ".json");
}

// Builds one node and everything below it. Null means that no object was made. A returned object
// does not mean success: most faults are reported and the object is built regardless, so callers
// that need a sound result must compare the size of `errors`.
GameObject* ContentLoader::Build(const json& node, GameObject* parent, const std::string& file, Pending& pending,
                                 std::vector<ContentError>& errors, int depth) {
    std::string label = engine_.assets().contentDir() + "/" + file;
    // The name is not known yet, so early messages show the parent's path and a question mark, as
    // in "Car/?".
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
    where = parent ? parent->Path() + "/" + name : name;

    // Applies only the keys that are present. On a fresh object the others keep their defaults; on
    // a template instance they keep what the template gave them.
    auto placement = [&](GameObject* o, const json& s) {
        float f[3] = {0, 0, 0};
        if (auto it = s.find("position"); it != s.end()) {
            if (ParseVec(*it, 2, 3, f)) o->localPosition = {f[0], f[1], f[2]};
            else errors.push_back({label, where, "position must be [x, y] or [x, y, z]"});
        }
        if (auto it = s.find("rotation"); it != s.end()) {
            if (it->is_number()) o->localRotation = it->get<float>();
            else errors.push_back({label, where, "rotation must be a number of degrees"});
        }
        if (auto it = s.find("scale"); it != s.end()) {
            // One number scales both axes: 2 gives (2, 2).
            if (it->is_number()) o->localScale = {it->get<float>(), it->get<float>()};
            else if (ParseVec(*it, 2, 2, f)) o->localScale = {f[0], f[1]};
            else errors.push_back({label, where, "scale must be a number or [sx, sy]"});
        }
        if (auto it = s.find("active"); it != s.end()) {
            if (it->is_boolean()) o->activeSelf_ = it->get<bool>();
            else errors.push_back({label, where, "active must be true or false"});
        }
    };

    if (auto t = node.find("template"); t != node.end()) {
        // An instance may be named, placed and switched on or off. Its components and children
        // come from the template alone, so those keys are reported here.
        static const std::set<std::string> allowed = {"template", "name", "position", "rotation", "scale", "active"};
        for (auto& [k, v] : node.items())
            if (!allowed.count(k)) errors.push_back({label, where, "unknown key '" + k + "' on a template instance"});
        if (!t->is_string()) {
            errors.push_back({label, where, "template must be a template name"});
            return nullptr;
        }
        std::string tname = t->get<std::string>();
        // The stack holds the templates open on the way down to this node. A holding B holding A
        // is refused at the inner A, while two instances of B side by side are fine, since each
        // works on its own copy of the stack.
        if (std::find(pending.templateStack.begin(), pending.templateStack.end(), tname) !=
            pending.templateStack.end()) {
            errors.push_back({label, where, "template \"" + tname + "\" contains itself"});
            return nullptr;
        }
        std::string tfile = "templates/" + tname + ".json";
        if (!TemplateExists(tname)) {
            errors.push_back({label, where, "no template \"" + tname + "\" (" + tfile + ")"});
            return nullptr;
        }
        auto doc = Document(tfile, errors);
        if (!doc) return nullptr;
        Pending inner;
        inner.templateStack = pending.templateStack;
        inner.templateStack.push_back(tname);
        // The template's file name goes down with it, so errors inside the template name that file
        // and not the one using it.
        GameObject* o = Build(*doc, parent, tfile, inner, errors, depth + 1);
        if (!o) return nullptr;
        // The template's own references point inside it, so they resolve against it alone.
        GameObject* savedParent = o->parent_;
        o->parent_ = nullptr;
        Resolve(inner, {o}, errors);
        o->parent_ = savedParent;
        // The rename must follow Resolve. References in the template begin with its root's own
        // name: "Car/Wheel" would not be found if the root were already called "Car2". References
        // in the outer file are resolved later and use the new name.
        if (!name.empty()) o->name = name;
        // Comes last so that the instance's values override the template's. A template scaled by 2
        // and used with only a position stays scaled by 2.
        placement(o, node);
        return o;
    }

    static const std::set<std::string> allowed = {"name", "active", "position", "rotation", "scale", "components",
                                                  "children"};
    for (auto& [k, v] : node.items())
        if (!allowed.count(k)) errors.push_back({label, where, "unknown key '" + k + "'"});
    // The object is created even so, with an empty name, so that faults in its components and
    // children show up in the same pass.
    if (name.empty()) errors.push_back({label, where, "an object needs a name"});

    GameObject* o = engine_.CreateUnadopted(name, parent);
    placement(o, node);

    if (auto comps = node.find("components"); comps != node.end()) {
        if (!comps->is_array()) errors.push_back({label, where, "components must be a list"});
        else
            for (auto& cs : *comps) {
                // A component that cannot be read is left out and the loop goes on with the next
                // one.
                if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string()) {
                    errors.push_back({label, where, "a component needs a \"type\""});
                    continue;
                }
                std::string type = cs["type"].get<std::string>();
                auto c = Registry::Global().Create(type);
                if (!c) {
                    errors.push_back({label, where, "unknown component or behaviour '" + type + "'"});
                    continue;
                }
                JsonFieldSetter setter(cs, engine_.assets(), label, where, type, errors, pending.refs);
                c->Fields(setter);
                // Must follow Fields, which is what fills `used`. "type" and "enabled" are dealt
                // with here for every component, so components do not bind them as fields.
                for (auto& [k, v] : cs.items()) {
                    if (k == "type") continue;
                    if (k == "enabled") {
                        if (v.is_boolean()) c->enabled_ = v.get<bool>();
                        else errors.push_back({label, where, type + ".enabled must be true or false"});
                        continue;
                    }
                    if (!setter.used.count(k)) errors.push_back({label, where, type + " has no field '" + k + "'"});
                }
                // Attach takes over the pointer and `c` is empty afterwards. The component itself
                // does not move, so the slot addresses in queued references remain valid.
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

// Runs once the whole tree stands, so a reference may name an object that comes later in the file.
// One that fails is reported and the rest are still tried.
void ContentLoader::Resolve(Pending& pending, const std::vector<GameObject*>& roots,
                            std::vector<ContentError>& errors) {
    for (auto& r : pending.refs) {
        GameObject* target = FindPath(roots, r.path);
        if (!target) {
            errors.push_back({r.file, r.object, r.field + ": no object '" + r.path + "' in this file"});
            continue;
        }
        std::string err = r.apply(target);
        if (!err.empty()) errors.push_back({r.file, r.object, r.field + ": " + err});
    }
    pending.refs.clear();
}

// Builds the roots of a scene without activating them. All roots share one Pending and are
// resolved together, so an object under one root can refer to an object under another.
std::vector<GameObject*> ContentLoader::BuildScene(const std::string& file, std::vector<ContentError>& errors) {
    std::vector<GameObject*> roots;
    auto doc = Document(file, errors);
    if (!doc) return roots;
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        errors.push_back({engine_.assets().contentDir() + "/" + file, "", "a scene must be {\"objects\": [...]}"});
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
    // The template's own name opens the stack, so an instance of itself anywhere inside is refused
    // at the first level.
    pending.templateStack.push_back(name);
    GameObject* o = Build(*doc, nullptr, file, pending, errors, 0);
    if (o) Resolve(pending, {o}, errors);
    return o;
}

// Nothing is activated until every root is built and its references are set, so code that runs on
// activation finds the scene complete. Activation goes ahead even when errors were added; the
// caller has to look at the list.
std::vector<GameObject*> ContentLoader::LoadScene(const std::string& sceneName, std::vector<ContentError>& errors) {
    std::vector<GameObject*> roots = BuildScene("scenes/" + sceneName + ".json", errors);
    for (GameObject* r : roots)
        if (!r->destroyed()) engine_.ActivateCreated(r);
    return roots;
}

GameObject* ContentLoader::InstantiateTemplate(const std::string& name, std::vector<ContentError>& errors) {
    GameObject* o = BuildTemplate(name, errors);
    if (!o) return nullptr;
    // Renamed after the references were resolved by the template's own root name, and before
    // activation, so code that runs then already sees "Car(Clone)".
    o->name = name + "(Clone)";
    engine_.ActivateCreated(o);
    return o;
}

// Looks for faults that only show once objects exist, such as a button whose operation its target
// lacks. It walks each root depth first; the callers' objects must have been built without errors,
// as references are followed here.
void ContentLoader::CheckBehaviours(const std::vector<GameObject*>& roots, const std::string& file,
                                    std::vector<ContentError>& errors) {
    std::function<void(GameObject*)> visit = [&](GameObject* o) {
        for (auto& c : o->components()) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                ContentCheck check{engine_, file, o->Path(), errors};
                b->CheckContent(check);
            }
            if (auto* button = dynamic_cast<UiButton*>(c.get())) {
                // A button without a target works on the behaviours of its own object.
                GameObject* target = button->target ? button->target : o;
                Behaviour* found = nullptr;
                for (auto& tc : target->components())
                    if (auto* tb = dynamic_cast<Behaviour*>(tc.get()); tb && button->behaviour == tb->TypeName())
                        found = tb;
                if (!o->Get<UiImage>()) errors.push_back({file, o->Path(), "a UiButton needs a UiImage beside it"});
                if (!found) {
                    errors.push_back({file, o->Path(),
                                      "UiButton: no behaviour '" + button->behaviour + "' on '" + target->Path() + "'"});
                    continue;
                }
                // A negative arity means that there is no such operation; otherwise it must be 1
                // when the button carries an argument and 0 when it does not.
                int arity = OperationArity(*found, button->operation);
                if (arity < 0)
                    errors.push_back({file, o->Path(),
                                      "UiButton: " + button->behaviour + " has no operation '" + button->operation + "'"});
                else if (arity != (button->hasArgument ? 1 : 0))
                    errors.push_back({file, o->Path(),
                                      "UiButton: " + button->behaviour + "." + button->operation +
                                          (arity ? " takes an argument" : " takes no argument")});
            }
            if (auto* image = dynamic_cast<UiImage*>(c.get())) {
                Vec2 a;
                if (!UiAnchor(image->anchor.c_str(), a))
                    errors.push_back({file, o->Path(), "UiImage.anchor: unknown anchor '" + image->anchor + "'"});
            }
            if (auto* anim = dynamic_cast<Animator*>(c.get())) {
                // An empty controller is allowed. A named one must exist before its contents are
                // checked, so a missing file gives one message.
                if (!anim->controller.empty() && !engine_.assets().Exists("animations/" + anim->controller + ".json"))
                    errors.push_back({file, o->Path(),
                                      "Animator.controller: no animation file animations/" + anim->controller + ".json"});
                else if (!anim->controller.empty())
                    for (auto& problem : CheckAnimationFile(engine_.assets(), anim->controller))
                        errors.push_back({file, o->Path(), "Animator.controller: " + problem});
            }
            if (auto* pc = dynamic_cast<PolygonCollider*>(c.get())) {
                if (pc->points.size() < 3 || pc->points.size() > 8)
                    errors.push_back({file, o->Path(), "PolygonCollider.points: needs 3 to 8 points"});
            }
        }
        for (GameObject* k : o->children()) visit(k);
    };
    for (GameObject* r : roots) visit(r);
}

// Goes through the scenes in build order and then each template in the folder, used or not.
// Objects are destroyed file by file and never activated.
std::vector<ContentError> ContentLoader::CheckAll() {
    std::vector<ContentError> errors;
    std::string dir = engine_.assets().contentDir();
    auto scenes = ReadBuildList(errors);
    // Said only when nothing else was reported, so a missing or malformed build list does not also
    // count as an empty one.
    if (scenes.empty() && errors.empty())
        errors.push_back({dir + "/build.json", "", "the build list has no scenes"});
    // Builds each file without bringing it to life, checks it, and takes it down again.
    auto checkFile = [&](const std::string& file, bool isScene) {
        // Remembers the count for this file alone; errors of earlier files must not stop this one
        // from having its behaviours checked.
        size_t before = errors.size();
        std::vector<GameObject*> roots;
        if (isScene) {
            roots = BuildScene(file, errors);
        } else if (GameObject* o = BuildTemplate(std::filesystem::path(file).stem().string(), errors)) {
            roots.push_back(o);
        }
        // A build with faults may have empty references, and checking those would only add
        // messages that follow from the first.
        if (errors.size() == before) CheckBehaviours(roots, dir + "/" + file, errors);
        for (GameObject* r : roots) engine_.DestroyImmediate(r);
    };
    for (auto& s : scenes) checkFile("scenes/" + s + ".json", true);
    // With an error code, a templates folder that cannot be opened gives an empty range instead of
    // an exception.
    std::error_code ec;
    std::vector<std::string> templates;
    for (auto& entry : std::filesystem::directory_iterator(dir + "/templates", ec))
        if (entry.path().extension() == ".json") templates.push_back("templates/" + entry.path().filename().string());
    // Directory order is unspecified; sorting makes the report come out in the same order each
    // time.
    std::sort(templates.begin(), templates.end());
    for (auto& t : templates) checkFile(t, false);
    return errors;
}

}  // namespace bw
