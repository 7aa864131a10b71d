/*
 * Registers the tray piece; its dragging and gliding come from DragPiece.
 */
#include "behaviours/StraydragScript.h"

namespace bw {
BW_REGISTER_BEHAVIOUR(StraydragScript);
}  // namespace bw
