// What content problems look like, and what a component's content check is
// handed. Game code includes this header alone: it pulls in no JSON library,
// no SDL and no Box2D.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bw {

class World;

// A problem in content: the file and the object path it concerns.
struct ContentError {
    std::string file;
    std::string object;
    std::string message;
    std::string Text() const;
};

// What the checker hands to a component's CheckContent.
struct ContentCheck {
    World& world;  // the engine, as core knows it (world().engine() for game code)
    std::string file;
    std::string object;
    std::vector<ContentError>& errors;
    void Fail(const std::string& message) { errors.push_back({file, object, message}); }
    bool HasTemplate(const std::string& name);
    // Reports a problem unless `name` is a template that loads cleanly.
    void RequireTemplate(const std::string& name);
    // For a behaviour that survives scene loads as the one live copy (the music,
    // the ads): a second one in the same file would run beside the first.
    void OneLiveInstance(const std::string& typeName);

    std::map<std::string, std::string>* firstOfType = nullptr;  // type -> its first object, per file
};

}  // namespace bw
