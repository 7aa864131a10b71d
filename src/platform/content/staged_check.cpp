// The content check, in stages: the whole tree at start-up (CheckAll, or
// CheckFiles and then CheckFile one file at a time), or a file at its first
// build in play (CheckWhenBuilt). Each builds the file as play would, and asks
// every component what it expects of it.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "platform/content/content.h"
#include "platform/core/assets.h"
#include "platform/core/diagnostics.h"
#include "platform/core/files.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace bw {

bool ContentCheck::HasTemplate(const std::string& name) { return world.loader().TemplateExists(name); }

void ContentCheck::RequireTemplate(const std::string& name) {
    if (!HasTemplate(name)) Fail("needs the template \"" + name + "\" (templates/" + name + ".json)");
}

void ContentCheck::OneLiveInstance(const std::string& typeName) {
    if (!firstOfType) return;
    auto [it, first] = firstOfType->emplace(typeName, object);
    if (!first)
        Fail("a second " + typeName + " (the first is on '" + it->second +
             "'): both would start together and run side by side; keep one");
}

void ContentLoader::CheckBehaviours(const std::vector<GameObject*>& roots, const std::string& file,
                                    std::vector<ContentError>& errors) {
    std::map<std::string, std::string> firstOfType;
    // One check for the file, told each object in turn: its name as messages
    // give it is made once an object, not once a component.
    ContentCheck check{world_, file, "", errors};
    check.firstOfType = &firstOfType;
    std::function<void(GameObject*)> visit = [&](GameObject* o) {
        if (!o->components().empty()) check.object = diag::Shown(o->Path());
        // Each component checks what it needs of its content itself.
        for (auto& c : o->components()) c->CheckContent(check);
        for (GameObject* k : o->children()) visit(k);
    };
    for (GameObject* r : roots) visit(r);
}

std::vector<std::string> ContentLoader::CheckFiles(std::vector<ContentError>& errors) {
    std::string dir = world_.assets().contentDir();
    documents_.Forget("build.json");  // read again: what the engine's first reading found is said here
    auto scenes = ReadBuildList(errors);
    if (scenes.empty() && errors.empty())
        errors.push_back({dir + "/build.json", "", "the build list has no scenes"});
    // A browser build's files still on their way are found like the rest; what
    // names them must itself be sound.
    for (auto& e : world_.assets().laterErrors()) errors.push_back(e);
    std::vector<std::string> files;
    for (auto& s : scenes) files.push_back("scenes/" + s + ".json");
    std::vector<std::string> templates;
    for (const std::string& name : FolderNames(dir + "/templates").value_or(std::vector<std::string>{}))
        if (Extension(name) == ".json") templates.push_back("templates/" + name);
    std::sort(templates.begin(), templates.end());
    files.insert(files.end(), templates.begin(), templates.end());
    return files;
}

// Builds the file without bringing it to life, checks it, and takes it down again.
void ContentLoader::CheckFile(const std::string& file, std::vector<ContentError>& errors) {
    const bool isScene = file.rfind("scenes/", 0) == 0;
    size_t before = errors.size();
    std::vector<GameObject*> roots;
    if (isScene) {
        roots = builder_.BuildScene(file, errors);
    } else if (GameObject* o = builder_.BuildTemplate(FileStem(file), errors)) {
        roots.push_back(o);
    }
    if (errors.size() == before) CheckBehaviours(roots, world_.assets().contentDir() + "/" + file, errors);
    for (GameObject* r : roots) world_.DestroyImmediate(r);
    world_.FreeDestroyed();
    // A scene is checked once; the templates it shares with the others stay read.
    if (isScene) documents_.Forget(file);
}

std::vector<ContentError> ContentLoader::CheckAll() {
    std::vector<ContentError> errors;
    for (const std::string& file : CheckFiles(errors)) CheckFile(file, errors);
    return Once(std::move(errors));
}

std::vector<ContentError> Once(std::vector<ContentError> errors) {
    // A template's fault is found again in every scene that places it.
    std::set<std::string> seen;
    std::vector<ContentError> out;
    for (ContentError& e : errors)
        if (seen.insert(e.Text()).second) out.push_back(std::move(e));
    return out;
}

void ContentLoader::CheckWhenBuilt(std::vector<std::string> files, BrokenContent broken) {
    unchecked_ = std::move(files);
    broken_ = std::move(broken);
}

bool ContentLoader::CheckBuilt(const std::string& file, const std::vector<GameObject*>& roots,
                               std::vector<ContentError>& errors, size_t before) {
    auto it = std::find(unchecked_.begin(), unchecked_.end(), file);
    if (it == unchecked_.end()) return true;
    unchecked_.erase(it);
    // As CheckFile: what building reported is the check's finding; only a clean
    // build has its behaviours asked what they expect of it.
    if (errors.size() == before) CheckBehaviours(roots, world_.assets().contentDir() + "/" + file, errors);
    if (errors.size() == before) return true;
    if (broken_) broken_(std::vector<ContentError>(errors.begin() + static_cast<long>(before), errors.end()));
    return false;
}

bool ContentLoader::ReadAheadUnchecked() {
    for (const std::string& file : unchecked_) {
        if (documents_.Has(file) || !readAhead_.insert(file).second) continue;
        std::vector<ContentError> ignored;
        // A file that does not parse is parsed again by its build, which reports it.
        if (!documents_.Get(file, ignored)) documents_.Forget(file);
        return true;
    }
    return false;
}

}  // namespace bw
