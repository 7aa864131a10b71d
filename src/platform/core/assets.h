// Pictures and sounds, found by asset name in the content tree:
//   <content>/sprites/<name>.png  (drawing metadata in <content>/sprites.json)
//   <content>/sounds/<name>.ogg or .wav
// Headless runs never decode pictures unless they take a screenshot.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/asset_handles.h"
#include "platform/core/math.h"

namespace bw {

class Assets {
public:
    explicit Assets(std::string contentDir);
    const std::string& contentDir() const { return dir_; }

    // nullptr when the content has no such picture or sound.
    const SpriteAsset* FindSprite(const std::string& name);
    const ClipAsset* FindClip(const std::string& name);

    // Reads a file of the content tree (path relative to it). The one way the
    // game reads content, so a browser build can serve it from its preloaded files.
    std::optional<std::string> ReadText(const std::string& relativePath) const;
    bool Exists(const std::string& relativePath) const;

private:
    std::string dir_;
    bool metadataLoaded_ = false;
    std::map<std::string, std::pair<float, Vec2>> spriteMeta_;
    std::map<std::string, std::unique_ptr<SpriteAsset>> sprites_;
    std::map<std::string, std::unique_ptr<ClipAsset>> clips_;
    void LoadMetadata();
};

// Clip length in seconds from a WAV or Ogg Vorbis file's headers; 0 if unreadable.
float ReadClipLength(const std::string& path);

}  // namespace bw
