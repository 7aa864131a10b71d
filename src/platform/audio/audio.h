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
    // Once a frame: follow volumes, loops and pans, advance clocks by the game's
    // `dt`, notice finished sounds. `realDt` is the time that passed meanwhile
    // (the game's clock stands still under a full-screen ad; the music does not).
    virtual void Update(float dt, float realDt, const std::vector<AudioSource*>& sources) = 0;
    // The app is in the background: everything fades out and holds still.
    virtual void SetPaused(bool paused) = 0;
    // A full-screen ad covers the game: the effects fade out and hold still
    // until it closes, then carry on from where they were; the music plays on.
    virtual void HoldEffects(bool held) = 0;
};

}  // namespace bw
