// Makes components by class name, for content.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bw {

class Component;
class Engine;

class Registry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static Registry& Global();

    bool Add(const std::string& name, Factory factory, bool isBehaviour);
    // One of the engine's own components (listed by builtIn()).
    bool AddBuiltIn(const std::string& name, Factory factory);
    // nullptr when no class has that name.
    std::unique_ptr<Component> Create(const std::string& name) const;
    bool Has(const std::string& name) const { return factories_.count(name) != 0; }
    // The engine's own components by type name, in name order (not the game's
    // behaviours, nor what a test adds).
    const std::vector<std::string>& builtIn() const { return builtIn_; }

    // Game modules that must hook into every engine (dump sections, statics that
    // are reset when an engine goes away) register a setup run by Engine's constructor.
    using Setup = std::function<void(Engine&)>;
    bool AddSetup(Setup setup);
    const std::vector<Setup>& setups() const { return setups_; }

private:
    Registry();  // empty: the engine adds its own components (components.h)
    std::map<std::string, Factory> factories_;
    std::vector<Setup> setups_;
    std::vector<std::string> builtIn_;
};

}  // namespace bw
