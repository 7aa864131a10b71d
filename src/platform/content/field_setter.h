// A component's fields set from its JSON object in content, each held to what
// its declaration in Fields() says (type, range, whether it must be set).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/references.h"
#include "platform/core/content_check.h"

namespace bw {

class Assets;
class Component;
class GameObject;

// The object a component is on, as messages name it ("Machine/Handle"): put
// together when first asked for, which sound content does only for a field
// that names another object.
class ObjectLabel {
public:
    // The object `name` under `parent` (none for a root).
    ObjectLabel(const GameObject* parent, const std::string& name) : parent_(parent), name_(&name) {}
    const std::string& text() const;

private:
    const GameObject* parent_;
    const std::string* name_;
    mutable std::string text_;
    mutable bool known_ = false;
};

// A key of a component's JSON object, and whether one of its fields took it.
struct ContentKey {
    const std::string* key;
    const nlohmann::json* value;
    bool taken = false;
};
// Every key of a component's JSON object, in the object's order.
using FieldsTaken = std::vector<ContentKey>;

// Sets `component`'s fields from `node`, its JSON object in `file` on the
// object `object` (as messages name it), with a message in `errors` for each
// value it cannot take. A field naming another object or component is
// recorded in `refs`, to be set once the whole file is built.
FieldsTaken SetFields(Component& component, const nlohmann::json& node, Assets& assets, const std::string& file,
                      const ObjectLabel& object, const std::string& type, std::vector<ContentError>& errors,
                      std::vector<PendingRef>& refs);

}  // namespace bw
