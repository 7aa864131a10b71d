/*
 * Turns the scene's build index into a level number, puts the matching picture on the object's own
 * UiImage, then adds one child image per level below it. The static helpers hold the arithmetic
 * and the choice of mark, so OnStart is left with looking up pictures and placing them. Without
 * the UiImage or the picture it hides the object and makes no marks.
 */
#include "frame/LevelBadge.h"

#include <algorithm>
#include <string>

#include "frame/ScenePlan.h"
#include "platform/components.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(LevelBadge);

int LevelBadge::LevelNumber(int sceneIndex) { return sceneIndex > kBallChoiceScene ? sceneIndex - kBallChoiceScene : 0; }

// The two menus are left out of the count: 8 scenes give 6 levels, and 2 or fewer give 0.
int LevelBadge::LevelCount(int scenes) { return scenes > kBallChoiceScene + 1 ? scenes - kBallChoiceScene - 1 : 0; }

const char* LevelBadge::MarkFor(int level, int current) {
    if (level < current) return "progress_done";
    return level == current ? "progress_now" : "progress_todo";
}

void LevelBadge::OnStart() {
    UiImage* image = gameObject().Get<UiImage>();
    int number = LevelNumber(engine().CurrentSceneIndex());
    const SpriteAsset* picture =
        number > 0 ? engine().assets().FindSprite("level_badge_" + std::to_string(number)) : nullptr;
    if (!image || !picture) {
        gameObject().SetActive(false);
        return;
    }
    image->sprite.asset = picture;

    // The row of marks, centred under the badge and as wide as it at most.
    const int levels = LevelCount(static_cast<int>(engine().buildList().size()));
    if (levels <= 0) return;
    // With 6 levels and a badge at least 204 units wide the gap is 34, and the first mark sits 34
    // * 5 / 2 = 85 left of the badge's centre. A narrower badge shrinks the gap.
    const float gap = std::min(kMarkGap, image->size.x / static_cast<float>(levels));
    const float left = image->offset.x - gap * static_cast<float>(levels - 1) / 2;
    for (int level = 1; level <= levels; ++level) {
        const SpriteAsset* mark = engine().assets().FindSprite(MarkFor(level, number));
        if (!mark) continue;
        GameObject* o = engine().CreateObject("Mark" + std::to_string(level), &gameObject());
        auto* ui = o->Add<UiImage>();
        ui->sprite.asset = mark;
        ui->anchor = image->anchor;
        ui->offset = {left + gap * static_cast<float>(level - 1), image->offset.y - image->size.y / 2 - kMarkBelow};
        const float side = gap * (level == number ? 0.95f : 0.8f);
        ui->size = {side, side};
        ui->order = image->order;
    }
}

void LevelBadge::CheckContent(ContentCheck& c) const {
    if (!gameObject().Get<UiImage>()) c.Fail("LevelBadge needs a UiImage on its object to show the level's number");
}

}  // namespace bw
