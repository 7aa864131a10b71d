/*
 * Binds a UI picture's fields to their content names and writes its dump entry, handing the sprite
 * and order to DumpPicture.
 */
#include "platform/render/ui_image.h"

#include "platform/core/dump_writer.h"

namespace bw {

void UiImage::Fields(FieldBinder& f) {
    f("sprite", sprite);
    f("anchor", anchor);
    f("offset", offset, Unit("UI units"));
    f("size", size, Unit("UI units"));
    f("color", color);
    f("order", order);
}

void UiImage::Dump(DumpWriter& w) const { DumpPicture(w, sprite, order); }

int UiImage::dumpRank() const { return dump_rank::kUiPicture; }

}  // namespace bw
