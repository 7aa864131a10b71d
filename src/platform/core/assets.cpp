// The content tree's index: files read and looked up, and the pictures and
// sounds found by name with their facts (assets.h). The files still on their
// way are assets_later.cpp; the headers read without decoding, media_headers.cpp.
#include "platform/core/assets.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/core/diagnostics.h"
#include "platform/core/files.h"
#include "platform/core/json_depth.h"
#include "platform/core/limits.h"

namespace bw {

Assets::Assets(std::string contentDir) : dir_(std::move(contentDir)) {}

std::optional<std::string> Assets::ReadText(const std::string& relativePath) const {
    std::FILE* f = std::fopen((dir_ + "/" + relativePath).c_str(), "rb");
    if (!f) return std::nullopt;
    // No further than a content file may be long (an endless one, /dev/zero, stops here).
    std::string text;
    // A file whose length can be told is read in one go, into a string made
    // once at that length (not one that doubles as it grows, a large scene's
    // pages copied over and over); the loop below takes whatever follows.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long end = std::ftell(f);
        std::rewind(f);
        if (end > 0 && end <= limits::kMaxContentFileBytes) {
            text.resize(static_cast<size_t>(end));
            text.resize(std::fread(text.data(), 1, text.size(), f));
        }
    }
    char buf[1 << 16];
    bool tooLong = false;
    for (size_t n; !tooLong && (n = std::fread(buf, 1, sizeof buf, f)) > 0;) {
        tooLong = text.size() + n > static_cast<size_t>(limits::kMaxContentFileBytes);
        if (!tooLong) text.append(buf, n);
    }
    std::fclose(f);
    if (tooLong) {
        tooLarge_[relativePath] = "larger than a content file may be (" +
                                  std::to_string(limits::kMaxContentFileBytes >> 20) + " MiB)";
        return std::nullopt;
    }
    return text;
}

// Opening a file costs a phone's browser a good deal (a miss most of all), and
// the plans of the pictures ask after every name a scene holds; so each answer
// is kept. A file found stays; a miss stays one unless later.json names the
// file as on its way.
bool Assets::Exists(const std::string& relativePath) const {
    if (auto it = exists_.find(relativePath); it != exists_.end()) return it->second;
    bool here = false;
    if (Listed(relativePath) || coming_.count(relativePath)) here = CanOpen(dir_ + "/" + relativePath);
    if (here || (laterLoaded_ && !coming_.count(relativePath))) exists_.emplace(relativePath, here);
    return here;
}

// Whether the file's folder held its name when first looked at (true when the
// folder cannot be read): one listing a folder spares opening each name that
// is not there. Only files on their way come after it.
bool Assets::Listed(const std::string& relativePath) const {
    const size_t slash = relativePath.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : relativePath.substr(0, slash);
    auto it = folders_.find(folder);
    if (it == folders_.end()) {
        std::optional<std::set<std::string>> names;
        if (auto list = FolderNames(folder.empty() ? dir_ : dir_ + "/" + folder))
            names.emplace(list->begin(), list->end());
        it = folders_.emplace(folder, std::move(names)).first;
    }
    return !it->second || it->second->count(relativePath.substr(slash == std::string::npos ? 0 : slash + 1)) > 0;
}

std::shared_ptr<const void> Assets::Made(const std::string& relativePath) const {
    auto it = made_.find(relativePath);
    return it == made_.end() ? nullptr : it->second;
}

void Assets::KeepMade(const std::string& relativePath, std::shared_ptr<const void> made) {
    made_[relativePath] = std::move(made);
}

void Assets::LoadMetadata() {
    metadataLoaded_ = true;
    auto text = ReadText("sprites.json");
    if (!text) return;
    if (std::string deep = JsonNestingProblem(*text); !deep.empty()) {
        diag::Warningf("%s/sprites.json: %s; sprites use default sizes", dir_.c_str(), deep.c_str());
        return;
    }
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        diag::Warningf("%s/sprites.json: not a JSON object; sprites use default sizes", dir_.c_str());
        return;
    }
    for (auto& [name, meta] : doc.items()) {
        float ppu = 128;
        Vec2 pivot{0.5f, 0.5f};
        // A number of the table, when it is one and within [low, high].
        auto number = [](const nlohmann::json& j, double low, double high, float& out) {
            if (!j.is_number()) return;
            double d = j.get<double>();
            if (d >= low && d <= high) out = static_cast<float>(d);
        };
        if (meta.is_object()) {
            if (meta.contains("ppu")) number(meta["ppu"], 1e-3, 1e6, ppu);
            if (meta.contains("pivot") && meta["pivot"].is_array() && meta["pivot"].size() == 2) {
                number(meta["pivot"][0], -1e3, 1e3, pivot.x);
                number(meta["pivot"][1], -1e3, 1e3, pivot.y);
            }
        }
        spriteMeta_[name] = {ppu, pivot};
    }
}

