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

// The keys of a component's JSON object that it took as its fields.
struct FieldsTaken {
    std::vector<const char*> names;  // the components' own literals
    bool Has(const std::string& key) const;
};

// Sets `component`'s fields from `node`, its JSON object in `file` on the
// object `object` (as messages name it), with a message in `errors` for each
// value it cannot take. A field naming another object or component is
// recorded in `refs`, to be set once the whole file is built.
FieldsTaken SetFields(Component& component, const nlohmann::json& node, Assets& assets, const std::string& file,
                      const std::string& object, const std::string& type, std::vector<ContentError>& errors,
                      std::vector<PendingRef>& refs);

}  // namespace bw
