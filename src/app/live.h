// Making a level live: the scene playing rebuilt from its files while the game
// runs. F5 asks for it by hand; --watch whenever a content file is saved.
//
// A reload checks the whole content tree with the check the game starts with.
// Content that passes is read afresh and the scene playing is built again in
// place: the game clock runs on, the camera stays where it was, and what
// survives scene loads (the music, the ads) stays. Content that fails is not
// loaded: the last good scene plays on with the messages drawn over it (and
// printed), until a save that passes.
//
// Watching polls the folders the game was started with, a few times a second
// of wall time: the content folder, and, where that is the build tree's
// (the game started from its build), the source content/ too; a data file
// saved there (a scene, template, animation, demo or the build list) is copied
// into the content folder first, as the build does.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bw {

class Engine;

class LiveContent {
public:
    // `source` is the source content/ that `content` is built from, or empty.
    LiveContent(Engine& engine, std::string content, std::string source = "");

    // Checks the content and rebuilds the scene playing, as above. True when it
    // was rebuilt; false, with the messages shown, when the content has problems.
    bool Reload();

    // Starts watching: what the folders hold now is the baseline.
    void Watch();
    bool watching() const { return watching_; }
    // Looks for saved files, at most once every kPoll of wall time (the first
    // call looks at once); one found reloads. True when the scene was reloaded.
    bool Poll();
    static constexpr std::chrono::milliseconds kPoll{50};

    long reloads() const { return reloads_; }
    // Called after each reload that rebuilt the scene (a recording notes it).
    std::function<void()> onReload;
    // A hash of the content's data files as they are now (the scenes, templates,
    // animations and build list): what a recording across a reload ended with.
    static std::string ContentHash(const std::string& content);

private:
    struct Seen {
        std::int64_t mtime = 0;
        std::uintmax_t size = 0;
        bool operator==(const Seen&) const = default;
    };
    using Snapshot = std::map<std::string, Seen>;
    Engine& engine_;
    std::string content_, source_;
    bool watching_ = false;
    long reloads_ = 0;
    Snapshot contentSeen_, sourceSeen_;
    std::chrono::steady_clock::time_point lastPoll_{};

    static Snapshot Look(const std::string& folder, bool dataOnly);
    // Copies the source's changed data files into the content folder (and
    // removes those the source no longer has).
    void Mirror(const Snapshot& before, const Snapshot& now);
};

// A recording that names the content it ended with ("# content HASH" in its
// header) replays only on that content: false with one line when `content`
// differs. Scripts without the line pass.
bool CheckRecordedContent(const std::string& script, const std::string& label, const std::string& content,
                          std::string& error);

// The source content/ a game running from its build tree was built from: the
// one this build was configured with, when `content` is its build's output.
// Empty otherwise.
std::string SourceContentFor(const std::string& content);

}  // namespace bw
