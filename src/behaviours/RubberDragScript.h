// A rubber piece of level 1, fed into the machine; the level unlocks each in turn.
#pragma once

#include "behaviours/DragPiece.h"

namespace bw {

class RubberDragScript : public DragPiece {
    BW_BEHAVIOUR(RubberDragScript)
public:
    RubberDragScript() : DragPiece(false) {}
};

}  // namespace bw
