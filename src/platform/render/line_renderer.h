#pragma once

#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace bw {

// Straight lines through `points` (the object's own space), one pixel wide on
// the screen: an edge of the world shown as a line. Drawn among the sprites by `order`.
class LineRenderer : public Component {
public:
    static constexpr const char* kTypeName = "LineRenderer";
    const char* TypeName() const override { return kTypeName; }
    void Draw(DrawList& list) const override;
    void Fields(FieldBinder& f) override;

    std::vector<Vec2> points;  // m, in the object's space
    Color color;
    int order = 0;
};

}  // namespace bw
