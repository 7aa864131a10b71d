// The channels of the mixer, one for each playing AudioSource; clips are
// decoded once and kept by file (the whole of it: sdl_audio.cpp).
// Not in a browser (the build leaves it out there), which plays sound on its own audio graph (web_audio.cpp).
#include "platform/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/mix.h"
#include "platform/core/diagnostics.h"
#include "platform/sdl/mixer_voice.h"

namespace bw::mixer {

namespace {

constexpr int kChannels = 32;
constexpr int kMaxChannels = 256;

int MixerVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

class MixerAudio : public AudioBackend {
public:
    MixerAudio() : voices_(kMaxChannels) {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        // The mixer opens at 16 bits (its default format); anything else is
        // played at plain channel volumes, without the ramps and the limiter.
        shaped_ = format == AUDIO_S16SYS && channels > 0;
        for (Voice& v : voices_) {
            v.rate = rate;
            v.channels = channels;
        }
        if (shaped_) {
            master_ = std::make_unique<Master>();
            master_->limiter = mix::Limiter(rate);
            master_->channels = channels;
            master_->fade = mix::OutputFade(rate);
            Mix_SetPostMix(MasterEffect, master_.get());
        }
        Grow(kChannels);
    }

    ~MixerAudio() override {
        // The output fades out first (the mixer's thread does it as it plays),
        // so the game never stops mid-wave; a device that has stopped playing
        // (paused, or stuck) is not waited for beyond 0.15 s.
        if (master_ && !paused_) {
            master_->closing.store(true, std::memory_order_release);
            for (int waited = 0; waited < 150 && !master_->silent.load(std::memory_order_acquire); waited += 5)
                SDL_Delay(5);
        }
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        for (auto& [path, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Play(AudioSource& s) override {
        Release(s, true);  // played again while it sounds: the old one fades out on its channel
        Mix_Chunk* chunk = Chunk(s.clip);
        if (!chunk) return;
        int ch = FreeChannel();
        if (ch < 0) return;  // every channel busy: the sound is skipped, the game goes on
        if (shaped_) {
            // The channel is idle, so its effect is not running: set it up, then play.
            Voice& v = voices_[static_cast<size_t>(ch)];
            bool waits = paused_ || (held_ && !s.music);  // it waits, silent
            v.ramp.Start(waits ? 0.0f : s.MixVolume(), s.FadeSeconds());
            v.ramp.SetPan(s.pan);
            v.target.store(v.ramp.target(), std::memory_order_relaxed);
            v.pan.store(s.pan, std::memory_order_relaxed);
            v.silent.store(waits, std::memory_order_relaxed);
            Mix_Volume(ch, MIX_MAX_VOLUME);
            Mix_UnregisterAllEffects(ch);
            Mix_RegisterEffect(ch, VoiceEffect, nullptr, &v);
        } else {
            Mix_Volume(ch, MixerVolume(s.MixVolume()));
        }
        if (Mix_PlayChannel(ch, chunk, s.loop ? -1 : 0) < 0) return;
        size_t at = static_cast<size_t>(ch);
        music_[at] = s.music;
        heldPaused_[at] = held_ && !s.music;
        if (paused_ || heldPaused_[at]) Mix_Pause(ch);
        owners_[at] = &s;
        looping_[at] = s.loop;
        s.channel = ch;
    }

    void Stop(AudioSource& s) override {
        Release(s, true);
    }

    void Update(float dt, float, const std::vector<AudioSource*>& sources) override {
        if (paused_) {
            if (pausing_ && Quiet()) {
                Mix_Pause(-1);
                pausing_ = false;
            }
            return;
        }
        HaltFadedChannels();
        if (held_) PauseHeldChannels();
        for (AudioSource* s : sources) {
            if (!s->isPlaying()) {
                Release(*s, false);
                continue;
            }
            bool mine = Owns(*s);
            if (mine) {
                SetVolume(s->channel, held_ && !s->music ? 0.0f : s->MixVolume());
                voices_[static_cast<size_t>(s->channel)].pan.store(s->pan, std::memory_order_relaxed);
            }
            s->AdvanceClock(dt);
            if (!s->isPlaying()) {
                // Over on the clock. A channel still looping in the mixer (the
                // source stopped looping while it played) must be stopped now.
                Release(*s, mine && looping_[static_cast<size_t>(s->channel)]);
            } else if (mine && !Mix_Playing(s->channel) && !heldPaused_[static_cast<size_t>(s->channel)]) {
                // The mixer got to the end first (a blocked clock, a short read).
                Release(*s, false);
                s->MarkFinished();
            }
        }
    }

    // Pausing fades every channel out first and pauses them once quiet (in
    // Update, which runs on while the game is paused); resuming lets this
    // frame's Update bring each source back up to its volume.
    void SetPaused(bool paused) override {
        if (paused == paused_) return;
        paused_ = paused;
        if (!shaped_) {
            if (paused) Mix_Pause(-1);
            else Mix_Resume(-1);
            return;
        }
        pausing_ = paused;
        if (paused) {
            for (Voice& v : voices_) v.target.store(0, std::memory_order_relaxed);
        } else {
            Mix_Resume(-1);
        }
    }

    // The effects fade out on their channels and are paused once quiet (in
    // Update); let go, they are resumed and this frame's Update brings each
    // back up to its volume.
    void HoldEffects(bool held) override {
        if (held == held_) return;
        held_ = held;
        for (size_t i = 0; i < owners_.size(); ++i) {
            if (music_[i]) continue;
            int ch = static_cast<int>(i);
            if (held) {
                if (shaped_) voices_[i].target.store(0, std::memory_order_relaxed);
                else if (Mix_Playing(ch)) {
                    Mix_Pause(ch);
                    heldPaused_[i] = true;
                }
            } else if (heldPaused_[i]) {
                heldPaused_[i] = false;
                if (!paused_) Mix_Resume(ch);
            }
        }
    }

private:
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<AudioSource*> owners_;  // by channel
    std::vector<bool> looping_;
    std::vector<bool> fading_;          // stopped, fading out; halted once silent
    std::vector<bool> music_;           // the channel plays the music (not held under an ad)
    std::vector<bool> heldPaused_;      // paused for a full-screen ad
    std::vector<Voice> voices_;         // by channel, made once: the mixer thread holds pointers into it
    std::unique_ptr<Master> master_;
    bool shaped_ = false;
    bool paused_ = false;
    bool pausing_ = false;  // paused, fading out: the channels are paused once quiet
    bool held_ = false;     // a full-screen ad: the effects are held

    void Grow(int n) {
        int now = Mix_AllocateChannels(n);
        owners_.resize(static_cast<size_t>(now), nullptr);
        looping_.resize(static_cast<size_t>(now), false);
        fading_.resize(static_cast<size_t>(now), false);
        music_.resize(static_cast<size_t>(now), false);
        heldPaused_.resize(static_cast<size_t>(now), false);
    }

    bool Owns(const AudioSource& s) const {
        return s.channel >= 0 && static_cast<size_t>(s.channel) < owners_.size() &&
               owners_[static_cast<size_t>(s.channel)] == &s;
    }

    void SetVolume(int ch, float volume) {
        if (shaped_) voices_[static_cast<size_t>(ch)].target.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
        else Mix_Volume(ch, MixerVolume(volume));
    }

    // Lets go of the source's channel; `stop` silences it: faded out over a few
    // milliseconds, the channel kept from other sounds until it is quiet.
    void Release(AudioSource& s, bool stop) {
        if (Owns(s)) {
            size_t ch = static_cast<size_t>(s.channel);
            if (stop && shaped_) {
                voices_[ch].target.store(0, std::memory_order_relaxed);
                fading_[ch] = true;
            } else if (stop) {
                Mix_HaltChannel(s.channel);
            }
            owners_[ch] = nullptr;
        }
        s.channel = -1;
    }

    // Every playing channel has faded out.
    bool Quiet() const {
        for (size_t i = 0; i < owners_.size(); ++i)
            if (Mix_Playing(static_cast<int>(i)) && !voices_[i].silent.load(std::memory_order_acquire)) return false;
        return true;
    }

    // Effects' channels that have faded out under an ad are paused where they are.
    void PauseHeldChannels() {
        for (size_t i = 0; i < owners_.size(); ++i) {
            int ch = static_cast<int>(i);
            if (music_[i] || heldPaused_[i] || fading_[i] || !Mix_Playing(ch)) continue;
            if (!voices_[i].silent.load(std::memory_order_acquire)) continue;
            voices_[i].target.store(0, std::memory_order_relaxed);
            Mix_Pause(ch);
            heldPaused_[i] = true;
        }
    }

    void HaltFadedChannels() {
        for (size_t i = 0; i < fading_.size(); ++i) {
            if (!fading_[i]) continue;
            int ch = static_cast<int>(i);
            if (voices_[i].silent.load(std::memory_order_acquire) || !Mix_Playing(ch)) {
                Mix_HaltChannel(ch);
                fading_[i] = false;
                heldPaused_[i] = false;
            }
        }
    }

    int FreeChannel() {
        for (size_t i = 0; i < owners_.size(); ++i)
            if (!owners_[i] && !fading_[i] && !heldPaused_[i] && !Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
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
        return LoadChunk(path);
    }

    // Decodes a clip with the mixer itself, at once.
    Mix_Chunk* LoadChunk(const std::string& path) {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) diag::Warningf("ballworks: cannot play %s: %s", path.c_str(), Mix_GetError());
        chunks_[path] = chunk;  // a broken clip is reported once
        return chunk;
    }
};

}  // namespace

std::unique_ptr<AudioBackend> MakeMixerAudio() { return std::make_unique<MixerAudio>(); }

}  // namespace bw::mixer
