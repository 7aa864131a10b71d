/*
 * Binds a line's points, colour and drawing order by name.
 */
#include "platform/render/line_renderer.h"

namespace bw {

void LineRenderer::Fields(FieldBinder& f) {
    f("points", points, Unit("m"));
    f("color", color);
    f("order", order);
}

}  // namespace bw
