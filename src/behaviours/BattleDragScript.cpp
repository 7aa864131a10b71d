/*
 * Registers the ball piece; pressing, dragging and gliding come from DragPiece.
 */
#include "behaviours/BattleDragScript.h"

namespace bw {
BW_REGISTER_BEHAVIOUR(BattleDragScript);
}  // namespace bw
