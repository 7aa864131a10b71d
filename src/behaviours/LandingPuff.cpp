/*
 * Answers a ball's collisions with short-lived dust objects; the count and the last puff's time
 * decide which touches get one.
 */
#include "behaviours/LandingPuff.h"

#include <cmath>

#include "platform/components.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(LandingPuff);

void LandingPuff::OnCollisionBegin(Collider& /*other*/) {
    const double now = engine().time().time;
    // The first puff skips the gap test: last_ starts at 0, so a landing before 0.35 s would
    // otherwise be dropped.
    if (Puffs >= kMaxPuffs || (Puffs > 0 && now - last_ < kGap)) return;
    GameObject* puff = engine().Instantiate(kTemplate);
    // A failed spawn uses up neither a puff nor the gap.
    if (!puff) return;
    ++Puffs;
    last_ = now;
    // Under the ball: half its drawn height below its centre.
    const GameObject& ball = gameObject();
    const float below = 0.5f * std::fabs(ball.localScale.y);
    Vec3 at = ball.position();
    puff->SetPosition({at.x, at.y - below, at.z});
    engine().Destroy(puff, kLife);
}

void LandingPuff::CheckContent(ContentCheck& c) const { c.RequireTemplate(kTemplate); }

}  // namespace bw
