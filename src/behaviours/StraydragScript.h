// The tray of level 2, dragged into the freezer; movable from the start.
#pragma once

#include "behaviours/DragPiece.h"

namespace bw {

class StraydragScript : public DragPiece {
    BW_BEHAVIOUR(StraydragScript)
public:
    StraydragScript() : DragPiece(true) {}
};

}  // namespace bw
