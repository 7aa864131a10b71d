// Where sounds go. The window build plays them with SDL_mixer; headless runs
// use NullAudio (null_audio.h), which plays nothing but advances each source's clock.
#pragma once

#include <vector>

namespace bw {

class AudioSource;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(AudioSource& s) = 0;
    virtual void Stop(AudioSource& s) = 0;
    // Once a frame: follow volumes and loops, advance clocks, notice finished sounds.
    virtual void Update(float dt, const std::vector<AudioSource*>& sources) = 0;
    virtual void SetPaused(bool paused) = 0;
};

}  // namespace bw
