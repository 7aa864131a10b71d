// The mixer thread's side of the sound in a window (sdl_audio.cpp): each
// channel's gain ramped and panned in its effect, and the limiter and the
// closing fade on the whole mix.
#pragma once

#include <atomic>

#include <SDL_stdinc.h>

#include "platform/audio/mix.h"

namespace bw::mixer {

// One mixer channel's gain, shared by the game's thread (which sets where it
// is headed) and the mixer's (which ramps it, sample by sample, in the
// channel's effect).
struct Voice {
    std::atomic<float> target{0};
    std::atomic<float> pan{0};
    std::atomic<bool> silent{false};  // faded out all the way: the channel may be halted
    mix::GainRamp ramp;               // the mixer thread's own once the channel plays
    int rate = mix::kRate;
    int channels = mix::kFrameChannels;
};

// A channel's effect (Mix_RegisterEffect): `udata` is its Voice.
void VoiceEffect(int channel, void* stream, int len, void* udata);

struct Master {
    mix::Limiter limiter;
    int channels;
    mix::OutputFade fade;
    std::atomic<bool> closing{false};  // set by the game's thread as it quits
    std::atomic<bool> silent{false};   // the fade is over
};

// The effect on the whole mix (Mix_SetPostMix): `udata` is the Master.
void MasterEffect(void* udata, Uint8* stream, int len);

}  // namespace bw::mixer
