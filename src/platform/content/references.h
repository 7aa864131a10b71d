// References between the objects of one content file ("Machine/Handle/Knob",
// "Car#1"): recorded while the file is built, resolved once all of it is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/content_check.h"

namespace bw {

class GameObject;

// Where the references of one file are looked up, and how the objects found
// there are named in messages: the roots of a scene file, or the root of a
// template. A template placed in a scene is its own scope, so its references
// point inside it, and its objects are named from its root.
class ReferenceScope {
public:
    explicit ReferenceScope(std::vector<GameObject*> roots) : roots_(std::move(roots)) {}

    // "Root/Child/Grandchild" among the roots; nullptr when there is none.
    GameObject* Find(const std::string& path) const;
    // The path of `o` from the root of the scope it is in.
    std::string PathOf(const GameObject* o) const;

private:
    std::vector<GameObject*> roots_;
};

// A field that names another object, to be set once the file is built.
struct PendingRef {
    std::string file, object, field, path;
    // Sets the field to what `path` names; returns an error, or empty.
    std::function<std::string(GameObject* target, const ReferenceScope& scope)> apply;
};

// Sets every field of `refs` to the object its path names in `scope`, with a
// message for each that names none (or the wrong one); `refs` is emptied.
void Resolve(std::vector<PendingRef>& refs, const ReferenceScope& scope, std::vector<ContentError>& errors);

}  // namespace bw
