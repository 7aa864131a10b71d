// A box of the car level, loaded onto the car; the level unlocks it when the car stops.
#pragma once

#include "behaviours/DragPiece.h"

namespace bw {

class BoxDragScript : public DragPiece {
    BW_BEHAVIOUR(BoxDragScript)
public:
    BoxDragScript() : DragPiece(false) {}
};

}  // namespace bw
