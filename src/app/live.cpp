/*
 * Rebuilds the playing scene when its files change on disk. Watch stores snapshots of sizes and
 * modification times, and Poll compares fresh ones with them in a fixed order: source data files
 * are mirrored into the content folder, a build step is started or checked on without blocking,
 * and last the content folder itself is compared, which leads to Reload. The snapshots of the made
 * sources and of the content are replaced before the work they trigger, so a failure is not
 * repeated until another save. Problems go to the engine's contentProblems as well as to the
 * diagnostics. The hash functions tie a recording to the content data it names.
 */
#include "app/live.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>

#include <sys/stat.h>
#if !defined(__EMSCRIPTEN__)  // a browser has no processes: its content is built beforehand
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "platform/automation/recorder.h"
#include "platform/core/assets.h"
#include "platform/core/diagnostics.h"
#include "platform/core/files.h"
#include "platform/engine.h"
#include "platform/render/camera.h"

#ifndef BALLWORKS_CONTENT_DIR
#define BALLWORKS_CONTENT_DIR "content"
#endif
#if !defined(__EMSCRIPTEN__)
extern char** environ;
#endif

#ifndef BALLWORKS_SOURCE_CONTENT
#define BALLWORKS_SOURCE_CONTENT ""
#endif

namespace bw {

namespace {
// The files the build copies as they are; the rest (pictures, sounds) it makes.
bool DataFile(const std::string& relative) {
    // rfind with position 0 can match at the start alone, so this is a prefix test:
    // "scenes/a.json" passes, "old/scenes/a.json" does not.
    for (const char* folder : {"scenes/", "templates/", "animations/", "demo/"})
        if (relative.rfind(folder, 0) == 0) return true;
    return relative == "build.json";
}

// Compares the resolved paths, so a relative spelling or a symbolic link still counts as the same
// folder. A path that cannot be resolved makes the answer false.
bool SameFolder(const std::string& a, const std::string& b) {
    char ra[PATH_MAX], rb[PATH_MAX];
    return realpath(a.c_str(), ra) && realpath(b.c_str(), rb) && std::string(ra) == rb;
}

// Makes the folders of `relative` (a file's path) under `root`.
void MakeFolders(const std::string& root, const std::string& relative) {
    // For "scenes/a/b.json" this makes root/scenes and then root/scenes/a, parents first, and
    // leaves the file name alone. A folder that is there already makes mkdir fail, which is
    // harmless, so the result is not looked at.
    for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1))
        mkdir((root + "/" + relative.substr(0, slash)).c_str(), 0755);
}
}  // namespace

std::string SourceContentFor(const std::string& content) {
    const std::string source = BALLWORKS_SOURCE_CONTENT;
    // Saved source files may be copied into the content folder only if that folder is the output
    // of this build. For any other folder the empty answer leaves the source unwatched.
    if (source.empty() || !IsFolder(source) || !SameFolder(content, BALLWORKS_CONTENT_DIR)) return "";
    return source;
}

// What the content build makes pictures and sounds from, by step, from the
// tree's root: a saved file under one runs that step again.
struct MadeFrom {
    const char* step;
    const char* path;
};
// A path may be a folder or a single file; LookMadeFrom takes both. The step is the prefix of the
// snapshot keys and also the last argument given to the build script, so its spelling has to suit
// both.
constexpr MadeFrom kMadeFrom[] = {
    {"art", "tools/art"},          {"art", "tools/art_kit"},   {"art", "tools/make_art.py"},
    {"art", "tools/png_family.py"}, {"art", "content/art"},     {"sounds", "tools/sounds"},
    {"sounds", "tools/make_sounds.sh"},
};

LiveContent::LiveContent(Engine& engine, std::string content, std::string source)
    : engine_(engine), content_(std::move(content)), source_(std::move(source)) {
    if (source_.empty()) return;
    std::string root = source_;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    const size_t slash = root.rfind('/');
    // The tree's root is the parent of the source folder: "/work/tree/content" gives "/work/tree",
    // and a bare "content" gives ".". Trailing slashes had to go first, or the last slash would
    // cut off nothing but an empty name.
    root = slash == std::string::npos ? "." : root.substr(0, slash);
    std::string script;
    // The text read is not used; reading it shows that the script is there. Without it root_ stays
    // empty, and Watch and Poll leave the picture and sound sources alone.
    if (ReadFile(root + "/tools/build_content.sh", script)) root_ = root;
}

