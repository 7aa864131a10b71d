#include "platform/core/assets.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/files.h"

namespace bw {

Assets::Assets(std::string contentDir) : dir_(std::move(contentDir)) {}

std::optional<std::string> Assets::ReadText(const std::string& relativePath) const {
    std::string text;
    if (!ReadFile(dir_ + "/" + relativePath, text)) return std::nullopt;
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
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        std::fprintf(stderr, "%s/sprites.json: not a JSON object; sprites use default sizes\n", dir_.c_str());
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
        return "";
    }
    if (path.rfind("sounds/", 0) == 0 && (EndsWith(path, ".ogg") || EndsWith(path, ".wav"))) {
        if (!meta.is_object() || !meta.contains("length") || !meta["length"].is_number() ||
            !(meta["length"].get<double>() >= 0) || meta["length"].get<double>() > 1e6)
            return "a sound needs its \"length\" in seconds";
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
        std::fprintf(stderr, "%s/later.json: composed/%s: %s\n", dir_.c_str(), c.path.c_str(), why.c_str());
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

// Width and height from a PNG's IHDR chunk, without decoding the picture.
static bool ReadPngSize(const std::string& path, int& w, int& h) {
    // A plain C file: a stream's set-up costs more than reading the 24 bytes.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[24];
    const bool read = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    if (!read) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(head, sig, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto be32 = [](const unsigned char* p) {
        return static_cast<int>((std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]));
    };
    w = be32(head + 16);
    h = be32(head + 20);
    return w > 0 && h > 0;
}

const SpriteAsset* Assets::FindSprite(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second.get();
    if (!metadataLoaded_) LoadMetadata();
    std::string path = dir_ + "/sprites/" + name + ".png";
    auto asset = std::make_unique<SpriteAsset>();
    if (const FileFacts* known = Facts("sprites/" + name + ".png")) {
        asset->width = known->width;
        asset->height = known->height;
    } else if (!Listed("sprites/" + name + ".png") || !ReadPngSize(path, asset->width, asset->height)) {
        sprites_[name] = nullptr;
        return nullptr;
    }
    asset->name = name;
    asset->path = path;
    if (auto m = spriteMeta_.find(name); m != spriteMeta_.end()) {
        asset->ppu = m->second.first;
        asset->pivot = m->second.second;
    }
    return (sprites_[name] = std::move(asset)).get();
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
        clip->length = known ? known->length : ReadClipLength(path);
        return (clips_[name] = std::move(clip)).get();
    }
    clips_[name] = nullptr;
    return nullptr;
}

namespace {
std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

float WavLength(const std::vector<unsigned char>& d) {
    std::uint32_t byteRate = 0;
    for (size_t pos = 12; pos + 8 <= d.size();) {
        std::uint32_t size = Le32(&d[pos + 4]);
        if (std::memcmp(&d[pos], "fmt ", 4) == 0 && pos + 20 <= d.size()) byteRate = Le32(&d[pos + 16]);
        if (std::memcmp(&d[pos], "data", 4) == 0 && byteRate)
            return static_cast<float>(static_cast<double>(size) / byteRate);
        pos += 8 + size + (size & 1);
    }
    return 0;
}

// The last page's granule position is the stream's length in samples.
float OggLength(const std::vector<unsigned char>& d) {
    std::uint32_t rate = 0;
    for (size_t i = 0; i + 16 <= d.size() && i < 4096; ++i)
        if (d[i] == 1 && std::memcmp(&d[i + 1], "vorbis", 6) == 0) {
            rate = Le32(&d[i + 12]);
            break;
        }
    if (!rate) return 0;
    for (size_t i = d.size() >= 14 ? d.size() - 14 : 0;; --i) {
        if (std::memcmp(&d[i], "OggS", 4) == 0) {
            std::uint64_t g = 0;
            for (int k = 7; k >= 0; --k) g = (g << 8) | d[i + 6 + static_cast<size_t>(k)];
            return static_cast<float>(static_cast<double>(g) / rate);
        }
        if (i == 0) break;
    }
    return 0;
}
}  // namespace

float ReadClipLength(const std::string& path) {
    // Read in one go (a phone's browser reads the music at start-up; byte by
    // byte that costs more than the picture of the menu).
    std::vector<unsigned char> d;
    if (!ReadFile(path, d) || d.size() < 16) return 0;
    if (std::memcmp(d.data(), "RIFF", 4) == 0) return WavLength(d);
    if (std::memcmp(d.data(), "OggS", 4) == 0) return OggLength(d);
    return 0;
}

}  // namespace bw
