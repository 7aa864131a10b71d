// A ball of level 7, dragged into the box; movable from the start.
#pragma once

#include "behaviours/DragPiece.h"

namespace bw {

class BattleDragScript : public DragPiece {
    BW_BEHAVIOUR(BattleDragScript)
public:
    BattleDragScript() : DragPiece(true) {}
};

}  // namespace bw
