/*
 * Binds a sprite's picture, order, colour and flip to named fields, and dumps just the picture and
 * its order.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/core/dump_writer.h"

namespace bw {

void SpriteRenderer::Fields(FieldBinder& f) {
    f("sprite", sprite);
    f("order", order);
    f("color", color);
    f("flipX", flipX);
}

void SpriteRenderer::Dump(DumpWriter& w) const { DumpPicture(w, sprite, order); }

int SpriteRenderer::dumpRank() const { return dump_rank::kPicture; }

}  // namespace bw
