/*
 * Finds objects by slash-separated path among a set of roots, and runs the field assignments that
 * had to wait for those lookups. Resolve gives each found target, along with the scope, to the
 * reference's own callback.
 */
#include "platform/content/references.h"

#include <algorithm>

#include "platform/core/diagnostics.h"
#include "platform/core/object.h"

namespace bw {

GameObject* ReferenceScope::Find(const std::string& path) const {
    std::vector<std::string> parts;
    // A trailing slash adds no part ("A/" is just A), but a leading one does: "/A" splits into an
    // empty name and A.
    for (size_t at = 0; at < path.size();) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    if (parts.empty()) return nullptr;
    GameObject* cur = nullptr;
    for (GameObject* r : roots_)
        if (r->name == parts[0]) {
            cur = r;
            break;
        }
    // The first match at each level is final: if only the second of two children named B holds C,
    // "A/B/C" finds nothing.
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

std::string ReferenceScope::PathOf(const GameObject* o) const {
    std::string path = o->name;
    for (const GameObject* at = o; at->parent(); at = at->parent()) {
        // The root of a placed template has a parent outside the scope; stopping here keeps that
        // parent's name out of the path.
        if (std::find(roots_.begin(), roots_.end(), at) != roots_.end()) break;
        path = at->parent()->name + "/" + path;
    }
    return path;
}

void Resolve(std::vector<PendingRef>& refs, const ReferenceScope& scope, std::vector<ContentError>& errors) {
    for (auto& r : refs) {
        GameObject* target = scope.Find(r.path);
        if (!target) {
            errors.push_back({r.file, r.object, r.field + ": no object '" + diag::Shown(r.path) + "' in this file"});
            continue;
        }
        std::string err = r.apply(target, scope);
        if (!err.empty()) errors.push_back({r.file, r.object, r.field + ": " + err});
    }
    refs.clear();
}

}  // namespace bw
