/*
 * Finds picture paths by walking content files as raw JSON: each string met is tried as a
 * template, an animation and a sprite name, and files found that way are walked in turn.
 * PicturePlan keeps the results per scene, for the templates and for the names built in code, so
 * Wanted mostly merges kept lists in order of need. ReadAhead fills the scene lists one scene per
 * call, spreading the file reading out. BleedEdges stands apart and works in place on decoded
 * pixels.
 */
#include "platform/render/picture_plan.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/core/json_depth.h"
#include "platform/engine.h"

namespace bw {

// With 5 scenes, current 2 gives 3, 1, 0; current 4 wraps round and gives 0, 1; current 0 gives
// just 1. A single scene has no follower, so the list is empty.
std::vector<int> FollowingScenes(int current, int sceneCount) {
    std::vector<int> out;
    if (sceneCount <= 0) return out;
    auto add = [&](int s) {
        if (s >= 0 && s < sceneCount && s != current && std::find(out.begin(), out.end(), s) == out.end())
            out.push_back(s);
    };
    add(current + 1 < sceneCount ? current + 1 : 0);
    add(1);
    add(0);
    return out;
}

namespace {

// Every string in a document, keys included: names of pictures, templates and
// animations hide in behaviour fields as much as in sprite fields.
void Strings(const nlohmann::json& v, std::vector<std::string>& out) {
    if (v.is_string()) {
        out.push_back(v.get<std::string>());
    } else if (v.is_array()) {
        for (auto& e : v) Strings(e, out);
    } else if (v.is_object()) {
        for (auto& [k, e] : v.items()) {
            out.push_back(k);
            Strings(e, out);
        }
    }
}

// The name gets pasted into a file path, so separators and a leading dot are refused; the length
// limit passes over long texts.
bool PlainName(const std::string& s) {
    return !s.empty() && s.size() < 100 && s[0] != '.' && s.find('/') == std::string::npos &&
           s.find('\\') == std::string::npos;
}

// The pictures content files reach, through the templates and animations they name.
void Reach(Assets& assets, std::vector<std::string> todo, std::vector<std::string>& paths) {
    std::set<std::string> seenFiles, seenNames;
    std::vector<std::string> names;
    while (!todo.empty()) {
        std::string file = std::move(todo.back());
        todo.pop_back();
        // A file reached twice is read once, which also ends the walk when templates name each
        // other in a circle.
        if (!seenFiles.insert(file).second) continue;
        auto text = assets.ReadText(file);
        // The nesting is checked before parsing, as Strings recurses as deep as the document goes.
        if (!text || !JsonNestingProblem(*text).empty()) continue;  // the content check has reported it already
        auto doc = nlohmann::json::parse(*text, nullptr, false);
        if (doc.is_discarded()) continue;
        names.clear();
        Strings(doc, names);
        for (const std::string& s : names) {
            // Shared by all files of this walk, so a name is looked up once however many files
            // repeat it.
            if (!PlainName(s) || !seenNames.insert(s).second) continue;
            for (const char* kind : {"templates/", "animations/"})
                if (std::string f = kind + s + ".json"; assets.Exists(f)) todo.push_back(f);
            if (const SpriteAsset* a = assets.FindSprite(s))
                if (std::find(paths.begin(), paths.end(), a->path) == paths.end()) paths.push_back(a->path);
        }
    }
}

}  // namespace

// The returned reference outlives later calls for other scenes, since a std::map does not move its
// entries when it grows.
const std::vector<std::string>& PicturePlan::ScenePictures(Engine& engine, int index) {
    static const std::vector<std::string> none;
    const auto& list = engine.buildList();
    if (index < 0 || index >= static_cast<int>(list.size())) return none;
    if (auto it = scenes_.find(index); it != scenes_.end()) return it->second;
    // Indexing makes the entry even if the scene file cannot be read, so an empty result counts as
    // read and is not tried again.
    Reach(engine.assets(), {"scenes/" + list[static_cast<size_t>(index)] + ".json"}, scenes_[index]);
    return scenes_[index];
}

// Looks two steps ahead. With 5 scenes and current 2, the followers are 3, 1, 0, and those of 3
// are 4, 1, 0, so scene 4 is read first if it is not kept yet. Each true return adds one entry, so
// repeated calls come to an end.
bool PicturePlan::ReadAhead(Engine& engine, int current) {
    const int count = static_cast<int>(engine.buildList().size());
    for (int next : FollowingScenes(current, count))
        for (int after : FollowingScenes(next, count))
            if (!scenes_.count(after)) {
                ScenePictures(engine, after);
                return true;
            }
    return false;
}

const std::vector<std::string>& PicturePlan::TemplatePictures(Engine& engine) {
    if (templatesFound_) return templates_;
    // Set before the reading, so a missing folder leaves an empty list that is kept too.
    templatesFound_ = true;
    std::vector<std::string> files;
    for (const std::string& name :
         FolderNames(engine.assets().contentDir() + "/templates").value_or(std::vector<std::string>{}))
        if (Extension(name) == ".json") files.push_back("templates/" + name);
    std::sort(files.begin(), files.end());
    std::reverse(files.begin(), files.end());  // taken from the back: in name order
    Reach(engine.assets(), files, templates_);
    return templates_;
}

std::vector<std::string> PicturePlan::Wanted(Engine& engine, int current) {
    std::vector<std::string> out;
    auto add = [&](const std::vector<std::string>& paths) {
        // A path wanted twice keeps its earliest place, which is why the order of the calls below
        // sets the priority.
        for (const std::string& p : paths)
            if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    };
    add(ScenePictures(engine, current));
    for (int s : FollowingScenes(current, static_cast<int>(engine.buildList().size())))
        add(ScenePictures(engine, s));
    add(TemplatePictures(engine));
    if (!codeFound_) {
        // Pictures the game's code names rather than its content: the house ads
        // served in turn (ad_banner_1, ad_full_1, ...) with their close button,
        // and the level badges.
        codeFound_ = true;
        Assets& assets = engine.assets();
        for (const char* base : {"ad_banner_", "ad_full_", "level_badge_"})
            for (int i = 1; i < 100; ++i) {
                const SpriteAsset* a = assets.FindSprite(base + std::to_string(i));
                // The first gap ends a series: without ad_full_3, ad_full_4 is not looked for.
                if (!a) break;
                code_.push_back(a->path);
            }
        if (const SpriteAsset* a = assets.FindSprite("btn_close")) code_.push_back(a->path);
    }
    add(code_);
    return out;
}

bool PictureArrived(const std::string& path) {
    // Only opening is tried, so an empty file counts as arrived.
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

void BleedEdges(std::uint8_t* pixels, int width, int height, int pitch) {
    if (width <= 0 || height <= 0) return;
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    // What each pixel is: visible, hidden, or filled by the first or second ring.
    enum : std::uint8_t { kHidden = 0, kVisible = 1, kRing1 = 2, kRing2 = 3 };
    std::vector<std::uint8_t> kind(w * h);
    // Per row: does it hold a pixel of the kind the coming ring grows from? Rows
    // far from any edge (wholly clear or wholly solid) are passed over at once.
    std::vector<std::uint8_t> rowHas(h), rowHidden(h);
    bool anyHidden = false;
    for (size_t y = 0; y < h; ++y) {
        const std::uint8_t* row = pixels + y * static_cast<size_t>(pitch);
        for (size_t x = 0; x < w; ++x) {
            bool visible = row[x * 4 + 3] != 0;
            kind[y * w + x] = visible ? kVisible : kHidden;
            rowHas[y] |= visible;
            rowHidden[y] |= !visible;
        }
        anyHidden = anyHidden || rowHidden[y];
    }
    // With no clear pixel there is nothing to fill.
    if (!anyHidden) return;

    // The first pass fills clear pixels touching visible ones, the second those touching the first
    // ring. In a one-row picture with alphas 255, 0, 0, 0, the second pixel takes the first one's
    // colour, the third takes the second's, and the fourth stays as it was.
    for (std::uint8_t from : {kVisible, kRing1}) {
        const std::uint8_t to = from == kVisible ? kRing1 : kRing2;
        std::vector<std::uint8_t> grown(h);
        for (size_t y = 0; y < h; ++y) {
            if (!rowHidden[y]) continue;
            // The 3x3 neighbourhood is clipped at the picture's borders.
            const size_t y0 = y ? y - 1 : 0, y1 = std::min(h - 1, y + 1);
            bool near = false;
            for (size_t ny = y0; ny <= y1; ++ny) near = near || rowHas[ny];
            if (!near) continue;
            std::uint8_t* row = pixels + y * static_cast<size_t>(pitch);
            for (size_t x = 0; x < w; ++x) {
                if (kind[y * w + x] != kHidden) continue;
                const size_t x0 = x ? x - 1 : 0, x1 = std::min(w - 1, x + 1);
                int sum[3] = {0, 0, 0}, n = 0;
                for (size_t ny = y0; ny <= y1; ++ny)
                    for (size_t nx = x0; nx <= x1; ++nx) {
                        if (kind[ny * w + nx] != from) continue;
                        const std::uint8_t* q = pixels + ny * static_cast<size_t>(pitch) + nx * 4;
                        sum[0] += q[0], sum[1] += q[1], sum[2] += q[2];
                        ++n;
                    }
                if (!n) continue;
                // Whole-number division rounds down: reds of 10 and 11 give 10.
                for (int c = 0; c < 3; ++c) row[x * 4 + static_cast<size_t>(c)] = static_cast<std::uint8_t>(sum[c] / n);
                // Marked with a kind this ring never reads, so a pixel filled now feeds only the next ring.
                kind[y * w + x] = to;
                grown[y] = 1;
            }
        }
        // The next pass grows from the ring just filled, so its rows replace the visible ones as
        // the rows to look near.
        rowHas.swap(grown);
    }
}

}  // namespace bw
