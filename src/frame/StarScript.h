// A sound cue: plays its object's own sound once, as the object starts, at the
// sound switch's volume. The volume is set once; a cue already sounding does not
// follow a later change of the switch.
#pragma once

#include "platform/components.h"
#include "platform/core/behaviour.h"

namespace bw {

class StarScript : public Behaviour {
    BW_BEHAVIOUR(StarScript)
public:
    AudioSource* Mu = nullptr;  // taken from the object before the first frame

    void Fields(FieldBinder& f) override { f("Mu", Mu); }
    void OnStart() override;
    void CheckContent(ContentCheck& c) const override;
};

}  // namespace bw
