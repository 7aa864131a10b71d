// Shows the player which level they are on: "Level 3" on the level menu. The
// number comes from the scene's place in the build list (the first level
// after the ball choice is level 1), the picture from the content's
// level_badge_<number>; without one the badge stays hidden.
#pragma once

#include "platform/core/behaviour.h"

namespace bw {

class LevelBadge : public Behaviour {
    BW_BEHAVIOUR(LevelBadge)
public:
    void OnStart() override;
    void CheckContent(ContentCheck& c) const override;

    // The level number of a build index, 0 for the menus.
    static int LevelNumber(int sceneIndex);
};

}  // namespace bw
