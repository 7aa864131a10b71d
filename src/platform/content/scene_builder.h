// Builds the objects of a scene or template file: objects, their placement,
// components and children, templates placed in them, and then the references
// between them, looked up in the scope of their file. What it builds is not
// yet in the scene: the loader brings it to life, or takes it down again.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/documents.h"
#include "platform/content/field_setter.h"
#include "platform/content/references.h"
#include "platform/core/content_check.h"

namespace bw {

class World;
class GameObject;

class SceneBuilder {
public:
    SceneBuilder(World& world, Documents& documents) : world_(world), documents_(documents) {}

    // A scene file's root objects, in content order.
    std::vector<GameObject*> BuildScene(const std::string& file, std::vector<ContentError>& errors);
    // The root of templates/NAME.json.
    GameObject* BuildTemplate(const std::string& name, std::vector<ContentError>& errors);
    bool TemplateExists(const std::string& name) const;

private:
    // What building one file has gathered: the references to set once all of
    // it is built, and the templates it is inside of.
    struct Pending {
        std::string label;  // the file as messages name it: "content/scenes/level1.json"
        std::vector<PendingRef> refs;
        std::vector<std::string> templateStack;  // to refuse a template that contains itself
    };

    // Where in content a problem is: the file and the object, as messages name them.
    struct Site {
        const std::string& file;
        const ObjectLabel& object;
        std::vector<ContentError>& errors;
        void Fail(std::string problem) const { errors.push_back({file, object.text(), std::move(problem)}); }
    };

    World& world_;
    Documents& documents_;

    // An object of `file` and its children (nullptr when it cannot be made at all).
    GameObject* Build(const nlohmann::json& node, GameObject* parent, Pending& pending, std::vector<ContentError>& errors,
                      int depth);
    // A template placed by `node` ({"template": t, ...}), built from its own file.
    GameObject* BuildInstance(const nlohmann::json& node, const nlohmann::json& t, GameObject* parent, const Site& at,
                              Pending& pending, int depth);
    // Position, rotation, scale and active flag.
    void Place(GameObject* o, const nlohmann::json& node, const Site& at);
    void AddComponent(GameObject& o, const nlohmann::json& component, const Site& at, Pending& pending);
};

}  // namespace bw
