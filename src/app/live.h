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
// into the content folder first, as the build does. A source the build makes
// pictures or sounds from (tools/art/, tools/art_kit/, the art tool, content/art/,
// tools/sounds/, make_sounds.sh) saved there runs the build's own step for it
// (tools/build_content.sh ROOT CONTENT art|sounds) as a child process, the
// game playing on meanwhile; when it has made them, the new pictures and sounds
// are taken in and the scene is reloaded with them. A step that fails is one
// message naming the saved file, drawn over the last good scene.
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

    ~LiveContent();
    LiveContent(const LiveContent&) = delete;
    LiveContent& operator=(const LiveContent&) = delete;

    long reloads() const { return reloads_; }
    // Whether a build step for a saved source is running now.
    bool building() const { return child_ > 0; }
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
    Snapshot contentSeen_, sourceSeen_, madeFromSeen_;
    std::string root_;        // the tree source_ is content/ of, where it has the content build
    long child_ = -1;         // the build step running, by process id
    std::string childFile_;   // the saved file it runs for
    bool renewed_ = false;    // pictures or sounds were taken in anew (copies under .renewed)
    std::chrono::steady_clock::time_point lastPoll_{};

    static Snapshot Look(const std::string& folder, bool dataOnly);
    // Copies the source's changed data files into the content folder (and
    // removes those the source no longer has).
    void Mirror(const Snapshot& before, const Snapshot& now);
    // The sources the build makes pictures and sounds from, keyed "art:PATH"
    // or "sounds:PATH" (PATH from root_).
    Snapshot LookMadeFrom() const;
    void StartBuild(const std::string& step, const std::string& file);
    // True when the build step has ended well (false while it runs, or when it failed).
    bool BuildDone();
    std::string BuildLog() const { return content_ + "/.live-build.log"; }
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
