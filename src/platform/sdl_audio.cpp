// Sound through SDL_mixer. Every playing AudioSource holds one mixer channel;
// clips are decoded once and kept by file. The game clock stays in charge of a
// source's state (its time and when it ends), exactly as headless; the mixer
// only makes it heard. A sound that ends on the clock is left to ring out its
// last few milliseconds on its channel rather than cut with a click.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio.h"
#include "components.h"
#include "media.h"

namespace bw {

namespace {

constexpr int kChannels = 32;
constexpr int kMaxChannels = 256;

int MixerVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

class MixerAudio : public AudioBackend {
public:
    MixerAudio() { Grow(kChannels); }

    ~MixerAudio() override {
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Play(AudioSource& s) override {
        Release(s, true);
        Mix_Chunk* chunk = Chunk(s.clip);
        if (!chunk) return;
        int ch = FreeChannel();
        if (ch < 0) return;  // every channel busy: the sound is skipped, the game goes on
        Mix_Volume(ch, MixerVolume(s.volume));
        if (Mix_PlayChannel(ch, chunk, s.loop ? -1 : 0) < 0) return;
        if (paused_) Mix_Pause(ch);
        owners_[static_cast<size_t>(ch)] = &s;
        looping_[static_cast<size_t>(ch)] = s.loop;
        s.channel = ch;
    }

    void Stop(AudioSource& s) override { Release(s, true); }

    void Update(float dt, const std::vector<AudioSource*>& sources) override {
        if (paused_) return;
        for (AudioSource* s : sources) {
            if (!s->isPlaying()) {
                Release(*s, false);
                continue;
            }
            bool mine = Owns(*s);
            if (mine) Mix_Volume(s->channel, MixerVolume(s->volume));
            s->AdvanceClock(dt);
            if (!s->isPlaying()) {
                // Over on the clock. A channel still looping in the mixer (the
                // source stopped looping while it played) must be stopped now.
                Release(*s, mine && looping_[static_cast<size_t>(s->channel)]);
            } else if (mine && !Mix_Playing(s->channel)) {
                // The mixer got to the end first (a blocked clock, a short read).
                Release(*s, false);
                s->MarkFinished();
            }
        }
    }

    void SetPaused(bool paused) override {
        paused_ = paused;
        if (paused) Mix_Pause(-1);
        else Mix_Resume(-1);
    }

private:
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<AudioSource*> owners_;  // by channel
    std::vector<bool> looping_;
    bool paused_ = false;

    void Grow(int n) {
        int now = Mix_AllocateChannels(n);
        owners_.resize(static_cast<size_t>(now), nullptr);
        looping_.resize(static_cast<size_t>(now), false);
    }

    bool Owns(const AudioSource& s) const {
        return s.channel >= 0 && static_cast<size_t>(s.channel) < owners_.size() &&
               owners_[static_cast<size_t>(s.channel)] == &s;
    }

    // Lets go of the source's channel; `halt` silences it at once.
    void Release(AudioSource& s, bool halt) {
        if (Owns(s)) {
            if (halt) Mix_HaltChannel(s.channel);
            owners_[static_cast<size_t>(s.channel)] = nullptr;
        }
        s.channel = -1;
    }

    int FreeChannel() {
        for (size_t i = 0; i < owners_.size(); ++i)
            if (!owners_[i] && !Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
        int n = static_cast<int>(owners_.size());
        if (n >= kMaxChannels) return -1;
        Grow(std::min(kMaxChannels, n * 2));
        return static_cast<int>(owners_.size()) > n ? n : -1;
    }

    Mix_Chunk* Chunk(const AudioClip& clip) {
        if (!clip) return nullptr;
        const std::string& path = clip.asset->path;
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) std::fprintf(stderr, "ballworks: cannot play %s: %s\n", path.c_str(), Mix_GetError());
        chunks_[path] = chunk;  // a broken clip is reported once
        return chunk;
    }
};

}  // namespace

std::unique_ptr<AudioBackend> sdl::CreateMixerAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "ballworks: no sound (SDL: %s); playing silently\n", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "ballworks: no sound (%s); playing silently\n", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<MixerAudio>();
}

}  // namespace bw
