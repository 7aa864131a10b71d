/*
 * Holds one sound's playing flag and clock, and passes starts and stops to the backend that
 * WorldAudio gives for its engine. The backend in turn drives AdvanceClock from its Update, which
 * ends or wraps the sound. Going live may start it; going idle or being removed stops it.
 */
#include "platform/audio/audio_source.h"

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/dump_writer.h"
#include "platform/core/world.h"

namespace bw {

void AudioSource::Fields(FieldBinder& f) {
    f("clip", clip);
    f("volume", volume);
    f("loop", loop);
    f("playOnWake", playOnWake);
}

void AudioSource::Dump(DumpWriter& w) const {
    if (w.Has("audio")) return;
    w.Begin("audio");
    w.Bool("playing", isPlaying());
    w.Number("volume", volume);
    w.Bool("loop", loop);
    NameOrNull(w, "clip", clip.name());
    w.Number("length", clip.length());
    w.End();
}

int AudioSource::dumpRank() const { return dump_rank::kAudio; }

void AudioSource::Play() {
    playing_ = true;
    time_ = 0;
    WorldAudio(engine()).Play(*this);
}

void AudioSource::Stop() {
    // The backend hears of a stop only while the sound plays, so stopping twice tells it once.
    if (playing_) WorldAudio(engine()).Stop(*this);
    playing_ = false;
    time_ = 0;
}

void AudioSource::AdvanceClock(float dt) {
    if (!playing_) return;
    time_ += dt;
    float len = clip.length();
    if (len <= 0) {
        MarkFinished();
    } else if (time_ >= len) {
        // A 2 s loop at 2.3 s carries on from 0.3 s, keeping the overshoot.
        if (loop) time_ = std::fmod(time_, len);
        else MarkFinished();
    }
}

void AudioSource::OnAttached() { WorldRegisterAudioSource(engine(), this); }

void AudioSource::OnLiveChanged(bool live) {
    if (live && playOnWake && clip) Play();
    if (!live) Stop();
}

void AudioSource::OnRemoved() {
    Stop();
    WorldUnregisterAudioSource(engine(), this);
}

}  // namespace bw
