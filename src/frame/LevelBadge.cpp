/*
 * Picks the badge picture from the current scene's index at start, and deactivates the object when
 * the number, the picture or the UiImage is missing.
 */
#include "frame/LevelBadge.h"

#include <string>

#include "frame/ScenePlan.h"
#include "platform/components.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(LevelBadge);

// The index kBallChoiceScene + 3 gives 3; kBallChoiceScene itself and lower indexes give 0, for
// which no picture is looked up.
int LevelBadge::LevelNumber(int sceneIndex) { return sceneIndex > kBallChoiceScene ? sceneIndex - kBallChoiceScene : 0; }

void LevelBadge::OnStart() {
    UiImage* image = gameObject().Get<UiImage>();
    int number = LevelNumber(engine().CurrentSceneIndex());
    const SpriteAsset* picture =
        number > 0 ? engine().assets().FindSprite("level_badge_" + std::to_string(number)) : nullptr;
    if (image && picture) image->sprite.asset = picture;
    else gameObject().SetActive(false);
}

void LevelBadge::CheckContent(ContentCheck& c) const {
    if (!gameObject().Get<UiImage>()) c.Fail("LevelBadge needs a UiImage on its object to show the level's number");
}

}  // namespace bw
