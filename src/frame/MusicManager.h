// The background music: one clip looped for the whole run, across every scene
// load, at volume 0.5 while the sound switch is on and 0 while it is off.
// The first manager survives loads; any later copy removes itself at once.
#pragma once

#include "platform/components.h"
#include "platform/core/behaviour.h"

namespace bw {

class MusicManager : public Behaviour {
    BW_BEHAVIOUR(MusicManager)
public:
    static MusicManager* instance;  // the one live music manager, once it has started
    AudioClip gameMusic;

    void Fields(FieldBinder& f) override { f("gameMusic", gameMusic); }
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void CheckContent(ContentCheck& c) const override;

    AudioSource* source() const { return audioSource; }

private:
    AudioSource* audioSource = nullptr;  // made on our own object before the first frame
};

}  // namespace bw
