// The content check at the start: the whole of it, or the share a start
// checks before it builds anything (the rest checked as it is built).
#include "app/start_check.h"

#include <algorithm>
#include <memory>

#include "app/app.h"
#include "app/script_check.h"
#include "platform/content/content.h"
#include "platform/core/files.h"
#include "platform/engine.h"

namespace bw {

namespace {
// An engine on the content folder that only checks it; nullptr, with the
// line that says why, when there is no such folder.
std::unique_ptr<Engine> CheckingEngine(const std::string& dir, std::vector<std::string>& lines) {
    if (!IsFolder(dir)) {
        lines.push_back(dir + ": no such content directory");
        return nullptr;
    }
    EngineConfig config;
    config.contentDir = dir;
    return std::make_unique<Engine>(std::move(config));
}

// The files of the scenes a game started at build index `index` opens with:
// the main menu's, and that scene's where the build list has it.
std::vector<std::string> OpeningScenes(const Engine& scratch, int index) {
    std::vector<std::string> files;
    const auto& list = scratch.buildList();
    for (int i : {0, index})
        if (i >= 0 && i < static_cast<int>(list.size())) {
            const std::string f = "scenes/" + list[static_cast<size_t>(i)] + ".json";
            if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
        }
    return files;
}
}  // namespace

std::vector<std::string> CheckContentTree(const std::string& dir) {
    std::vector<std::string> lines;
    auto scratch = CheckingEngine(dir, lines);
    if (!scratch) return lines;
    for (auto& e : scratch->loader().CheckAll()) lines.push_back(e.Text());
    // The demo scripts and the autoplay's taps name objects of the scenes they run in.
    for (auto& line : CheckSceneScripts(*scratch)) lines.push_back(line);
    return lines;
}

std::vector<std::string> CheckContentStart(const std::string& dir, const std::string& scene,
                                           std::vector<std::string>& later) {
    later.clear();
    std::vector<std::string> lines;
    auto engine = CheckingEngine(dir, lines);
    if (!engine) return lines;
    Engine& scratch = *engine;
    std::vector<ContentError> errors;
    std::vector<std::string> files = scratch.loader().CheckFiles(errors);
    const std::vector<std::string> now = OpeningScenes(scratch, SceneByName(scratch, scene));
    for (const std::string& f : files) {
        if (std::find(now.begin(), now.end(), f) != now.end()) scratch.loader().CheckFile(f, errors);
        else later.push_back(f);
    }
    for (auto& e : Once(std::move(errors))) lines.push_back(e.Text());
    return lines;
}

std::vector<std::string> CheckContentAhead(const std::string& dir, const std::string& scene,
                                           std::vector<std::string>& opening) {
    opening.clear();
    std::vector<std::string> lines;
    auto engine = CheckingEngine(dir, lines);
    if (!engine) return lines;
    Engine& scratch = *engine;
    std::vector<ContentError> errors;
    const std::vector<std::string> files = scratch.loader().CheckFiles(errors);
    const int index = SceneByName(scratch, scene);
    // A start that fails before it builds anything (no such scene) has the whole check.
    if (errors.empty() && index >= 0 && index < static_cast<int>(scratch.buildList().size()))
        opening = OpeningScenes(scratch, index);
    for (const std::string& f : files)
        if (std::find(opening.begin(), opening.end(), f) == opening.end()) scratch.loader().CheckFile(f, errors);
    for (auto& e : Once(std::move(errors))) lines.push_back(e.Text());
    for (auto& line : CheckSceneScripts(scratch)) lines.push_back(line);
    if (lines.empty() || opening.empty()) return lines;
    // Broken content is reported as ever: by the whole check, in its order.
    opening.clear();
    return CheckContentTree(dir);
}

std::vector<std::string> CheckContentAsPlayed(Engine& engine, std::vector<std::string>& later) {
    std::vector<ContentError> errors;
    later = engine.loader().CheckFiles(errors);
    std::vector<std::string> lines;
    for (auto& e : Once(std::move(errors))) lines.push_back(e.Text());
    return lines;
}

}  // namespace bw
