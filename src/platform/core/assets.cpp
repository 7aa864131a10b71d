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

namespace {
// A picture or sound whole, no further than limits::kMaxMediaFileBytes; false with why.
bool ReadMedia(const std::string& path, std::vector<unsigned char>& d, std::string& why) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        why = "cannot be read";
        return false;
    }
    unsigned char buf[1 << 16];
    bool tooLong = false;
    for (size_t n; !tooLong && (n = std::fread(buf, 1, sizeof buf, f)) > 0;) {
        tooLong = d.size() + n > static_cast<size_t>(limits::kMaxMediaFileBytes);
        if (!tooLong) d.insert(d.end(), buf, buf + n);
    }
    std::fclose(f);
    if (tooLong) why = "larger than a picture or sound may be (" + std::to_string(limits::kMaxMediaFileBytes >> 20) + " MiB)";
    return !tooLong;
}

std::uint32_t Be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// The checksum of PNG chunks (zlib's CRC-32).
std::uint32_t Crc32(const unsigned char* p, size_t n) {
    static std::uint32_t table[256];
    static const bool made = [] {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        return true;
    }();
    (void)made;
    std::uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}
}  // namespace

bool ReadPngHeader(const std::string& path, int& w, int& h, std::string& why) {
    std::vector<unsigned char> d;
    if (!ReadMedia(path, d, why)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (d.size() < 8 || std::memcmp(d.data(), sig, 8) != 0) {
        why = d.empty() ? "the file is empty" : "not a PNG file (its first bytes are not a PNG's)";
        return false;
    }
    if (d.size() < 33) {
        why = "the file ends inside its header";
        return false;
    }
    const unsigned char* head = d.data();
    if (Be32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        why = "its header (IHDR) is not where a PNG has it";
        return false;
    }
    if (Crc32(head + 12, 17) != Be32(head + 29)) {
        why = "its header (IHDR) fails its checksum";
        return false;
    }
    const std::uint32_t width = Be32(head + 16), height = Be32(head + 20);
    const int depth = head[24], colour = head[25];
    const bool known = (colour == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
                       (colour == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
                       ((colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16));
    if (!known || head[26] != 0 || head[27] != 0 || head[28] > 1) {
        why = "its header gives a bit depth, colour type or method that PNG does not have";
        return false;
    }
    if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(limits::kMaxPictureSide) ||
        height > static_cast<std::uint32_t>(limits::kMaxPictureSide) ||
        static_cast<std::uint64_t>(width) * height > static_cast<std::uint64_t>(limits::kMaxPicturePixels)) {
        why = "it is " + std::to_string(width) + " x " + std::to_string(height) + " pixels; a picture is 1 to " +
              std::to_string(limits::kMaxPictureSide) + " on a side and at most " +
              std::to_string(limits::kMaxPicturePixels) + " pixels in all";
        return false;
    }
    // Every chunk whole and sound up to the end (a decoder handed one cut
    // short can read on for ever), with picture data before the end.
    bool data = false;
    for (size_t at = 33;;) {
        if (d.size() - at < 12) {
            why = "the file ends inside a chunk (at byte " + std::to_string(at) + ") before its end (IEND)";
            return false;
        }
        const std::uint64_t length = Be32(&d[at]);
        char name[5] = {0, 0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            const unsigned char ch = d[at + 4 + static_cast<size_t>(k)];
            name[k] = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch) : '?';
        }
        if (length > d.size() - at - 12) {
            why = std::string("the file ends inside its ") + name + " chunk (at byte " + std::to_string(at) + ")";
            return false;
        }
        if (Crc32(&d[at + 4], 4 + length) != Be32(&d[at + 8 + length])) {
            why = std::string("its ") + name + " chunk (at byte " + std::to_string(at) + ") fails its checksum";
            return false;
        }
        if (std::memcmp(name, "IDAT", 4) == 0) data = true;
        if (std::memcmp(name, "IEND", 4) == 0) break;
        at += 12 + length;
    }
    if (!data) {
        why = "no picture data (IDAT) in it";
        return false;
    }
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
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

namespace {
std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// The length of a WAV's data; false with why when it has none to play.
bool WavLength(const std::vector<unsigned char>& d, float& seconds, std::string& why) {
    std::uint32_t byteRate = 0;
    for (size_t pos = 12; pos + 8 <= d.size();) {
        std::uint64_t size = Le32(&d[pos + 4]);
        if (std::memcmp(&d[pos], "fmt ", 4) == 0 && pos + 20 <= d.size()) byteRate = Le32(&d[pos + 16]);
        if (std::memcmp(&d[pos], "data", 4) == 0) {
            if (!byteRate) {
                why = "its data comes before a format (fmt) chunk that gives its rate";
                return false;
            }
            // Cut short, a WAV plays what it holds.
            size = std::min<std::uint64_t>(size, d.size() - pos - 8);
            seconds = static_cast<float>(static_cast<double>(size) / byteRate);
            return true;
        }
        pos += 8 + size + (size & 1);
    }
    why = "no sound data (a data chunk) in it";
    return false;
}

// Ogg's page checksum: CRC-32 with the polynomial 0x04C11DB7, not reflected.
std::uint32_t OggCrc(const unsigned char* p, size_t n, std::uint32_t c = 0) {
    static std::uint32_t table[256];
    static const bool made = [] {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t v = i << 24;
            for (int k = 0; k < 8; ++k) v = v & 0x80000000u ? (v << 1) ^ 0x04C11DB7u : v << 1;
            table[i] = v;
        }
        return true;
    }();
    (void)made;
    for (size_t i = 0; i < n; ++i) c = (c << 8) ^ table[((c >> 24) ^ p[i]) & 0xFF];
    return c;
}

// Walks every page of an Ogg Vorbis file. Its length is the last granule
// position (samples) over the rate; each audio packet makes at most half the
// long block's samples, so a length beyond what its packets hold is a broken
// file, not a long sound.
bool OggLength(const std::vector<unsigned char>& d, float& seconds, std::string& why) {
    std::uint32_t rate = 0;
    int longBlock = 0;
    std::uint64_t packets = 0, last = 0;
    bool ended = false, any = false, lastUnset = false;
    std::vector<unsigned char> first;  // the first packet: Vorbis's identification header
    size_t pages = 0;
    for (size_t at = 0; at < d.size(); ++pages) {
        const std::string page = "page " + std::to_string(pages + 1);
        if (d.size() - at < 27 || std::memcmp(&d[at], "OggS", 4) != 0) {
            why = d.size() - at < 27 && std::memcmp(&d[at], "OggS", std::min<size_t>(4, d.size() - at)) == 0
                      ? "the file ends inside the header of " + page
                      : page + " does not start where the one before it ends";
            return false;
        }
        if (d[at + 4] != 0) {
            why = page + " has a version Ogg does not have";
            return false;
        }
        const size_t segments = d[at + 26];
        if (d.size() - at < 27 + segments) {
            why = "the file ends inside the header of " + page;
            return false;
        }
        size_t body = 0;
        for (size_t k = 0; k < segments; ++k) body += d[at + 27 + k];
        const size_t size = 27 + segments + body;
        if (d.size() - at < size) {
            why = "the file ends inside " + page;
            return false;
        }
        // Summed with its own checksum field as zeros.
        static const unsigned char zeros[4] = {0, 0, 0, 0};
        std::uint32_t crc = OggCrc(&d[at], 22);
        crc = OggCrc(zeros, 4, crc);
        crc = OggCrc(&d[at + 26], size - 26, crc);
        if (crc != Le32(&d[at + 22])) {
            why = page + " fails its checksum";
            return false;
        }
        if (pages == 0) first.assign(d.begin() + static_cast<long>(at + 27 + segments),
                                     d.begin() + static_cast<long>(at + size));
        for (size_t k = 0; k < segments; ++k)
            if (d[at + 27 + k] < 255) ++packets;
        std::uint64_t g = 0;
        for (int k = 7; k >= 0; --k) g = (g << 8) | d[at + 6 + static_cast<size_t>(k)];
        // All ones: no packet ends on this page.
        if (g != ~std::uint64_t(0)) {
            last = g;
            any = true;
        }
        ended = (d[at + 5] & 4) != 0;
        lastUnset = g == ~std::uint64_t(0);
        at += size;
    }
    if (first.size() < 30 || first[0] != 1 || std::memcmp(&first[1], "vorbis", 6) != 0) {
        why = "not Ogg Vorbis (its first packet is no Vorbis identification header)";
        return false;
    }
    rate = Le32(&first[12]);
    longBlock = first[28] >> 4;
    if (rate == 0 || longBlock < 6 || longBlock > 13) {
        why = "its Vorbis header gives no sample rate or block size Vorbis has";
        return false;
    }
    if (!ended || !any) {
        why = "it stops before its last page";
        return false;
    }
    if (lastUnset) {
        why = "its last page gives no length (no packet ends on it)";
        return false;
    }
    // Three header packets, then audio.
    const std::uint64_t most = (packets > 3 ? packets - 3 : 0) * (std::uint64_t(1) << longBlock) / 2;
    if (last > most) {
        char said[32];
        std::snprintf(said, sizeof said, "%.6g", static_cast<double>(last) / rate);
        why = "its last page says " + std::string(said) + " s, more than its " + std::to_string(packets) +
              " packets can hold";
        return false;
    }
    seconds = static_cast<float>(static_cast<double>(last) / rate);
    return true;
}
}  // namespace

bool ReadClipLength(const std::string& path, float& seconds, std::string& why) {
    // Read in one go (a phone's browser reads the music at start-up; byte by
    // byte that costs more than the picture of the menu).
    std::vector<unsigned char> d;
    if (!ReadMedia(path, d, why)) return false;
    bool ok = false;
    if (d.empty()) why = "the file is empty";
    else if (d.size() >= 12 && std::memcmp(d.data(), "RIFF", 4) == 0 && std::memcmp(d.data() + 8, "WAVE", 4) == 0)
        ok = WavLength(d, seconds, why);
    else if (d.size() >= 4 && std::memcmp(d.data(), "OggS", 4) == 0)
        ok = OggLength(d, seconds, why);
    else
        why = "not an Ogg Vorbis or WAV file";
    if (ok && !(seconds <= limits::kMaxClipSeconds)) {
        char said[32];
        std::snprintf(said, sizeof said, "%.6g", static_cast<double>(seconds));
        why = "it lasts " + std::string(said) + " s; a sound lasts at most " +
              std::to_string(static_cast<int>(limits::kMaxClipSeconds)) + " s";
        ok = false;
    }
    return ok;
}

float ReadClipLength(const std::string& path) {
    float seconds = 0;
    std::string why;
    return ReadClipLength(path, seconds, why) ? seconds : 0;
}

}  // namespace bw
