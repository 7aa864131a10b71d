/*
 * Steps the object towards movePos once IsGo is set, taking depth from kDepth rather than
 * movePos.z.
 */
#include "behaviours/CameraMove.h"

#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(CameraMove);

void CameraMove::OnUpdate() {
    if (!IsGo) return;
    GameObject& o = gameObject();
    Vec3 to{movePos.x, movePos.y, kDepth};
    o.SetPosition(MoveTowards(o.position(), to, kSpeed * engine().time().deltaTime));
}

}  // namespace bw
