// later.json: the files of a browser's content still on their way, the
// scenes that need none of them and the files the others may need, and the
// pictures of a colour family put together here once they arrive (assets.h).
#include "platform/core/assets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/diagnostics.h"
#include "platform/core/json_depth.h"
#include "platform/core/limits.h"

namespace bw {

namespace {
bool EndsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() > n && s.compare(s.size() - n, n, tail) == 0;
}

// A picture's size or a sound's length as later.json gives it; an empty
// message when it is sound.
std::string ReadFacts(const std::string& path, const nlohmann::json& meta, int& width, int& height, float& length) {
    auto whole = [&meta](const char* key, int& out) {
        if (!meta.is_object() || !meta.contains(key) || !meta[key].is_number_integer()) return false;
        long long v = meta[key].get<long long>();
        if (v <= 0 || v > 1000000) return false;
        out = static_cast<int>(v);
        return true;
    };
    if (path.rfind("sprites/", 0) == 0 && EndsWith(path, ".png")) {
        if (!whole("width", width) || !whole("height", height)) return "a picture needs its \"width\" and \"height\" in pixels";
        // The limits a picture's own header is held to.
        if (width > limits::kMaxPictureSide || height > limits::kMaxPictureSide ||
            static_cast<long>(width) * height > limits::kMaxPicturePixels)
            return "a picture is at most " + std::to_string(limits::kMaxPictureSide) + " pixels on a side and " +
                   std::to_string(limits::kMaxPicturePixels) + " in all";
        return "";
    }
    if (path.rfind("sounds/", 0) == 0 && (EndsWith(path, ".ogg") || EndsWith(path, ".wav"))) {
        if (!meta.is_object() || !meta.contains("length") || !meta["length"].is_number() ||
            !(meta["length"].get<double>() >= 0) || meta["length"].get<double>() > limits::kMaxClipSeconds)
            return "a sound needs its \"length\" in seconds, 0 to " +
                   std::to_string(static_cast<int>(limits::kMaxClipSeconds));
        length = static_cast<float>(meta["length"].get<double>());
        return "";
    }
    return "not a picture (sprites/NAME.png) or a sound (sounds/NAME.ogg or .wav)";
}
}  // namespace

void Assets::LoadLater() {
    laterLoaded_ = true;
    auto text = ReadText("later.json");
    if (!text) return;
    const std::string file = dir_ + "/later.json";
    auto fail = [&](const std::string& object, const std::string& message) {
        laterErrors_.push_back({file, object, message});
    };
    if (std::string deep = JsonNestingProblem(*text); !deep.empty()) return fail("", deep);
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) return fail("", "not a JSON object");
    if (doc.contains("ready")) {
        if (!doc["ready"].is_array()) return fail("ready", "not a list of scene names");
        for (auto& scene : doc["ready"]) {
            if (!scene.is_string()) return fail("ready", "not a list of scene names");
            readyScenes_.push_back(scene.get<std::string>());
        }
    }
    // "needs": for a scene, the files on their way it may need; it goes once
    // they are here, whatever else is still to come (the rest arrives in
    // parts, in the order play needs them).
    if (doc.contains("needs")) {
        if (!doc["needs"].is_object()) return fail("needs", "not an object of file lists by scene name");
        for (auto& item : doc["needs"].items()) {
            std::vector<std::string> files;
            bool listed = item.value().is_array();
            for (auto& f : listed ? item.value() : nlohmann::json::array()) {
                if (!f.is_string()) listed = false;
                else files.push_back(f.get<std::string>());
            }
            if (!listed) {
                fail("needs/" + item.key(), "not a list of file paths");
                continue;
            }
            needs_[item.key()] = std::move(files);
        }
    }
    // "files": those on their way; "here": the first part's own, whose headers
    // need not be read again on the phone.
    for (const char* section : {"files", "here"}) {
        if (!doc.contains(section)) continue;
        if (!doc[section].is_object()) {
            fail(section, "not an object of files by path");
            continue;
        }
        const bool coming = std::strcmp(section, "files") == 0;
        for (auto& item : doc[section].items()) {
            FileFacts f;
            std::string problem = ReadFacts(item.key(), item.value(), f.width, f.height, f.length);
            if (!problem.empty()) {
                fail(std::string(section) + "/" + item.key(), problem);
                continue;
            }
            facts_[item.key()] = f;
            if (coming) {
                laterOrder_.push_back(item.key());
                coming_.insert(item.key());
            }
        }
    }
    // A scene's need that is not on its way is no need (it is here).
    for (auto& [scene, files] : needs_)
        for (const std::string& f : files)
            if (!coming_.count(f)) fail("needs/" + scene, f + " is not on its way (under \"files\")");
    // "composed": pictures on their way as their palettes, each with the two
    // files it is put together from.
    if (!doc.contains("composed")) return;
    if (!doc["composed"].is_object()) return fail("composed", "not an object of pictures by path");
    for (auto& item : doc["composed"].items()) {
        const nlohmann::json& v = item.value();
        auto path = [&v](const char* key) {
            if (!v.is_object() || !v.contains(key) || !v[key].is_string()) return std::string();
            std::string p = v[key].get<std::string>();
            return p.empty() || p[0] == '/' || p.find("..") != std::string::npos ? std::string() : p;
        };
        Composed c{item.key(), path("from"), path("palette")};
        if (!coming_.count(c.path) || !EndsWith(c.path, ".png"))
            fail("composed/" + c.path, "a picture put together here must be on its way (under \"files\")");
        else if (c.from.empty() || c.palette.empty())
            fail("composed/" + c.path,
                 "needs \"from\" (its family's picture) and \"palette\" (its own), paths inside the content");
        else
            composing_.push_back(std::move(c));
    }
}

