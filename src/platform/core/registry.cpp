/*
 * Maps class names to factories, so that content can make a component from a string, and keeps a
 * sorted list of the built-in names and the setups run on each new engine.
 */
#include "platform/core/registry.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/object.h"

namespace bw {

Registry::Registry() = default;

Registry& Registry::Global() {
    static Registry registry;
    return registry;
}

bool Registry::Add(const std::string& name, Factory factory, bool) {
    // A later Add under the same name replaces the earlier factory.
    factories_[name] = std::move(factory);
    return true;
}

bool Registry::AddBuiltIn(const std::string& name, Factory factory) {
    auto at = std::lower_bound(builtIn_.begin(), builtIn_.end(), name);
    if (at == builtIn_.end() || *at != name) builtIn_.insert(at, name);
    return Add(name, std::move(factory), false);
}

bool Registry::AddSetup(Setup setup) {
    setups_.push_back(std::move(setup));
    return true;
}

std::unique_ptr<Component> Registry::Create(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

}  // namespace bw
