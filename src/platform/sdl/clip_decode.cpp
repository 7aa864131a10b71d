// Decoding a clip whole, in the format of the offline mix, with the mixer.
// Not in a browser (the build leaves it out there), which decodes on its own audio graph (web_audio.cpp).
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/mix.h"
#include "platform/sdl/media.h"

namespace bw {

namespace {

// The format the offline mix is made in.
bool IsMixFormat(int rate, Uint16 format, int channels) {
    return rate == mix::kRate && format == AUDIO_S16SYS && channels == mix::kFrameChannels;
}

// Decodes one clip with the mixer, which must be open.
bool DecodeOpen(const std::string& path, std::vector<std::int16_t>& frames, std::string& error) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        error = path + ": " + Mix_GetError();
        return false;
    }
    std::vector<Uint8> bytes(chunk->abuf, chunk->abuf + chunk->alen);
    Mix_FreeChunk(chunk);
    if (!IsMixFormat(rate, format, channels)) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, mix::kFrameChannels,
                              mix::kRate) < 0) {
            error = path + ": " + SDL_GetError();
            return false;
        }
        cvt.len = static_cast<int>(bytes.size());
        bytes.resize(bytes.size() * static_cast<size_t>(cvt.len_mult));
        cvt.buf = bytes.data();
        if (SDL_ConvertAudio(&cvt) != 0) {
            error = path + ": " + SDL_GetError();
            return false;
        }
        bytes.resize(static_cast<size_t>(cvt.len_cvt));
    }
    frames.resize(bytes.size() / sizeof(std::int16_t));
    std::copy(bytes.begin(), bytes.begin() + static_cast<long>(frames.size() * sizeof(std::int16_t)),
              reinterpret_cast<Uint8*>(frames.data()));
    return true;
}

}  // namespace

bool sdl::DecodeClip(const std::string& path, std::vector<std::int16_t>& frames, std::string& error) {
    std::string why;
    if (!LoadMixer(why)) {
        error = "cannot decode sounds: " + why;
        return false;
    }
    if (Mix_QuerySpec(nullptr, nullptr, nullptr)) return DecodeOpen(path, frames, error);
    // No mixer open: open one on SDL's silent driver just for this, in the
    // format of the offline mix.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    bool up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!up) {
        error = std::string("cannot decode sounds: ") + SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    bool ok = Mix_OpenAudio(mix::kRate, AUDIO_S16SYS, mix::kFrameChannels, 1024) == 0;
    if (ok) ok = DecodeOpen(path, frames, error);
    else error = std::string("cannot decode sounds: ") + Mix_GetError();
    if (Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return ok;
}

}  // namespace bw
