#include "app/script_check.h"

#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/automation/automation.h"
#include "platform/core/diagnostics.h"
#include "platform/core/files.h"
#include "platform/core/json_depth.h"
#include "platform/engine.h"

namespace bw {

namespace {

using nlohmann::json;

// What an object of a name can be aimed at by: a collider, a UI button.
struct Kinds {
    bool collider = false;
    bool button = false;
};
using Names = std::map<std::string, Kinds>;

constexpr int kMaxTemplateDepth = 64;  // objects and templates nested deeper are the loader's to refuse


class SceneNames {
public:
    explicit SceneNames(Engine& engine) : engine_(engine) {}

    // Every object a scene file lays out, its templates' objects included.
    bool AddScene(const std::string& file, Names& out) {
        const json* doc = Load(file);
        if (!doc || !doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) return false;
        for (const json& node : (*doc)["objects"]) Walk(node, out, 0, "");
        return true;
    }
    // What the game can make while a scene runs: every template, its root as a clone.
    void AddTemplates(Names& out) {
        const std::string dir = engine_.assets().contentDir();
        for (const std::string& file : FolderNames(dir + "/templates").value_or(std::vector<std::string>{})) {
            if (Extension(file) != ".json") continue;
            const json* doc = Load("templates/" + file);
            if (doc && doc->is_object()) Walk(*doc, out, 1, "(Clone)");
        }
    }

private:
    Engine& engine_;
    std::map<std::string, std::optional<json>> cache_;

    // The file's JSON, nullptr when it is not there or does not parse (the loader's check says why).
    const json* Load(const std::string& file) {
        auto [it, fresh] = cache_.try_emplace(file);
        if (fresh) {
            // Nested past the limit is the loader's to refuse; never parsed here.
            if (auto text = engine_.assets().ReadText(file); text && JsonNestingProblem(*text).empty()) {
                json j = json::parse(*text, nullptr, false);
                if (!j.is_discarded()) it->second = std::move(j);
            }
        }
        return it->second ? &*it->second : nullptr;
    }

    void Walk(const json& node, Names& out, int depth, const std::string& suffix, const json* rename = nullptr) {
        if (!node.is_object() || depth > kMaxTemplateDepth) return;
        if (auto t = node.find("template"); t != node.end() && t->is_string()) {
            const json* doc = Load("templates/" + t->get<std::string>() + ".json");
            if (!doc || !doc->is_object()) return;
            // The instance's own name, where it gives one, stands for the template's.
            const json* named = node.contains("name") ? &node["name"] : nullptr;
            Walk(*doc, out, depth + 1, suffix, named);
            return;
        }
        const json* n = rename ? rename : (node.contains("name") ? &node["name"] : nullptr);
        if (n && n->is_string()) {
            Kinds& k = out[n->get<std::string>() + suffix];
            if (auto cs = node.find("components"); cs != node.end() && cs->is_array())
                for (const json& c : *cs) {
                    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
                    const std::string type = c["type"].get<std::string>();
                    if (type.size() >= 8 && type.compare(type.size() - 8, 8, "Collider") == 0) k.collider = true;
                    if (type == "UiButton") k.button = true;
                }
        }
        if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
            for (const json& kid : *kids) Walk(kid, out, depth + 1, "");
    }
};

// Resolves one script's names; `label` names it in messages.
// A script of the autoplay's own (no file) is named by its scene, without line numbers.
void CheckScript(const std::string& label, const std::string& text, const std::string& scene, const Names& names,
                 std::vector<std::string>& lines, bool own = false) {
    ScriptPlayer player;
    player.label = label;
    std::string error;
    if (!player.LoadText(text, error)) {
        lines.push_back(error);
        return;
    }
    for (const auto& t : player.NamedTargets()) {
        const std::string at = own ? label + ": the autoplay's \"click " + diag::Shown(t.name) + "\": "
                                   : label + " line " + std::to_string(t.line) + ": ";
        auto it = names.find(t.name);
        if (it == names.end()) {
            lines.push_back(at + "no object named '" + diag::Shown(t.name) + "' in scene " + scene +
                            " or in a template it can make");
        } else if (t.button && !it->second.button) {
            lines.push_back(at + "click '" + diag::Shown(t.name) + "': no object of that name in scene " + scene +
                            " has a UiButton");
        } else if (!t.button && !it->second.collider) {
            lines.push_back(at + "'" + diag::Shown(t.name) + "': no object of that name in scene " + scene +
                            " has a collider to aim at");
        }
    }
}

}  // namespace

std::vector<std::string> CheckSceneScripts(Engine& engine) {
    std::vector<std::string> lines;
    const auto& list = engine.buildList();
    // A tree without demo scripts (a test's) is not played by the autoplay.
    bool demos = false;
    for (size_t i = 2; i < list.size() && !demos; ++i) demos = engine.assets().Exists("demo/" + list[i] + ".txt");
    if (!demos) return lines;
    SceneNames reader(engine);
    Names templates;
    reader.AddTemplates(templates);
    const char* const kColours[] = {"R", "G", "W", "WR"};
    const std::string dir = engine.assets().contentDir() + "/";  // messages name the file as the loader's do
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string scene = list[i];
        const std::string file = "scenes/" + scene + ".json";
        Names names = templates;
        if (!reader.AddScene(file, names)) continue;  // the scene check says why
        // The autoplay's own taps: the menus' buttons, and Next on every level.
        std::string autoplay;
        if (i == 0) {
            autoplay = "click PlayButton\n";
        } else if (i == 1) {
            for (const char* c : kColours) autoplay += std::string("click Ball") + c + "\n";
        } else {
            const std::string demo = "demo/" + scene + ".txt";
            if (auto text = engine.assets().ReadText(demo))
                CheckScript(dir + demo, *text, scene, names, lines);
            else
                lines.push_back(dir + demo + ": missing: the autoplay plays level " + std::to_string(i - 1) + " (" + scene +
                                ") by its demo script");
            autoplay = "click Next\n";
        }
        CheckScript(dir + file, autoplay, scene, names, lines, true);
    }
    return lines;
}

}  // namespace bw
