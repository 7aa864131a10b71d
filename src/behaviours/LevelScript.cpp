/*
 * Checks a level's content: the shared templates and next-level button first, then the level's own
 * CheckLevel. Failures go through Require, which puts the class name in front. The sprite and
 * sound checks use ChildSprite and Sound, the same lookups the levels have as members.
 */
#include "behaviours/LevelScript.h"

#include "platform/components.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {

void LevelScript::CheckContent(ContentCheck& c) const {
    c.RequireTemplate("Hand");
    c.RequireTemplate("StarParty");
    c.RequireTemplate("FactoryParty");
    c.RequireTemplate("NotYet");
    c.RequireTemplate("Ready");
    if (holdsNext_) Require(c, Next != nullptr, ".Next: the next-level button is not set");
    CheckLevel(c);
}

void LevelScript::Require(ContentCheck& c, bool ok, const std::string& message) const {
    if (!ok) c.Fail(TypeName() + message);
}

void LevelScript::RequireChildSprites(ContentCheck& c, const char* field, const GameObject* parent, int first,
                                      int count) const {
    // Must return here: the loop builds its message, parent->Path() included, even for a child
    // that passes.
    if (!parent) {
        Require(c, false, std::string(".") + field + ": not set");
        return;
    }
    // With first 2 and count 3 this checks children 2, 3 and 4; a count of 0 checks none.
    for (int i = first; i < first + count; ++i)
        Require(c, ChildSprite(parent, i) != nullptr,
                std::string(".") + field + ": child " + std::to_string(i) + " of '" + parent->Path() +
                    "' must carry a SpriteRenderer");
}

void LevelScript::RequireSound(ContentCheck& c, const char* what) const {
    Require(c, Sound() != nullptr, std::string(" needs an AudioSource on its object (") + what + ")");
}

AudioSource* LevelScript::Sound() const { return gameObject().Get<AudioSource>(); }

SpriteRenderer* LevelScript::ChildSprite(const GameObject* parent, int index) {
    GameObject* c = parent ? parent->Child(index) : nullptr;
    return c ? c->Get<SpriteRenderer>() : nullptr;
}

}  // namespace bw
