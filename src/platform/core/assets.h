// Pictures and sounds, found by asset name in the content tree:
//   <content>/sprites/<name>.png  (drawing metadata in <content>/sprites.json)
//   <content>/sounds/<name>.ogg or .wav
// Headless runs never decode pictures unless they take a screenshot.
//
// A browser build downloads its content in two parts: the main menu's share
// first, the rest while the menu plays. The first part carries later.json,
// which names each file still on its way with what the game reads from its
// header (a picture's size, a sound's length), the scenes that need none of
// them, and for the others the files each may need. A file on its way is found
// like any other; a scene waits for the files it needs (for all of them when
// later.json does not say which). The same facts of the first part's own pictures and
// sounds spare the phone reading their headers at start-up. The pictures of a
// colour family come as their palettes, and are put together here once they
// arrive. Native content has no later.json: everything is here, and headers
// are read from the files.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <vector>

#include "platform/core/asset_handles.h"
#include "platform/core/content_check.h"
#include "platform/core/math.h"
#include "platform/core/media_headers.h"
#include "platform/core/png_compose.h"

namespace bw {

class Assets {
public:
    explicit Assets(std::string contentDir);
    const std::string& contentDir() const { return dir_; }

    // nullptr when the content has no such picture or sound, or has one that
    // cannot be decoded (a header that is broken, or says it is too large).
    const SpriteAsset* FindSprite(const std::string& name);
    const ClipAsset* FindClip(const std::string& name);
    // "cannot decode sprites/floor.png: ..." for a file Find* found there but
    // refused, or why ReadText gave nothing of a file that is there; nullptr
    // otherwise (relative path, as "sounds/click.ogg").
    const std::string* BrokenFile(const std::string& relativePath) const;

    // Reads a file of the content tree (path relative to it). The one way the
    // game reads content, so a browser build can serve it from its preloaded files.
    // Nothing for a file longer than limits::kMaxContentFileBytes (BrokenFile says so).
    std::optional<std::string> ReadText(const std::string& relativePath) const;
    bool Exists(const std::string& relativePath) const;
    // What the game made of a content file's text (an animation's states...),
    // kept by the file's path, so that the objects that share the file, in this
    // scene and the scenes after it, read and parse it once. nullptr until kept.
    std::shared_ptr<const void> Made(const std::string& relativePath) const;
    void KeepMade(const std::string& relativePath, std::shared_ptr<const void> made);

    // Files of the content tree made again while the game runs (a live rebuild:
    // "sprites/tray.png", "sounds/click.ogg"): what is known of them is read
    // afresh in place (a picture's size, ppu and pivot; a sound's length), and
    // each is served from a copy under a new path from then on, so that what
    // keeps a decoded picture or sound by its path (a window's textures, a
    // shot's, the mixer's) takes the new one. Handles stay valid.
    void Renew(const std::vector<std::string>& files);

    // Whether every file scene `name` may need is here. Always true without later.json.
    bool SceneArrived(const std::string& name);
    // Files named by later.json that have not arrived yet (0 without it).
    size_t FilesOnTheirWay();
    // Problems of later.json, for the content check.
    const std::vector<ContentError>& laterErrors();

private:
    struct FileFacts {
        int width = 0, height = 0;  // a picture's
        float length = 0;           // a sound's, seconds
    };
    std::string dir_;
    bool metadataLoaded_ = false;
    std::map<std::string, std::pair<float, Vec2>> spriteMeta_;
    std::map<std::string, std::unique_ptr<SpriteAsset>> sprites_;
    std::map<std::string, std::unique_ptr<ClipAsset>> clips_;
    std::map<std::string, std::string> broken_;  // by relative path: why it cannot be decoded
    mutable std::map<std::string, std::string> tooLarge_;  // what ReadText refused, and why
    void LoadMetadata();
    long renewals_ = 0;

    bool laterLoaded_ = false;
    std::map<std::string, FileFacts> facts_;     // from later.json, by path relative to the content
    std::vector<std::string> laterOrder_;        // those on their way, checked in this order
    std::set<std::string> coming_;               // the same, to look up
    mutable std::map<std::string, bool> exists_; // what Exists found
    mutable std::map<std::string, std::optional<std::set<std::string>>> folders_;  // names by folder
    bool Listed(const std::string& relativePath) const;
    std::map<std::string, std::shared_ptr<const void>> made_;
    size_t laterArrived_ = 0;                    // laterOrder_[0 .. this) are here
    std::vector<std::string> readyScenes_;
    std::map<std::string, std::vector<std::string>> needs_;  // by scene: the files on their way it may need
    std::vector<ContentError> laterErrors_;
    void LoadLater();
    const FileFacts* Facts(const std::string& relativePath);
    // Pictures of a colour family on their way as their palettes (later.json's
    // "composed"): each is put together from its family's picture and its own
    // palette once both have arrived (platform/core/png_compose.h).
    struct Composed {
        std::string path, from, palette;  // relative to the content
    };
    std::vector<Composed> composing_;
    void ComposeArrived();
};

}  // namespace bw
