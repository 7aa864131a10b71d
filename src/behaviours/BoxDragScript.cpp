#include "behaviours/BoxDragScript.h"

namespace bw {
BW_REGISTER_BEHAVIOUR(BoxDragScript);
}  // namespace bw