LiveContent::~LiveContent() {
#if !defined(__EMSCRIPTEN__)
    // The wait after the signal reaps the child, so it neither lingers as a zombie nor writes into
    // the content folder after this object is gone.
    if (child_ > 0) {  // a step still running is not left behind
        kill(static_cast<pid_t>(child_), SIGTERM);
        waitpid(static_cast<pid_t>(child_), nullptr, 0);
    }
#endif
    // The copies the new pictures and sounds were served from (Assets::Renew) go with the run.
    if (renewed_) {
        const std::string folder = content_ + "/.renewed";
        // rmdir removes only an empty folder, so the files in it go first.
        if (auto names = FolderNames(folder))
            for (const std::string& name : *names) std::remove((folder + "/" + name).c_str());
        rmdir(folder.c_str());
    }
}

LiveContent::Snapshot LiveContent::LookMadeFrom() const {
    Snapshot seen;
    for (const MadeFrom& m : kMadeFrom) {
        const std::string at = root_ + "/" + m.path;
        struct stat st;
        // A path that is absent adds no keys, so a source deleted since the last look shows up in
        // Poll as keys that have gone.
        if (stat(at.c_str(), &st) != 0) continue;
        Snapshot files;
        if (S_ISDIR(st.st_mode)) {
            files = Look(at, false);
        } else {
            Seen s;
            s.size = static_cast<std::uintmax_t>(st.st_size);
            s.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            // A single file goes under the empty name, so its key becomes "art:tools/make_art.py"
            // with no slash added, while a file in a folder gets "art:tools/art/NAME".
            files[""] = s;
        }
        for (const auto& [file, s] : files)
            seen[std::string(m.step) + ":" + m.path + (file.empty() ? "" : "/" + file)] = s;
    }
    return seen;
}

void LiveContent::StartBuild(const std::string& step, const std::string& file) {
    childFile_ = file;
    const std::string script = root_ + "/tools/build_content.sh", log = BuildLog();
    std::vector<std::string> args{"bash", script, root_, content_};
    // An empty step is left out, not passed as an empty argument, and stands for the whole content
    // build.
    if (!step.empty()) args.push_back(step);
#if defined(__EMSCRIPTEN__)
    const std::string message = "ballworks: cannot run the content build for " + file + " in a browser";
    diag::Error(message);
    engine_.contentProblems = {message};
#else
    // These pointers borrow the text held by args, so args must stay unchanged until the spawn
    // call has returned. The list ends with a null pointer, as exec requires.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    // Truncating the log matters because BuildDone quotes its last line, which must not come from
    // an earlier step. Standard error is then pointed at the same open file, so this action has to
    // come before the dup2.
    posix_spawn_file_actions_addopen(&io, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&io, 1, 2);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, "bash", &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    // posix_spawnp returns the error number itself, so strerror gets that value and not errno.
    // child_ is left as it was, and no step counts as running.
    if (failed) {
        const std::string message = "ballworks: cannot run the content build for " + file + ": " + std::strerror(failed);
        diag::Error(message);
        engine_.contentProblems = {message};
        return;
    }
    // A positive child_ is what Poll, building and the destructor take to mean that a step is
    // running.
    child_ = pid;
    diag::Infof("ballworks: %s saved; building its %s", file.c_str(), step.empty() ? "content" : step.c_str());
#endif
}

