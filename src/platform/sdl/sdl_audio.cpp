// Sound in a window, through SDL_mixer (a browser's is web_audio.cpp). Every playing AudioSource holds one mixer channel;
// clips are decoded once and kept by file. The game clock stays in charge of a
// source's state (its time and when it ends), exactly as headless; the mixer
// only makes it heard. A sound that ends on the clock is left to ring out its
// last few milliseconds on its channel rather than cut with a click.
//
// Every channel plays at the mixer's full volume; its effect applies the
// source's volume and place with the ramps and pans of mix.h (so starts, stops
// and the sound switch never click; loops fade in and out), and the mix passes
// the limiter on its way out. A stopped sound fades out on its channel, which
// is halted, and free again, once quiet. Under a full-screen ad the effects'
// channels fade out and are paused until it closes; the music plays on. As the
// game quits, the whole output fades out before the device closes.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mix.h"
#include "platform/core/diagnostics.h"
#include "platform/sdl/media.h"


namespace bw {

namespace {

constexpr int kChannels = 32;
constexpr int kMaxChannels = 256;

int MixerVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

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

void VoiceEffect(int, void* stream, int len, void* udata) {
    auto* v = static_cast<Voice*>(udata);
    v->ramp.SetTarget(v->target.load(std::memory_order_relaxed));
    v->ramp.SetPan(v->pan.load(std::memory_order_relaxed));
    int frames = len / (static_cast<int>(sizeof(std::int16_t)) * v->channels);
    v->ramp.Apply(static_cast<std::int16_t*>(stream), frames, v->channels, v->rate);
    v->silent.store(v->ramp.Silent(), std::memory_order_release);
}

struct Master {
    mix::Limiter limiter;
    int channels;
    mix::OutputFade fade;
    std::atomic<bool> closing{false};  // set by the game's thread as it quits
    std::atomic<bool> silent{false};   // the fade is over
};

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

// Frames mixed at a time (on a thread of SDL's own).
constexpr int kMixFrames = 1024;

// Opens the sound device; false, with the one message a player sees, when none opens.
bool OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        diag::Warningf("ballworks: no sound (SDL: %s); playing silently", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kMixFrames) != 0) {
        diag::Warningf("ballworks: no sound (%s); playing silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Devices being opened on worker threads right now: SDL must not be shut down
// (the window's end) while one is halfway through its start.
std::mutex openingLock;
std::condition_variable openingDone;
int opening = 0;

// Opens the device on a worker thread, so a slow or missing one never holds up
// the first picture (finding out that there is none can take a tenth of a
// second). Until it is open the clocks run as they do headless; the sources
// started meanwhile start from their beginning once it is, so the music's
// opening is never lost. The worker only opens the device: every mixer call
// after that is made here, on the game's thread. (A browser plays sound on its
// own audio graph instead: web_audio.cpp.)
class LateMixerAudio : public AudioBackend {
public:
    LateMixerAudio() {
        {
            std::lock_guard<std::mutex> guard(openingLock);
            ++opening;
        }
        opener_ = std::thread([this] {
            opened_ = OpenDevice();
            SDL_TLSCleanup();  // SDL's own per-thread data (its error text) goes with the thread
            done_.store(true, std::memory_order_release);
            std::lock_guard<std::mutex> guard(openingLock);
            --opening;
            openingDone.notify_all();
        });
    }

    ~LateMixerAudio() override {
        if (opener_.joinable()) opener_.join();
        if (mixer_) mixer_.reset();  // closes the device
        else if (opened_) {
            Mix_CloseAudio();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    void Play(AudioSource& s) override {
        if (mixer_) return mixer_->Play(s);
        if (std::find(waiting_.begin(), waiting_.end(), &s) == waiting_.end()) waiting_.push_back(&s);
    }

    void Stop(AudioSource& s) override {
        if (mixer_) return mixer_->Stop(s);
        waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), &s), waiting_.end());
    }

    void Update(float dt, float realDt, const std::vector<AudioSource*>& sources) override {
        // Not in the first frame: handing over starts the music, whose decoding
        // would hold up the first picture; the music starts from its beginning a frame later.
        const bool first = updates_++ == 0;
        if (!first && !mixer_ && !settled_ && done_.load(std::memory_order_acquire)) Settle(sources);
        if (mixer_) return mixer_->Update(dt, realDt, sources);
        if (paused_) return;
        for (AudioSource* s : sources) s->AdvanceClock(dt);
    }

    void SetPaused(bool paused) override {
        paused_ = paused;
        if (mixer_) mixer_->SetPaused(paused);
    }

    void HoldEffects(bool held) override {
        held_ = held;
        if (mixer_) mixer_->HoldEffects(held);
    }

private:
    std::atomic<bool> done_{false};
    bool opened_ = false;  // written by the worker before done_
    bool settled_ = false;
    bool paused_ = false;
    bool held_ = false;
    long updates_ = 0;
    std::unique_ptr<MixerAudio> mixer_;
    std::vector<AudioSource*> waiting_;  // started before the device was open; compared, never followed
    std::thread opener_;

    // The device is open (or will never be): hand over to the mixer.
    void Settle(const std::vector<AudioSource*>& sources) {
        settled_ = true;
        if (opener_.joinable()) opener_.join();
        opener_ = std::thread();
        if (opened_) {
            mixer_ = std::make_unique<MixerAudio>();
            if (paused_) mixer_->SetPaused(true);
            if (held_) mixer_->HoldEffects(true);
            // Only sources still in the scene and still playing on their clock.
            for (AudioSource* s : sources)
                if (s->isPlaying() && std::find(waiting_.begin(), waiting_.end(), s) != waiting_.end())
                    mixer_->Play(*s);
        }
        waiting_.clear();
    }
};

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

void sdl::WaitForSoundDevices() {
    std::unique_lock<std::mutex> guard(openingLock);
    openingDone.wait(guard, [] { return opening == 0; });
}

std::unique_ptr<AudioBackend> sdl::CreateMixerAudio(bool openNow) {
    if (!openNow) return std::make_unique<LateMixerAudio>();
    if (!OpenDevice()) return nullptr;
    return std::make_unique<MixerAudio>();
}

}  // namespace bw
