// The base of every level script. A level states only its own fields and steps;
// what every level shares lives here: the next-level button, the content every
// level needs (the hint hand and the stars), and the patterns of the level
// conventions as members (tap picking, hint hands, the celebration, colour
// sprites, sound gating).
#pragma once

#include <initializer_list>
#include <string>

#include "behaviours/LevelConventions.h"
#include "behaviours/TouchFeedback.h"
#include "platform/core/behaviour.h"

namespace bw {

class AudioSource;
class SpriteRenderer;

class LevelScript : public Behaviour {
public:
    // The control that leads on to the next level: inactive until the celebration.
    // Each level binds it in Fields() at its own place in its field list.
    GameObject* Next = nullptr;

    // The shared checks, then the level's own (CheckLevel).
    void CheckContent(ContentCheck& c) const final;

protected:
    // A level that keeps its next-level button elsewhere (on a piece of its
    // machine) says so, and the check does not ask for `Next` here.
    explicit LevelScript(bool holdsNext = true) : holdsNext_(holdsNext) {}

    // What this level expects of its scene beyond the shared checks.
    virtual void CheckLevel(ContentCheck&) const {}
    // Reports this class's name followed by `message` (".Field: ..." or ": ..."), unless `ok`.
    void Require(ContentCheck& c, bool ok, const std::string& message) const;
    // Children [first, first + count) of `parent` must each carry a SpriteRenderer;
    // `field` names the field that holds `parent` in the message.
    void RequireChildSprites(ContentCheck& c, const char* field, const GameObject* parent, int first,
                             int count) const;
    // This level's object must carry an AudioSource (`what` says what it plays).
    void RequireSound(ContentCheck& c, const char* what) const;

    // Tap picking: the object (or collider) under a tap that began this frame; nullptr otherwise.
    GameObject* Tapped() const { return level::TappedObject(engine()); }
    Collider* TappedCollider() const { return level::TappedCollider(engine()); }

    // The hint hand and the second hand, at a world point at depth 0.
    void ShowHand(Vec2 at) const { level::ShowHand(engine(), at); }
    void ClearHand() const { level::ClearHand(engine()); }
    void ShowHand2(Vec2 at) const { level::ShowHand2(engine(), at); }
    void ClearHand2() const { level::ClearHand2(engine()); }

    // The end of the level: stars at `at` for three seconds, and `Next` shown.
    void Celebrate(Vec2 at) const { level::Celebrate(engine(), at, Next); }

    // The touch answers (TouchFeedback.h), by the object whose pictures answer;
    // nothing for nullptr. A tap on a control that cannot act now is refused.
    static void NotYet(GameObject* look) {
        if (look) level::NotYet(*look);
    }
    static void Beckon(GameObject* look, bool on) {
        if (look) level::Beckon(*look, on);
    }
    static void SetBusy(GameObject* look, bool busy) {
        if (look) level::SetBusy(*look, busy);
    }
    static void SetWorking(GameObject* look, bool on) {
        if (look) level::SetWorking(*look, on);
    }

    // This level's own sound (the AudioSource on its object), or nullptr.
    AudioSource* Sound() const;
    // The SpriteRenderer of child `index` of `parent`, or nullptr.
    static SpriteRenderer* ChildSprite(const GameObject* parent, int index);

private:
    bool holdsNext_;
};

}  // namespace bw
