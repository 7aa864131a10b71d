/*
 * Turns parsed documents into object trees by recursion. Build makes an object, places it,
 * attaches its components and then builds its children; a node that names a template goes to
 * BuildInstance, which calls Build again on the template's document. References gather in the
 * Pending of the file being built and are resolved once its tree stands. Problems are appended to
 * the caller's error list and building goes on where it can, so a returned object may still have
 * errors: callers must look at the list too.
 */
#include "platform/content/scene_builder.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "platform/content/field_setter.h"
#include "platform/content/values.h"
#include "platform/core/assets.h"
#include "platform/core/diagnostics.h"
#include "platform/core/limits.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace bw {

using nlohmann::json;
using content::ParseVec;
using content::PlainName;
using content::PlainNumber;

namespace {
// Depth starts at 0 for a root, and placing a template costs a level: a node at depth 3 has its
// template's root built at depth 4 and that root's children at 5.
constexpr int kMaxDepth = 40;

bool OneOf(const std::string& key, std::initializer_list<std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}
}  // namespace

bool SceneBuilder::TemplateExists(const std::string& name) const {
    return world_.assets().Exists("templates/" + name + ".json");
}

GameObject* SceneBuilder::Build(const json& node, GameObject* parent, Pending& pending, std::vector<ContentError>& errors,
                                int depth) {
    const std::string& label = pending.label;
    // Where an object is before its name is known, for the messages that come before it.
    auto unnamed = [parent] { return parent ? parent->Path() + "/?" : std::string("?"); };
    if (!node.is_object()) {
        errors.push_back({label, unnamed(), "an object must be a JSON object"});
        return nullptr;
    }
    if (depth > kMaxDepth) {
        errors.push_back({label, unnamed(), "objects nested too deeply"});
        return nullptr;
    }
    std::string name;
    if (auto it = node.find("name"); it != node.end()) {
        if (!it->is_string()) errors.push_back({label, unnamed(), "name must be a text"});
        else name = it->get<std::string>();
    }
    // An empty name gets this far on purpose: a template instance may leave it out. `at` keeps
    // references to this label, so it must not outlive the call.
    const ObjectLabel where(parent, name);
    const Site at{label, where, errors};

    // Taken before the key check below, because an instance allows a different set of keys:
    // "components" and "children" are refused on it.
    if (auto t = node.find("template"); t != node.end()) {
        GameObject* o = BuildInstance(node, *t, parent, at, pending, depth);
        if (!o) return nullptr;
        // By now the template's own references are resolved, so a new name for its root cannot
        // break paths inside the template that begin with the old one. Without a name here, the
        // root keeps the template's.
        if (!name.empty()) o->name = name;
        Place(o, node, at);
        return o;
    }

    for (const auto& [k, v] : *node.get_ptr<const json::object_t*>())
        if (!OneOf(k, {"name", "active", "position", "rotation", "scale", "components", "children"}))
            at.Fail("unknown key '" + diag::Shown(k) + "'");
    if (name.empty()) at.Fail("an object needs a name");

    // Made even after the errors above, so that the components and children below are still
    // checked in the same pass.
    GameObject* o = world_.CreateUnadopted(name, parent);
    Place(o, node, at);
    if (auto comps = node.find("components"); comps != node.end()) {
        if (!comps->is_array()) at.Fail("components must be a list");
        else
            for (auto& cs : *comps) AddComponent(*o, cs, at, pending);
    }
    if (auto kids = node.find("children"); kids != node.end()) {
        if (!kids->is_array()) at.Fail("children must be a list");
        else
            for (auto& k : *kids) Build(k, o, pending, errors, depth + 1);
    }
    return o;
}

GameObject* SceneBuilder::BuildInstance(const json& node, const json& t, GameObject* parent, const Site& at,
                                        Pending& pending, int depth) {
    for (const auto& [k, v] : *node.get_ptr<const json::object_t*>())
        if (!OneOf(k, {"template", "name", "position", "rotation", "scale", "active"}))
            at.Fail("unknown key '" + diag::Shown(k) + "' on a template instance");
    if (!t.is_string()) {
        at.Fail("template must be a template name");
        return nullptr;
    }
    std::string tname = t.get<std::string>();
    // Checked before the name becomes part of a path, so a name like "../x" cannot lead out of the
    // templates folder.
    if (!PlainName(tname)) {
        at.Fail("template \"" + diag::Shown(tname) + "\" is not a plain template name");
        return nullptr;
    }
    // The stack holds only the chain of templates now being built. If A places B and B places A,
    // the stack is [A, B] when A comes up again, and it is refused; the same template twice side
    // by side is fine, since each instance extends its own copy.
    if (std::find(pending.templateStack.begin(), pending.templateStack.end(), tname) != pending.templateStack.end()) {
        at.Fail("template \"" + diag::Shown(tname) + "\" contains itself");
        return nullptr;
    }
    std::string tfile = "templates/" + tname + ".json";
    if (!TemplateExists(tname)) {
        at.Fail("no template \"" + diag::Shown(tname) + "\" (" + diag::Shown(tfile) + ")");
        return nullptr;
    }
    auto doc = documents_.Get(tfile, at.errors);
    if (!doc) return nullptr;
    // A Pending of its own gives the template's errors its own file label and keeps its references
    // out of the outer file's list.
    Pending inner;
    inner.label = world_.assets().contentDir() + "/" + tfile;
    inner.templateStack = pending.templateStack;
    inner.templateStack.push_back(tname);
    GameObject* o = Build(*doc, parent, inner, at.errors, depth + 1);
    // The template's own references point inside it, so they resolve against it alone.
    if (o) Resolve(inner.refs, ReferenceScope({o}), at.errors);
    return o;
}