static bool CanRead(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

void Assets::ComposeArrived() {
    if (composing_.empty()) return;
    std::vector<Composed> waiting;
    for (Composed& c : composing_) {
        if (!CanRead(dir_ + "/" + c.from) || !CanRead(dir_ + "/" + c.palette)) {
            waiting.push_back(std::move(c));
            continue;
        }
        std::string why;
        if (ComposePngFile(dir_ + "/" + c.from, dir_ + "/" + c.palette, dir_ + "/" + c.path, why)) continue;
        // Broken in the download: the game goes on without the picture rather
        // than waiting for it for ever.
        diag::Errorf("%s/later.json: composed/%s: %s", dir_.c_str(), c.path.c_str(), why.c_str());
        coming_.erase(c.path);
        laterOrder_.erase(std::remove(laterOrder_.begin() + static_cast<std::ptrdiff_t>(laterArrived_), laterOrder_.end(), c.path),
                          laterOrder_.end());
    }
    composing_ = std::move(waiting);
}

const Assets::FileFacts* Assets::Facts(const std::string& relativePath) {
    if (!laterLoaded_) LoadLater();
    auto it = facts_.find(relativePath);
    return it == facts_.end() ? nullptr : &it->second;
}

size_t Assets::FilesOnTheirWay() {
    if (!laterLoaded_) LoadLater();
    ComposeArrived();
    while (laterArrived_ < laterOrder_.size() && Exists(laterOrder_[laterArrived_])) ++laterArrived_;
    return laterOrder_.size() - laterArrived_;
}

bool Assets::SceneArrived(const std::string& name) {
    if (!laterLoaded_) LoadLater();
    if (laterOrder_.empty()) return true;
    if (std::find(readyScenes_.begin(), readyScenes_.end(), name) != readyScenes_.end()) return true;
    auto need = needs_.find(name);
    if (need == needs_.end()) return FilesOnTheirWay() == 0;
    ComposeArrived();
    return std::all_of(need->second.begin(), need->second.end(),
                       [this](const std::string& f) { return !coming_.count(f) || Exists(f); });
}

const std::vector<ContentError>& Assets::laterErrors() {
    if (!laterLoaded_) LoadLater();
    return laterErrors_;
}

}  // namespace bw
