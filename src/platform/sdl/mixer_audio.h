// The sound of a window's game on an open mixer (sdl_audio.cpp opens it):
// every playing AudioSource on a mixer channel of its own.
#pragma once

#include <memory>

#include "platform/audio/audio.h"

namespace bw::mixer {

// Plays the game's sources on the mixer, which must be open; closes it, and
// the sound device, when destroyed.
std::unique_ptr<AudioBackend> MakeMixerAudio();

}  // namespace bw::mixer
