// The sound backend of headless runs: plays nothing, but advances each source's clock.
#pragma once

#include <vector>

#include "platform/audio/audio.h"

namespace bw {

class NullAudio : public AudioBackend {
public:
    void Play(AudioSource&) override {}
    void Stop(AudioSource&) override {}
    void Update(float dt, float realDt, const std::vector<AudioSource*>& sources) override;
    void SetPaused(bool paused) override { paused_ = paused; }
    void HoldEffects(bool) override {}

private:
    bool paused_ = false;
};

}  // namespace bw
