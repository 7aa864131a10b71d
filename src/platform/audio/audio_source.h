#pragma once

#include <vector>

#include "platform/core/asset_handles.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace bw {

// A sound on an object. The audio backend plays it; headless runs keep its state.
class AudioSource : public Component {
public:
    static constexpr const char* kTypeName = "AudioSource";
    const char* TypeName() const override { return kTypeName; }
    void Fields(FieldBinder& f) override;
    void Dump(DumpWriter& w) const override;
    int dumpRank() const override;

    AudioClip clip;
    float volume = 1;        // 0..1, a factor of the clip's own level
    bool loop = false;
    bool playOnWake = false; // starts by itself whenever its object becomes active
    // The game's music rather than an effect: heard in the middle, starts and
    // stops on the short ramp, and plays on under a full-screen ad.
    bool music = false;
    // Where it is heard, -1 left .. 1 right: set each frame by where its object
    // is on the screen (PlaceAudioSources); the UI and the music in the middle.
    float pan = 0;

    // How long a whole swing of its gain takes, in seconds: a loop or a long
    // sound fades in and out over a fifth of a second, a short one ramps in a few
    // milliseconds (its own attack and tail do the rest).
    float FadeSeconds() const;
    // The gain it enters the mix with: its volume, on the music's bus for the
    // music (mix::kMusicBus).
    float MixVolume() const;

    void Play();             // from the start
    void Stop();
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }  // seconds into the clip

    // Backend bookkeeping.
    int channel = -1;
    void AdvanceClock(float dt);
    void MarkFinished() { playing_ = false; time_ = 0; }

protected:
    void OnAttached() override;
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;

private:
    bool playing_ = false;
    float time_ = 0;
};

class World;

// Places every sound of the frame by where its object is on the main camera's
// screen, gently: a sound at the screen's edge sits mix::kPanWidth to that side.
void PlaceAudioSources(World& engine, const std::vector<AudioSource*>& sources);

}  // namespace bw
