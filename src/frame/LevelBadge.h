// Shows the player which level they are on: "Level 3" on the level menu. The
// number comes from the scene's place in the build list (the first level
// after the ball choice is level 1), the picture from the content's
// level_badge_<number>; without one the badge stays hidden. Under it a row of
// small marks, one per level of the build list, says how far the factory is:
// the levels done, this one, and those still to come (a level added to the
// build list adds its own mark).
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
    // How many levels a build list of `scenes` scenes holds.
    static int LevelCount(int scenes);
    // The mark picture of level `level` while level `current` is played.
    static const char* MarkFor(int level, int current);

    static constexpr float kMarkGap = 34;   // UI units from one mark to the next, at most
    static constexpr float kMarkBelow = 24; // UI units from the badge's bottom edge to the marks' centres
};

}  // namespace bw
