// The tray of level 2, dragged into the freezer; movable from the start.
#pragma once

#include "behaviours/DragPiece.h"

namespace bw {

class StraydragScript : public DragPiece {
    BW_BEHAVIOUR(StraydragScript)
public:
    StraydragScript() : DragPiece({-2.0f, 0.0f}, true) {}
};

}  // namespace bw
