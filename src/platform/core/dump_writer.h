// What a component writes on its object's line of the state dump, in our own
// terms: the dump turns it into JSON.
#pragma once

#include <string>

#include "platform/core/asset_handles.h"

namespace bw {

class DumpWriter {
public:
    virtual ~DumpWriter() = default;
    // True when an earlier component has already written `key`: the first
    // component of a kind speaks for its object.
    virtual bool Has(const char* key) const = 0;
    virtual void Bool(const char* key, bool v) = 0;
    virtual void Int(const char* key, long long v) = 0;
    virtual void Number(const char* key, double v) = 0;  // rounded as every number of the dump
    virtual void Text(const char* key, const std::string& v) = 0;
    virtual void Null(const char* key) = 0;
    // A nested object under `key`, up to the matching End.
    virtual void Begin(const char* key) = 0;
    virtual void End() = 0;
};

// `name` under `key`, or null when the component has none (an empty name).
inline void NameOrNull(DumpWriter& w, const char* key, const std::string& name) {
    if (!name.empty()) w.Text(key, name);
    else w.Null(key);
}

// A picture's "sprite" and "order", written by the first picture component of an object.
inline void DumpPicture(DumpWriter& w, const Sprite& sprite, int order) {
    if (w.Has("sprite")) return;
    if (sprite) w.Text("sprite", sprite.name());
    else w.Null("sprite");
    w.Int("order", order);
}

// Dump ranks of the engine's own components: the order their keys take on a line.
namespace dump_rank {
constexpr int kPicture = 10;   // "sprite", "order"
constexpr int kUiPicture = 11; // the same, when the object has no sprite renderer
constexpr int kCollider = 20;
constexpr int kBody = 30;
constexpr int kAnimator = 40;
constexpr int kAudio = 50;
constexpr int kParticles = 60;
constexpr int kButton = 70;
constexpr int kOther = 100;    // components of kinds added later
}  // namespace dump_rank

}  // namespace bw
