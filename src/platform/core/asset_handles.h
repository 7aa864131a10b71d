// Handles to pictures and sounds, as components and fields hold them. The
// asset store that finds them by name is core/assets.h.
#pragma once

#include <string>

#include "platform/core/math.h"

namespace bw {

struct SpriteAsset {
    std::string name;
    std::string path;
    float ppu = 128;            // pixels per world unit
    Vec2 pivot{0.5f, 0.5f};     // normalised, (0,0) bottom-left
    int width = 0, height = 0;  // pixels, read from the file header
};

struct ClipAsset {
    std::string name;
    std::string path;
    float length = 0;  // seconds
};

// A sprite field: a picture by name, or none.
struct Sprite {
    const SpriteAsset* asset = nullptr;
    explicit operator bool() const { return asset != nullptr; }
    bool operator==(const Sprite&) const = default;
    std::string name() const { return asset ? asset->name : std::string(); }
};

// An audio clip field: a sound by name, or none.
struct AudioClip {
    const ClipAsset* asset = nullptr;
    explicit operator bool() const { return asset != nullptr; }
    bool operator==(const AudioClip&) const = default;
    std::string name() const { return asset ? asset->name : std::string(); }
    float length() const { return asset ? asset->length : 0.0f; }
};

}  // namespace bw
