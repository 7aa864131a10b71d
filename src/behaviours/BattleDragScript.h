// A ball of level 7, dragged into the box; movable from the start.
#pragma once

#include "behaviours/DragPiece.h"

namespace bw {

class BattleDragScript : public DragPiece {
    BW_BEHAVIOUR(BattleDragScript)
public:
    BattleDragScript() : DragPiece({2.0f, 0.5f}, true) {}
};

}  // namespace bw
