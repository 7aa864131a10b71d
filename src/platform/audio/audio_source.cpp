/*
 * Keeps a sound's play state and clock, and passes starts and stops on to the world's audio
 * backend. A source registers with the world when attached, may start by itself on going live, and
 * stops when it is no longer live or is removed. The backend drives AdvanceClock, which wraps a
 * loop or ends a one-shot, and reads the pan that PlaceAudioSources sets.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/audio/mix.h"
#include "platform/core/dump_writer.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_image.h"

namespace bw {

void AudioSource::Fields(FieldBinder& f) {
    f("clip", clip);
    f("volume", volume, {0, 1});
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
    world().audio().Play(*this);
}

void AudioSource::Stop() {
    // A sound that ended through MarkFinished has already cleared the flag, so the backend isn't
    // told to stop it.
    if (playing_) world().audio().Stop(*this);
    playing_ = false;
    time_ = 0;
}

void AudioSource::AdvanceClock(float dt) {
    if (!playing_) return;
    time_ += dt;
    float len = clip.length();
    // A clip of no length ends at its first advance, even as a loop, which also keeps fmod from a
    // zero divisor.
    if (len <= 0) {
        MarkFinished();
    } else if (time_ >= len) {
        // The overshoot is kept: a 2 s loop at 1.9 s, advanced by 0.3 s, goes on from 0.2 s.
        if (loop) time_ = std::fmod(time_, len);
        else MarkFinished();
    }
}

float AudioSource::MixVolume() const { return volume * (music ? mix::kMusicBus : 1.0f); }

float AudioSource::FadeSeconds() const {
    if (music) return mix::kRampSeconds;
    return loop || clip.length() > mix::kLongSoundSeconds ? mix::kLoopFadeSeconds : mix::kRampSeconds;
}

namespace {
// A sound of the UI: on a screen-space picture or button, or under one.
bool OnUi(const GameObject& o) {
    for (const GameObject* at = &o; at; at = at->parent())
        if (at->Get<UiImage>() || at->Get<UiButton>()) return true;
    return false;
}
}  // namespace

void PlaceAudioSources(World& engine, const std::vector<AudioSource*>& sources) {
    const Camera* camera = engine.mainCamera();
    float width = static_cast<float>(std::max(1, engine.screenWidth()));
    for (AudioSource* s : sources) {
        if (!s->isPlaying()) continue;
        float pan = 0;
        if (!s->music && camera && !OnUi(s->gameObject())) {
            float x = camera->WorldToScreenPoint(s->gameObject().position()).x;
            // Three quarters across the screen gives 0.5, then 0.175 after kPanWidth; anything off
            // screen is held at the edge's pan.
            pan = std::clamp(2 * x / width - 1, -1.0f, 1.0f) * mix::kPanWidth;
        }
        s->pan = pan;
    }
}

void AudioSource::OnAttached() { world().RegisterAudioSource(this); }

void AudioSource::OnLiveChanged(bool live) {
    if (live && playOnWake && clip) Play();
    if (!live) Stop();
}

void AudioSource::OnRemoved() {
    Stop();
    world().UnregisterAudioSource(this);
}

}  // namespace bw