bool LiveContent::BuildDone() {
#if !defined(__EMSCRIPTEN__)
    int status = 0;
    const pid_t done = waitpid(static_cast<pid_t>(child_), &status, WNOHANG);
    if (done == 0) return false;  // still at it: the game plays on
    // The process has been reaped and its id may be used again by the system, so it is forgotten
    // before the result is judged. A step ended by a signal counts as failed, just like a non-zero
    // exit status.
    child_ = -1;
    if (done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
#endif
    child_ = -1;
    // The step's last line says what went wrong.
    std::string log, last;
    ReadFile(BuildLog(), log);
    // Walks the log line by line and keeps the last one that is not empty. A final line without a
    // newline ends at the end of the text.
    for (size_t at = 0, eol = 0; at < log.size(); at = eol + 1) {
        eol = log.find('\n', at);
        if (eol == std::string::npos) eol = log.size();
        if (eol > at) last = log.substr(at, eol - at);
    }
    std::string message = "ballworks: " + childFile_ + ": the content build failed";
    if (!last.empty()) message += " (" + diag::Shown(last, 200) + ")";
    message += "; the last good scene plays on (the build's log: " + BuildLog() + ")";
    diag::Error(message);
    engine_.contentProblems = {message};
    contentSeen_ = Look(content_, false);  // what a failed step left is no save: the message stays
    return false;
}

LiveContent::Snapshot LiveContent::Look(const std::string& folder, bool dataOnly) {
    Snapshot seen;
    // Depth first through the folders; names starting with a dot (the build's
    // stamps) and folders a build is filling (".tmp") are left out.
    std::vector<std::string> todo{""};
    // The limit is tested between folders, so a folder once begun is listed whole.
    constexpr size_t kMostFiles = 100000;
    while (!todo.empty() && seen.size() < kMostFiles) {
        const std::string at = todo.back();
        todo.pop_back();
        auto names = FolderNames(at.empty() ? folder : folder + "/" + at);
        if (!names) continue;
        for (const std::string& name : *names) {
            if (name.empty() || name[0] == '.' || Extension(name) == ".tmp" || name == "__pycache__") continue;
            const std::string relative = at.empty() ? name : at + "/" + name;
            struct stat st;
            // A file can vanish between the listing and this call, as when an editor replaces it;
            // it is then left out of this snapshot.
            if (stat((folder + "/" + relative).c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode)) {
                todo.push_back(relative);
                continue;
            }
            if (!S_ISREG(st.st_mode) || (dataOnly && !DataFile(relative))) continue;
            Seen s;
            s.size = static_cast<std::uintmax_t>(st.st_size);
            s.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            seen[relative] = s;
        }
    }
    return seen;
}

// Works from the difference of two snapshots of the source: new and changed files are copied, and
// files that were in the old one but not in the new one are removed. A content file that was in
// neither, such as a made picture, is not touched.
void LiveContent::Mirror(const Snapshot& before, const Snapshot& now) {
    for (const auto& [file, seen] : now) {
        auto old = before.find(file);
        if (old != before.end() && old->second == seen) continue;
        std::string text, why;
        MakeFolders(content_, file);
        // When the read fails the write is not tried and why stays empty, so the message then
        // leaves out the colon and reason.
        if (!ReadFile(source_ + "/" + file, text) || !WriteFile(content_ + "/" + file, text, &why))
            diag::Errorf("ballworks: cannot copy %s/%s into %s%s%s", source_.c_str(), file.c_str(),
                         content_.c_str(), why.empty() ? "" : ": ", why.c_str());
    }
    for (const auto& [file, seen] : before)
        if (!now.count(file)) std::remove((content_ + "/" + file).c_str());
}

void LiveContent::Watch() {
    watching_ = true;
    // A watched run's dumps say what is wrong with the content saved last (empty while it is sound).
    engine_.AddDumpSection("contentProblems", [this](nlohmann::ordered_json& out) {
        out = nlohmann::ordered_json::array();
        for (const auto& p : engine_.contentProblems) out.push_back(p);
    });
    // Files saved before this moment belong to the baseline and cause no reload.
    contentSeen_ = Look(content_, false);
    if (!source_.empty()) sourceSeen_ = Look(source_, true);
    if (!root_.empty()) madeFromSeen_ = LookMadeFrom();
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
            // Mirroring comes before the content folder is looked at below, so with no build step
            // in the way a copied file is noticed in this same call.
            Mirror(sourceSeen_, source);
            sourceSeen_ = std::move(source);
        }
    }
    if (child_ > 0) {
        // A step that ended well falls through to the content comparison, which finds what it
        // made. The made sources are not compared in this branch, so one saved while the step ran
        // still differs at the next poll and starts another step.
        if (!BuildDone()) return false;  // running still (its output is not looked at half made), or failed
    } else if (!root_.empty()) {
        Snapshot made = LookMadeFrom();
        if (made != madeFromSeen_) {
            // The step of the saved files; both steps' sources saved: the whole content step.
            std::string step, file;
            // The key "art:tools/art/a.png" sets step to "art" and file to "tools/art/a.png". A
            // later key starting with "sounds" clears step, and it stays empty, since no key has
            // an empty step. The first file noted is the one the messages name.
            auto note = [&](const std::string& key) {  // a file saved, made or removed
                const std::string keyStep = key.substr(0, key.find(':'));
                if (file.empty()) file = key.substr(key.find(':') + 1), step = keyStep;
                else if (keyStep != step) step.clear();
            };
            for (const auto& [key, seen] : made)
                if (auto old = madeFromSeen_.find(key); old == madeFromSeen_.end() || !(old->second == seen)) note(key);
            // Removed files exist only in the old snapshot, so they need a pass of their own.
            for (const auto& [key, seen] : madeFromSeen_)
                if (!made.count(key)) note(key);
            // Stored before the build starts, so a step that fails is not started again at each
            // poll but waits for another save.
            madeFromSeen_ = std::move(made);
            StartBuild(step, file);
            return false;
        }
    }
    Snapshot content = Look(content_, false);
    if (content == contentSeen_) return false;
    // Pictures and sounds made again are taken in before the scene is rebuilt with them.
    std::vector<std::string> remade;
    // Lists new and changed files. A removed file is not listed, yet it makes the snapshots differ
    // and so still leads to the reload.
    for (const auto& [file, seen] : content)
        if (auto old = contentSeen_.find(file); old == contentSeen_.end() || !(old->second == seen)) remade.push_back(file);
    engine_.assets().Renew(remade);
    for (const std::string& file : remade)
        renewed_ = renewed_ || file.rfind("sprites/", 0) == 0 || file.rfind("sounds/", 0) == 0;
    // Taken over before Reload runs, so content that fails the check is not checked and reported
    // again until something else is saved.
    contentSeen_ = std::move(content);
    return Reload();
}

