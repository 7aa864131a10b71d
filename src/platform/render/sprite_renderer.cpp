#include "platform/render/sprite_renderer.h"

#include "platform/core/dump_writer.h"

namespace bw {

namespace {
void NameOrNull(DumpWriter& w, const char* key, bool has, const std::string& name) {
    if (has) w.Text(key, name);
    else w.Null(key);
}

void Picture(DumpWriter& w, const Sprite& sprite, int order) {
    if (w.Has("sprite")) return;
    NameOrNull(w, "sprite", static_cast<bool>(sprite), sprite ? sprite.name() : std::string());
    w.Int("order", order);
}
}  // namespace

void SpriteRenderer::Fields(FieldBinder& f) {
    f("sprite", sprite);
    f("order", order);
    f("color", color);
    f("flipX", flipX);
}

void SpriteRenderer::Dump(DumpWriter& w) const { Picture(w, sprite, order); }

int SpriteRenderer::dumpRank() const { return dump_rank::kPicture; }

}  // namespace bw
