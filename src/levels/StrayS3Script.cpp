/*
 * Counts balls by collision and celebrates from the next update once the count equals kBalls. The
 * ball's name is the only record of whether it was counted, so the rename and the increment belong
 * together.
 */
#include "levels/StrayS3Script.h"

#include "behaviours/LevelConventions.h"
#include "levels/Scene3Script.h"
#include "platform/components.h"
#include "platform/content/content.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(StrayS3Script);

void StrayS3Script::Fields(FieldBinder& f) {
    f("Bcnt", Bcnt);
    f("Next", Next);
}

void StrayS3Script::CheckContent(ContentCheck& c) const {
    c.RequireTemplate("StarParty");
    if (!Next) c.Fail(TypeName() + std::string(".Next: the next-level button is not set"));
    bool solid = false;
    // Trigger colliders do not qualify, since the count is driven by OnCollisionBegin.
    for (Collider* col : gameObject().GetAll<Collider>()) solid = solid || !col->trigger;
    if (!solid) c.Fail(TypeName() + std::string(": the tray needs a solid collider for the balls to land on"));
}

// Bcnt is a bound field, so a value set in the scene is discarded here.
void StrayS3Script::OnStart() { Bcnt = 0; }

void StrayS3Script::OnCollisionBegin(Collider& other) {
    GameObject& ball = other.gameObject();
    if (!Scene3Script::IsLooseBall(ball.name)) return;  // not a ball, or one already counted
    ball.name = "Ball";
    ++Bcnt;
}

void StrayS3Script::OnUpdate() {
    if (Bcnt != kBalls) return;
    level::Celebrate(engine(), {0, 0}, Next);
    Bcnt = 0;  // once
}

}  // namespace bw
