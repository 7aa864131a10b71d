// Scenes and templates from content files.
//
// content/build.json      {"scenes": ["main_menu", "ball_choice", ...]}  (by build index)
// content/scenes/X.json   {"objects": [OBJECT, ...]}
// content/templates/X.json OBJECT
//
// OBJECT: {"name": "Freezer", "active": true, "position": [x, y, z], "rotation": degrees,
//          "scale": [sx, sy] or s, "components": [COMPONENT, ...], "children": [OBJECT, ...]}
//   or an instance of a template placed in a scene:
//         {"template": "LevelMenu", "name": ..., "position": ..., "active": ...}
// COMPONENT: {"type": "BoxCollider", "enabled": true, "<field>": value, ...}
//   Fields are the component's own (see each class's Fields()). A scene object
//   is named by its path from the root of its file ("Machine/Handle/Knob"), a
//   component by the path of its object: the first component of the field's
//   type there, or "Car#1" for the second one of that type (counted from 0 in
//   the object's list); sprites and clips by asset name.
//
// The loader puts together the parts of this folder: documents.h reads and
// parses each file once, scene_builder.h builds its objects (field_setter.h
// sets their fields from the components' declarations, references.h ties
// them together in the scope of their file), and staged_check.cpp checks
// them, at start-up or at their first build.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/content/documents.h"
#include "platform/content/scene_builder.h"
#include "platform/core/content_check.h"

namespace bw {

class World;
class GameObject;

class ContentLoader {
public:
    explicit ContentLoader(World& world);
    ~ContentLoader();

    std::vector<std::string> ReadBuildList(std::vector<ContentError>& errors);
    // Builds a scene's objects and brings them to life. The roots, in content order.
    std::vector<GameObject*> LoadScene(const std::string& sceneName, std::vector<ContentError>& errors);
    GameObject* InstantiateTemplate(const std::string& name, std::vector<ContentError>& errors);
    bool TemplateExists(const std::string& name) const;

    // Validates build.json, every scene of the build list and every template file:
    // syntax, unknown components and fields, wrong types, missing objects,
    // templates, sprites and clips, and what each behaviour expects of its scene.
    std::vector<ContentError> CheckAll();
    // CheckAll in parts. The files it goes through, in its order (the build
    // list's scenes, then the templates), with what is wrong with the build
    // list itself added to `errors`; then one of them at a time.
    std::vector<std::string> CheckFiles(std::vector<ContentError>& errors);
    void CheckFile(const std::string& file, std::vector<ContentError>& errors);
    // Files whose check waits for their first build in play: a scene's for its
    // load, a template's for its first instance, where the check costs only its
    // own part (the build is the one play needs). One found wrong reports what
    // CheckAll would have, is not brought to life, and `broken` is handed
    // those messages (before the caller of the build has them).
    using BrokenContent = std::function<void(const std::vector<ContentError>& errors)>;
    void CheckWhenBuilt(std::vector<std::string> files, BrokenContent broken);
    // Reads (and parses) one more of those files ahead of its build, so a
    // scene change does not; false when all are read.
    bool ReadAheadUnchecked();

private:
    World& world_;
    Documents documents_;
    SceneBuilder builder_;
    std::vector<std::string> unchecked_;  // CheckWhenBuilt's, in the order they are likely built
    std::set<std::string> readAhead_;     // those ReadAheadUnchecked has read
    BrokenContent broken_;

    // CheckWhenBuilt's part for `file`, just built as `roots` (what its build
    // reported is in `errors` from `before` on): false when it is broken.
    bool CheckBuilt(const std::string& file, const std::vector<GameObject*>& roots, std::vector<ContentError>& errors,
                    size_t before);
    void CheckBehaviours(const std::vector<GameObject*>& roots, const std::string& file,
                         std::vector<ContentError>& errors);
};

// The same problems without repeats (a template's, found once in each scene
// that places it), in the order they were first found.
std::vector<ContentError> Once(std::vector<ContentError> errors);

}  // namespace bw