bool LiveContent::Reload() {
    // The check comes before anything is forgotten, so content that fails it leaves the running
    // scene untouched.
    const std::vector<std::string> problems = CheckContentTree(content_);
    if (!problems.empty()) {
        for (const auto& p : problems) diag::Error(p);
        diag::Error("ballworks: the content has problems; the last good scene plays on");
        engine_.contentProblems = problems;
        return false;
    }
    const int index = engine_.CurrentSceneIndex();
    // The camera stays where the level maker was looking.
    bool hadCamera = false;
    Vec3 cameraAt;
    float halfHeight = 0;
    // The camera's place and zoom are copied out by value, because loading the scene again
    // replaces its objects.
    if (Camera* cam = engine_.mainCamera()) {
        hadCamera = true;
        cameraAt = cam->gameObject().localPosition;
        halfHeight = cam->halfHeight;
    }
    engine_.ForgetContent();
    std::vector<ContentError> errors;
    // The index was taken before the content was forgotten, and a saved build list may be shorter
    // now, so it is tested against the new size.
    if (index >= 0 && index < static_cast<int>(engine_.buildList().size())) errors = engine_.LoadSceneNow(index);
    else errors = engine_.LoadSceneNow(0);  // the build list has lost the scene playing
    if (!errors.empty()) {  // found only in the build (the check has passed): shown the same way
        engine_.contentProblems.clear();
        for (const auto& e : errors) {
            diag::Error(e.Text());
            engine_.contentProblems.push_back(e.Text());
        }
        return false;
    }
    // The camera is asked for again, since the earlier pointer belonged to the scene that was
    // replaced.
    if (Camera* cam = engine_.mainCamera(); cam && hadCamera) {
        cam->gameObject().localPosition = cameraAt;
        cam->halfHeight = halfHeight;
    }
    engine_.contentProblems.clear();
    // Counted before the callback, so onReload sees the new total.
    ++reloads_;
    if (onReload) onReload();
    diag::Infof("ballworks: reloaded scene %s",
                 engine_.CurrentSceneIndex() >= 0 && engine_.CurrentSceneIndex() < static_cast<int>(engine_.buildList().size())
                     ? engine_.buildList()[static_cast<size_t>(engine_.CurrentSceneIndex())].c_str()
                     : "?");
    return true;
}

bool CheckRecordedContent(const std::string& script, const std::string& label, const std::string& content,
                          std::string& error) {
    // Text that does not start with the recording mark is an ordinary script and passes.
    if (script.rfind(kRecordingMagic, 0) != 0) return true;
    for (size_t at = 0, eol = 0; at < script.size(); at = eol + 1) {
        eol = script.find('\n', at);
        if (eol == std::string::npos) eol = script.size();
        const std::string line = script.substr(at, eol - at);
        if (line.rfind("#", 0) != 0) break;  // past the header of comments
        if (line.rfind(kContentLine, 0) != 0) continue;
        // Trailing spaces and the carriage return of a file saved with Windows line ends are cut
        // next, or an equal hash would not compare equal.
        std::string recorded = line.substr(std::string(kContentLine).size());
        while (!recorded.empty() && (recorded.back() == '\r' || recorded.back() == ' ')) recorded.pop_back();
        const std::string now = LiveContent::ContentHash(content);
        if (recorded == now) return true;
        error = label + ": recorded with content " + recorded.substr(0, 16) + ", but " + content + " is " + now +
                " (edited since); replay refused";
        return false;
    }
    return true;
}

std::string LiveContent::ContentHash(const std::string& content) {
    std::uint64_t sum = RecordingChecksum("");
    // The snapshot is a sorted map, so the files are taken in the same order whatever order the
    // folder lists them in. Modification times do not enter the sum.
    for (const auto& [file, seen] : Look(content, true)) {
        std::string text;
        if (!ReadFile(content + "/" + file, text)) text = "(unreadable)";
        // The name and the length go in with the text, so renaming a file or moving text from one
        // file to the next changes what is summed. Each sum is the start value of the next.
        sum = RecordingChecksum(file + "\n" + std::to_string(text.size()) + "\n" + text, sum);
    }
    char buf[32];
    // Sixteen hexadecimal digits with leading zeros, the width that CheckRecordedContent shows of
    // a recorded hash.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(sum));
    return buf;
}

}  // namespace bw
