// What every level script does the same way: picking the tapped object, the
// hint hands, the end-of-level stars, painting sprites in the player's colour
// and playing level sounds only while the sound is on.
//
// And one rule of the scenes: a draggable piece (DragPiece) goes where the
// player's finger takes it, so all its colliders are triggers. It is pressed,
// and reaches its target, without ever shoving a car, a wheel or a ball; the
// content check refuses a piece with a solid collider.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/core/asset_handles.h"
#include "platform/core/math.h"

namespace bw {

class AudioSource;
class Collider;
class Engine;
class GameObject;
class SpriteRenderer;

namespace level {

// How long the stars of the celebration stay before they are removed, seconds.
constexpr float kStarPartyLife = 3;

// The collider under a tap that began this frame (the pointer went down now),
// or nullptr when there was no such tap or it hit nothing.
Collider* TappedCollider(Engine& engine);
// The object of that collider, or nullptr.
GameObject* TappedObject(Engine& engine);
// A tap began this frame within `reach` units of `at` (what it hit, if anything, aside):
// for a control that has given up its collider once used, and still answers a press.
bool TappedNear(Engine& engine, Vec2 at, float reach);

// The hint hands' instances, and the next-level button every level shows at its end.
constexpr const char* kHandClone = "Hand(Clone)";
constexpr const char* kHand2Clone = "Hand2(Clone)";
constexpr const char* kNextName = "Next";

// True once the level's next-level button shows: its last step is done.
bool LevelDone(const Engine& engine);

// The hint hand ("Hand") and the second hand ("Hand2"), shown at a world
// point at depth 0. Showing one replaces any shown hand of its kind, and shows
// nothing once the level is done (LevelDone). Clearing hides the shown one at
// once (nothing finds it) and destroys it at the end of the frame; it does
// nothing when none is shown.
GameObject* ShowHand(Engine& engine, Vec2 at);
void ClearHand(Engine& engine);
GameObject* ShowHand2(Engine& engine, Vec2 at);
void ClearHand2(Engine& engine);

// The end of a level: both hint hands cleared, a burst of stars at `at` that
// goes after three seconds, and the level's next-level button shown. The last
// level of the build list finishes the whole factory: a bigger party besides
// (confetti, star bursts, a sign and a fanfare, gone after kFactoryPartyLife),
// and the main menu shows the factory complete for the rest of the run.
void Celebrate(Engine& engine, Vec2 at, GameObject* next);
constexpr float kFactoryPartyLife = 5;
// The scene being played is the last of the build list.
bool IsLastLevel(const Engine& engine);

// The sprites a level keeps for each colour code.
struct NameSprites {  // by the colour name: "G", "R", "W"
    const Sprite& G;
    const Sprite& R;
    const Sprite& W;
};
struct TypeSprites {  // by the colour type: "R", "G", "W", "WR"
    const Sprite& R;
    const Sprite& G;
    const Sprite& W;
    const Sprite& WR;
};
// The sprite for a colour code, or nullptr when the code matches none (the
// renderers then keep the sprites the scene gave them).
const Sprite* SpriteForName(const std::string& bname, const NameSprites& s);
const Sprite* SpriteForType(const std::string& btype, const TypeSprites& s);
// Puts the sprite chosen by the player's colour name / type on each renderer.
void PaintByName(const NameSprites& s, std::initializer_list<SpriteRenderer*> renderers);
void PaintByType(const TypeSprites& s, std::initializer_list<SpriteRenderer*> renderers);

// Level sounds follow the sound switch: a cue starts only while the sound is
// on, or a source is set to full volume or silence once and then just played.
bool PlayIfOn(AudioSource* source);
void SetVolumeBySwitch(AudioSource* source);
// A short buzz of the phone (milliseconds) where it can buzz, and only while the
// sound is on: the sound switch silences the buzz too.
void Buzz(Engine& engine, int ms);

}  // namespace level
}  // namespace bw
