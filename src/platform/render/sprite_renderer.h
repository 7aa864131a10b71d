#pragma once

#include "platform/core/asset_handles.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace bw {

// Draws a sprite at its object's world position, rotation and scale.
// Pictures are drawn by `order` (higher on top), then nearer depth, then scene order.
class SpriteRenderer : public Component {
public:
    using KindClass = SpriteRenderer;
    static constexpr ComponentKind kKind = ComponentKind::Sprite;
    SpriteRenderer() : Component(kKind) {}
    static constexpr const char* kTypeName = "SpriteRenderer";
    const char* TypeName() const override { return kTypeName; }
    void Draw(DrawList& list) const override;
    const SpriteAsset* picture() const override { return sprite.asset; }
    void Fields(FieldBinder& f) override;
    void Dump(DumpWriter& w) const override;
    int dumpRank() const override;

    bw::Sprite sprite;
    int order = 0;
    Color color;
    bool flipX = false;

    // Set at run time by the game's touch answers, never from content: how the
    // picture is drawn off its object (world units, a factor about its anchor, a
    // colour it is multiplied by). The object, its colliders and its dump stay as
    // they are, so an answer never moves what the physics or the game sees.
    Vec2 nudge;
    float nudgeScale = 1;
    Color shade;
};

}  // namespace bw
