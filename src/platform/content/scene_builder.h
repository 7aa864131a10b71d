// Builds the objects of a scene or template file: objects, their placement,
// components and children, templates placed in them, and then the references
// between them, looked up in the scope of their file. What it builds is not
// yet in the scene: the loader brings it to life, or takes it down again.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/documents.h"
#include "platform/content/references.h"
#include "platform/core/content_check.h"

namespace bw {

class Engine;
class GameObject;

class SceneBuilder {
public:
    SceneBuilder(Engine& engine, Documents& documents) : engine_(engine), documents_(documents) {}

    // A scene file's root objects, in content order.
    std::vector<GameObject*> BuildScene(const std::string& file, std::vector<ContentError>& errors);
    // The root of templates/NAME.json.
    GameObject* BuildTemplate(const std::string& name, std::vector<ContentError>& errors);
    bool TemplateExists(const std::string& name) const;

private:
    // What building one file has gathered: the references to set once all of
    // it is built, and the templates it is inside of.
    struct Pending {
        std::vector<PendingRef> refs;
        std::vector<std::string> templateStack;  // to refuse a template that contains itself
    };

    Engine& engine_;
    Documents& documents_;

    GameObject* Build(const nlohmann::json& node, GameObject* parent, const std::string& file, Pending& pending,
                      std::vector<ContentError>& errors, int depth);
};

}  // namespace bw
