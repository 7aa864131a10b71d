/*
 * Builds scenes and templates in two stages: the builder makes the objects, then CheckBuilt
 * decides whether they come to life or are destroyed at once. Problems are appended to the
 * caller's `errors`, with its size noted before the build so that older entries are not blamed on
 * this file.
 */
#include "platform/content/content.h"

#include "platform/core/assets.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace bw {

// The builder is given documents_, so that member has to be declared, and thereby constructed,
// before it.
ContentLoader::ContentLoader(World& world) : world_(world), documents_(world), builder_(world, documents_) {}
ContentLoader::~ContentLoader() = default;

std::vector<std::string> ContentLoader::ReadBuildList(std::vector<ContentError>& errors) {
    std::vector<std::string> out;
    auto doc = documents_.Get("build.json", errors);
    if (!doc) return out;
    std::string label = world_.assets().contentDir() + "/build.json";
    if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array()) {
        errors.push_back({label, "", "must be {\"scenes\": [scene names by build index]}"});
        return out;
    }
    for (auto& s : (*doc)["scenes"]) {
        if (!s.is_string()) {
            errors.push_back({label, "", "scene names must be texts"});
            // A bad entry is left out, so the names after it move down one build index.
            continue;
        }
        out.push_back(s.get<std::string>());
    }
    return out;
}

bool ContentLoader::TemplateExists(const std::string& name) const { return builder_.TemplateExists(name); }

std::vector<GameObject*> ContentLoader::LoadScene(const std::string& sceneName, std::vector<ContentError>& errors) {
    const std::string file = "scenes/" + sceneName + ".json";
    const size_t before = errors.size();
    std::vector<GameObject*> roots = builder_.BuildScene(file, errors);
    if (!CheckBuilt(file, roots, errors, before)) {
        for (GameObject* r : roots) world_.DestroyImmediate(r);
        return {};
    }
    // A root can be destroyed by the time its turn comes, so each is tested just before it is
    // activated.
    for (GameObject* r : roots)
        if (!r->destroyed()) world_.ActivateCreated(r);
    return roots;
}

GameObject* ContentLoader::InstantiateTemplate(const std::string& name, std::vector<ContentError>& errors) {
    const size_t before = errors.size();
    GameObject* o = builder_.BuildTemplate(name, errors);
    if (!o) return nullptr;
    if (!CheckBuilt("templates/" + name + ".json", {o}, errors, before)) {
        world_.DestroyImmediate(o);
        return nullptr;
    }
    // Renamed before activation, so whatever runs then already sees the clone's name.
    o->name = name + "(Clone)";
    world_.ActivateCreated(o);
    return o;
}

}  // namespace bw
