/*
 * Advances the clock of each given source by game time, except while paused.
 */
#include "platform/audio/null_audio.h"

#include "platform/audio/audio_source.h"

namespace bw {

void NullAudio::Update(float dt, float, const std::vector<AudioSource*>& sources) {
    if (paused_) return;
    for (AudioSource* s : sources) s->AdvanceClock(dt);
}

}  // namespace bw