// Changes only what `node` has a valid value for. A missing key, or a bad one once reported,
// leaves the object as it was, which on an instance means the template's own placement.
void SceneBuilder::Place(GameObject* o, const json& node, const Site& at) {
    // Each number of a placement within `limit`.
    auto within = [](const float* f, size_t n, float limit) {
        for (size_t i = 0; i < n; ++i)
            if (std::fabs(f[i]) > limit) return false;
        return true;
    };
    // The zeros supply z for a two-number position: [1, 2] sets (1, 2, 0), even on an instance
    // whose template had another z.
    float f[3] = {0, 0, 0};
    if (auto it = node.find("position"); it != node.end()) {
        if (ParseVec(*it, 2, 3, f) && within(f, 3, limits::kMaxCoordinate)) o->localPosition = {f[0], f[1], f[2]};
        else
            at.Fail("position must be [x, y] or [x, y, z], each within " + diag::Number(limits::kMaxCoordinate));
    }
    if (auto it = node.find("rotation"); it != node.end()) {
        if (PlainNumber(*it, f[0])) o->localRotation = f[0];
        else at.Fail("rotation must be a number of degrees");
    }
    if (auto it = node.find("scale"); it != node.end()) {
        // A single number scales both axes: 2 becomes (2, 2). The limit applies to the absolute
        // value, so negative scales pass.
        bool one = PlainNumber(*it, f[0]);
        if (one) f[1] = f[0];
        if ((one || ParseVec(*it, 2, 2, f)) && within(f, 2, limits::kMaxScale)) o->localScale = {f[0], f[1]};
        else
            at.Fail("scale must be a number or [sx, sy], each within " + diag::Number(limits::kMaxScale));
    }
    if (auto it = node.find("active"); it != node.end()) {
        if (it->is_boolean()) o->activeSelf_ = it->get<bool>();
        else at.Fail("active must be true or false");
    }
}

void SceneBuilder::AddComponent(GameObject& o, const json& cs, const Site& at, Pending& pending) {
    const auto t = cs.find("type");  // the end where `cs` is not an object
    if (t == cs.end() || !t->is_string()) {
        at.Fail("a component needs a \"type\"");
        return;
    }
    const std::string& type = t->get_ref<const std::string&>();
    auto c = Registry::Global().Create(type);
    if (!c) {
        at.Fail("unknown component or behaviour '" + diag::Shown(type) + "'");
        return;
    }
    // Each key comes back marked as taken by a field or not, which is how the loop below finds the
    // unknown ones. References to other objects are added to the file's list, to be set after the
    // build.
    const FieldsTaken keys = SetFields(*c, cs, world_.assets(), at.file, at.object, type, at.errors, pending.refs);
    for (const ContentKey& k : keys) {
        const std::string_view key = *k.key;  // compared by length first
        if (key == "type") continue;
        // Handled here for every component type, before the test for keys that no field took.
        if (key == "enabled") {
            if (k.value->is_boolean()) c->enabled_ = k.value->get<bool>();
            else at.Fail(diag::Shown(type) + ".enabled must be true or false");
            continue;
        }
        if (!k.taken) at.Fail(diag::Shown(type) + " has no field '" + diag::Shown(*k.key) + "'");
    }
    // Last, so the component has its plain fields and enabled flag when the object receives it. It
    // is attached even if some of its fields were refused. `c` is empty afterwards.
    o.Attach(std::move(c));
}

std::vector<GameObject*> SceneBuilder::BuildScene(const std::string& file, std::vector<ContentError>& errors) {
    std::vector<GameObject*> roots;
    auto doc = documents_.Get(file, errors);
    if (!doc) return roots;
    Pending pending;
    pending.label = world_.assets().contentDir() + "/" + file;
    const auto objects = doc->find("objects");  // the end where the document is not an object
    if (objects == doc->end() || !objects->is_array()) {
        errors.push_back({pending.label, "", "a scene must be {\"objects\": [...]}"});
        return roots;
    }
    // Objects that could not be made are skipped: the scope reads the name of each root and must
    // not hold a null.
    for (auto& node : *objects)
        if (GameObject* o = Build(node, nullptr, pending, errors, 0)) roots.push_back(o);
    // Placed templates already have their instance names here, so a scene's reference can reach
    // into one by that name, as in "Car#1/Wheel".
    Resolve(pending.refs, ReferenceScope(roots), errors);
    return roots;
}

GameObject* SceneBuilder::BuildTemplate(const std::string& name, std::vector<ContentError>& errors) {
    std::string file = "templates/" + name + ".json";
    auto doc = documents_.Get(file, errors);
    if (!doc) return nullptr;
    Pending pending;
    pending.label = world_.assets().contentDir() + "/" + file;
    // The stack starts with the template itself, so that placing itself is caught at the first
    // level.
    pending.templateStack.push_back(name);
    GameObject* o = Build(*doc, nullptr, pending, errors, 0);
    if (o) Resolve(pending.refs, ReferenceScope({o}), errors);
    return o;
}

}  // namespace bw
