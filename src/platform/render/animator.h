#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace bw {

class Assets;

struct AnimatorState;

// Plays keyframed clips from an animation file (<content>/animations/<controller>.json).
// Enabling it plays the default state; triggers move between states.
class Animator : public Component {
public:
    using KindClass = Animator;
    static constexpr ComponentKind kKind = ComponentKind::Animator;
    static constexpr const char* kTypeName = "Animator";
    const char* TypeName() const override { return kTypeName; }
    Animator();
    ~Animator() override;
    void Fields(FieldBinder& f) override;
    void Dump(DumpWriter& w) const override;
    int dumpRank() const override;

    std::string controller;   // animation file name, without extension
    std::string lastTrigger;  // for the dump

    void SetTrigger(const std::string& name);
    void Advance(float dt);   // called by the engine every frame while live

    // The state playing now ("" before the file is loaded or when it has none)
    // and the seconds since it began.
    std::string currentState() const;
    float stateTime() const;

    std::unique_ptr<AnimatorState> state;

    // Its animation file is there and sound.
    void CheckContent(ContentCheck& c) const override;

protected:
    void OnLiveChanged(bool live) override;
};

// Problems in the animation file <content>/animations/<controller>.json, one
// line each; empty when it loads cleanly. For the content checker.
std::vector<std::string> CheckAnimationFile(Assets& assets, const std::string& controller);

}  // namespace bw
