#include "app/live.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "platform/automation/recorder.h"
#include "platform/core/files.h"
#include "platform/engine.h"
#include "platform/render/camera.h"

#ifndef BALLWORKS_CONTENT_DIR
#define BALLWORKS_CONTENT_DIR "content"
#endif
#ifndef BALLWORKS_SOURCE_CONTENT
#define BALLWORKS_SOURCE_CONTENT ""
#endif

namespace bw {

namespace fs = std::filesystem;

namespace {
// The files the build copies as they are; the rest (pictures, sounds) it makes.
bool DataFile(const std::string& relative) {
    for (const char* folder : {"scenes/", "templates/", "animations/", "demo/"})
        if (relative.rfind(folder, 0) == 0) return true;
    return relative == "build.json";
}

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ea, eb;
    const fs::path pa = fs::weakly_canonical(a, ea), pb = fs::weakly_canonical(b, eb);
    return !ea && !eb && pa == pb;
}
}  // namespace

std::string SourceContentFor(const std::string& content) {
    const std::string source = BALLWORKS_SOURCE_CONTENT;
    if (source.empty() || !IsFolder(source) || !SameFolder(content, BALLWORKS_CONTENT_DIR)) return "";
    return source;
}

LiveContent::LiveContent(Engine& engine, std::string content, std::string source)
    : engine_(engine), content_(std::move(content)), source_(std::move(source)) {}

LiveContent::Snapshot LiveContent::Look(const std::string& folder, bool dataOnly) {
    Snapshot seen;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (!it->is_regular_file(e)) continue;
        std::string relative = fs::relative(it->path(), folder, e).generic_string();
        if (e || relative.empty() || relative[0] == '.') continue;  // the build's own stamps
        if (relative.find(".tmp/") != std::string::npos) continue;  // a build half way through
        if (dataOnly && !DataFile(relative)) continue;
        Seen s;
        s.size = it->file_size(e);
        s.mtime = static_cast<std::int64_t>(it->last_write_time(e).time_since_epoch().count());
        seen[relative] = s;
    }
    return seen;
}

void LiveContent::Mirror(const Snapshot& before, const Snapshot& now) {
    for (const auto& [file, seen] : now) {
        auto old = before.find(file);
        if (old != before.end() && old->second == seen) continue;
        std::error_code ec;
        fs::create_directories(fs::path(content_ + "/" + file).parent_path(), ec);
        fs::copy_file(source_ + "/" + file, content_ + "/" + file, fs::copy_options::overwrite_existing, ec);
        if (ec) std::fprintf(stderr, "ballworks: cannot copy %s/%s into %s: %s\n", source_.c_str(), file.c_str(),
                             content_.c_str(), ec.message().c_str());
    }
    for (const auto& [file, seen] : before)
        if (!now.count(file)) {
            std::error_code ec;
            fs::remove(content_ + "/" + file, ec);
        }
}

void LiveContent::Watch() {
    watching_ = true;
    // A watched run's dumps say what is wrong with the content saved last (empty while it is sound).
    engine_.AddDumpSection("contentProblems", [this](nlohmann::ordered_json& out) {
        out = nlohmann::ordered_json::array();
        for (const auto& p : engine_.contentProblems) out.push_back(p);
    });
    contentSeen_ = Look(content_, false);
    if (!source_.empty()) sourceSeen_ = Look(source_, true);
    lastPoll_ = std::chrono::steady_clock::now();
}

bool LiveContent::Poll() {
    if (!watching_) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPoll_ < kPoll) return false;
    lastPoll_ = now;
    if (!source_.empty()) {
        Snapshot source = Look(source_, true);
        if (source != sourceSeen_) {
            Mirror(sourceSeen_, source);
            sourceSeen_ = std::move(source);
        }
    }
    Snapshot content = Look(content_, false);
    if (content == contentSeen_) return false;
    contentSeen_ = std::move(content);
    return Reload();
}

bool LiveContent::Reload() {
    const std::vector<std::string> problems = CheckContentTree(content_);
    if (!problems.empty()) {
        for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
        std::fprintf(stderr, "ballworks: the content has problems; the last good scene plays on\n");
        engine_.contentProblems = problems;
        return false;
    }
    const int index = engine_.CurrentSceneIndex();
    // The camera stays where the level maker was looking.
    bool hadCamera = false;
    Vec3 cameraAt;
    float halfHeight = 0;
    if (Camera* cam = engine_.mainCamera()) {
        hadCamera = true;
        cameraAt = cam->gameObject().localPosition;
        halfHeight = cam->halfHeight;
    }
    engine_.ForgetContent();
    std::vector<ContentError> errors;
    if (index >= 0 && index < static_cast<int>(engine_.buildList().size())) errors = engine_.LoadSceneNow(index);
    else errors = engine_.LoadSceneNow(0);  // the build list has lost the scene playing
    if (!errors.empty()) {  // found only in the build (the check has passed): shown the same way
        engine_.contentProblems.clear();
        for (const auto& e : errors) {
            std::fprintf(stderr, "%s\n", e.Text().c_str());
            engine_.contentProblems.push_back(e.Text());
        }
        return false;
    }
    if (Camera* cam = engine_.mainCamera(); cam && hadCamera) {
        cam->gameObject().localPosition = cameraAt;
        cam->halfHeight = halfHeight;
    }
    engine_.contentProblems.clear();
    ++reloads_;
    std::fprintf(stderr, "ballworks: reloaded scene %s\n",
                 engine_.CurrentSceneIndex() >= 0 && engine_.CurrentSceneIndex() < static_cast<int>(engine_.buildList().size())
                     ? engine_.buildList()[static_cast<size_t>(engine_.CurrentSceneIndex())].c_str()
                     : "?");
    return true;
}

std::string LiveContent::ContentHash(const std::string& content) {
    std::uint64_t sum = RecordingChecksum("");
    for (const auto& [file, seen] : Look(content, true)) {
        std::string text;
        if (!ReadFile(content + "/" + file, text)) text = "(unreadable)";
        sum = RecordingChecksum(file + "\n" + std::to_string(text.size()) + "\n" + text, sum);
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(sum));
    return buf;
}

}  // namespace bw
