#pragma once

#include "platform/core/asset_handles.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace bw {

// The point of the screen a UiImage hangs from.
enum class Anchor { Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };
template <>
struct ChoiceNames<Anchor> {
    static constexpr const char* names[] = {"center",   "top",       "bottom",      "left",        "right",
                                            "top-left", "top-right", "bottom-left", "bottom-right"};
    static constexpr bool flags = false;
};

// Screen-space picture, anchored to a point of the screen and scaled with its height.
// UI units: the screen is 1080 units high whatever its pixel size.
class UiImage : public Component {
public:
    using KindClass = UiImage;
    static constexpr ComponentKind kKind = ComponentKind::UiImage;
    UiImage() : Component(kKind) {}
    static constexpr const char* kTypeName = "UiImage";
    const char* TypeName() const override { return kTypeName; }
    void Draw(DrawList& list) const override;
    const SpriteAsset* picture() const override { return sprite.asset; }
    void Fields(FieldBinder& f) override;
    void Dump(DumpWriter& w) const override;
    int dumpRank() const override;

    bw::Sprite sprite;
    Anchor anchor = Anchor::Center;
    Vec2 offset;                    // UI units from the anchor, y up
    Vec2 size{100, 100};            // UI units
    Color color;
    int order = 0;                  // among UI images; higher on top
};

}  // namespace bw