const std::string* Assets::BrokenFile(const std::string& relativePath) const {
    if (auto it = broken_.find(relativePath); it != broken_.end()) return &it->second;
    auto it = tooLarge_.find(relativePath);
    return it == tooLarge_.end() ? nullptr : &it->second;
}

const SpriteAsset* Assets::FindSprite(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second.get();
    if (!metadataLoaded_) LoadMetadata();
    std::string path = dir_ + "/sprites/" + name + ".png";
    auto asset = std::make_unique<SpriteAsset>();
    if (const FileFacts* known = Facts("sprites/" + name + ".png")) {
        asset->width = known->width;
        asset->height = known->height;
    } else {
        std::string why;
        if (!Listed("sprites/" + name + ".png") || !CanOpen(path)) {
            sprites_[name] = nullptr;
            return nullptr;
        }
        if (!ReadPngHeader(path, asset->width, asset->height, why)) {
            broken_["sprites/" + name + ".png"] = "cannot decode sprites/" + name + ".png: " + why;
            sprites_[name] = nullptr;
            return nullptr;
        }
    }
    asset->name = name;
    asset->path = path;
    if (auto m = spriteMeta_.find(name); m != spriteMeta_.end()) {
        asset->ppu = m->second.first;
        asset->pivot = m->second.second;
    }
    return (sprites_[name] = std::move(asset)).get();
}

void Assets::Renew(const std::vector<std::string>& files) {
    spriteMeta_.clear();
    LoadMetadata();
    const std::string folder = dir_ + "/.renewed";
    mkdir(folder.c_str(), 0755);
    for (const std::string& file : files) {
        broken_.erase(file);
        const bool picture = file.rfind("sprites/", 0) == 0 && Extension(file) == ".png";
        const bool sound = file.rfind("sounds/", 0) == 0 && (Extension(file) == ".ogg" || Extension(file) == ".wav");
        if (!picture && !sound) continue;
        const std::string name = file.substr(file.find('/') + 1, file.size() - file.find('/') - 5);
        std::string text, why;
        const std::string copy = folder + "/" + std::to_string(++renewals_) + "-" + name + std::string(Extension(file));
        if (!ReadFile(dir_ + "/" + file, text) || !WriteFile(copy, text, &why)) {
            diag::Warningf("ballworks: cannot take in the new %s%s%s", file.c_str(), why.empty() ? "" : ": ", why.c_str());
            continue;
        }
        if (picture) {
            auto it = sprites_.find(name);
            if (it == sprites_.end()) continue;
            if (!it->second) {  // missing before: looked for afresh
                sprites_.erase(it);
                continue;
            }
            int w = 0, h = 0;
            if (!ReadPngHeader(copy, w, h, why)) {
                broken_[file] = "cannot decode " + file + ": " + why;
                continue;
            }
            it->second->width = w;
            it->second->height = h;
            it->second->path = copy;
        } else {
            auto it = clips_.find(name);
            if (it == clips_.end()) continue;
            if (!it->second) {
                clips_.erase(it);
                continue;
            }
            float length = 0;
            if (!ReadClipLength(copy, length, why)) {
                broken_[file] = "cannot decode " + file + ": " + why;
                continue;
            }
            it->second->length = length;
            it->second->path = copy;
        }
    }
    for (auto& [name, asset] : sprites_)
        if (auto m = spriteMeta_.find(name); asset && m != spriteMeta_.end()) {
            asset->ppu = m->second.first;
            asset->pivot = m->second.second;
        }
}

const ClipAsset* Assets::FindClip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    for (const char* ext : {".ogg", ".wav"}) {
        std::string path = dir_ + "/sounds/" + name + ext;
        const FileFacts* known = Facts("sounds/" + name + ext);
        if (!known && (!Listed(std::string("sounds/") + name + ext) || !CanOpen(path))) continue;
        auto clip = std::make_unique<ClipAsset>();
        clip->name = name;
        clip->path = path;
        std::string why;
        if (known) {
            clip->length = known->length;
        } else if (!ReadClipLength(path, clip->length, why)) {
            // Refused: a scene that needs it is refused with this, never left waiting on it.
            broken_["sounds/" + name + ext] = "cannot decode sounds/" + name + ext + ": " + why;
            break;
        }
        return (clips_[name] = std::move(clip)).get();
    }
    clips_[name] = nullptr;
    return nullptr;
}

}  // namespace bw
