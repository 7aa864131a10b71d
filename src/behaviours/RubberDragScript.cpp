/*
 * Registers the rubber piece; its dragging and gliding come from DragPiece.
 */
#include "behaviours/RubberDragScript.h"

namespace bw {
BW_REGISTER_BEHAVIOUR(RubberDragScript);
}  // namespace bw
