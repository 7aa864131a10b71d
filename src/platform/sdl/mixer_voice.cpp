// Not in a browser (the build leaves it out there), which plays sound on its own audio graph (web_audio.cpp).
#include "platform/sdl/mixer_voice.h"

#include <cstdint>

namespace bw::mixer {

void VoiceEffect(int, void* stream, int len, void* udata) {
    auto* v = static_cast<Voice*>(udata);
    v->ramp.SetTarget(v->target.load(std::memory_order_relaxed));
    v->ramp.SetPan(v->pan.load(std::memory_order_relaxed));
    int frames = len / (static_cast<int>(sizeof(std::int16_t)) * v->channels);
    v->ramp.Apply(static_cast<std::int16_t*>(stream), frames, v->channels, v->rate);
    v->silent.store(v->ramp.Silent(), std::memory_order_release);
}

void MasterEffect(void* udata, Uint8* stream, int len) {
    auto* m = static_cast<Master*>(udata);
    int frames = len / (static_cast<int>(sizeof(std::int16_t)) * m->channels);
    auto* samples = reinterpret_cast<std::int16_t*>(stream);
    m->limiter.Process(samples, frames, m->channels);
    if (m->closing.load(std::memory_order_acquire)) {
        m->fade.Close();
        m->fade.Process(samples, frames, m->channels);
        m->silent.store(m->fade.Silent(), std::memory_order_release);
    }
}

}  // namespace bw::mixer
