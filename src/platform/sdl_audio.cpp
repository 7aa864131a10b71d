// Sound through SDL_mixer. Every playing AudioSource holds one mixer channel;
// clips are decoded once and kept by file. The game clock stays in charge of a
// source's state (its time and when it ends), exactly as headless; the mixer
// only makes it heard. A sound that ends on the clock is left to ring out its
// last few milliseconds on its channel rather than cut with a click.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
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

// Opens the sound device; false, with the one message a player sees, when none opens.
bool OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "ballworks: no sound (SDL: %s); playing silently\n", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "ballworks: no sound (%s); playing silently\n", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

#if !defined(__EMSCRIPTEN__)
// Opens the device on a worker thread, so a slow or missing one never holds up
// the first picture (finding out that there is none can take a tenth of a
// second). Until it is open the clocks run as they do headless; the sources
// started meanwhile start from their beginning once it is, so the music's
// opening is never lost. The worker only opens the device: every mixer call
// after that is made here, on the game's thread.
class LateMixerAudio : public AudioBackend {
public:
    LateMixerAudio() : opener_([this] {
        opened_ = OpenDevice();
        SDL_TLSCleanup();  // SDL's own per-thread data (its error text) goes with the thread
        done_.store(true, std::memory_order_release);
    }) {}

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

    void Update(float dt, const std::vector<AudioSource*>& sources) override {
        if (!mixer_ && !settled_ && done_.load(std::memory_order_acquire)) Settle(sources);
        if (mixer_) return mixer_->Update(dt, sources);
        if (paused_) return;
        for (AudioSource* s : sources) s->AdvanceClock(dt);
    }

    void SetPaused(bool paused) override {
        paused_ = paused;
        if (mixer_) mixer_->SetPaused(paused);
    }

private:
    std::atomic<bool> done_{false};
    bool opened_ = false;  // written by the worker before done_
    bool settled_ = false;
    bool paused_ = false;
    std::unique_ptr<MixerAudio> mixer_;
    std::vector<AudioSource*> waiting_;  // started before the device was open; compared, never followed
    std::thread opener_;

    // The device is open (or will never be): hand over to the mixer.
    void Settle(const std::vector<AudioSource*>& sources) {
        settled_ = true;
        opener_.join();
        opener_ = std::thread();
        if (opened_) {
            mixer_ = std::make_unique<MixerAudio>();
            if (paused_) mixer_->SetPaused(true);
            // Only sources still in the scene and still playing on their clock.
            for (AudioSource* s : sources)
                if (s->isPlaying() && std::find(waiting_.begin(), waiting_.end(), s) != waiting_.end())
                    mixer_->Play(*s);
        }
        waiting_.clear();
    }
};
#endif

}  // namespace

std::unique_ptr<AudioBackend> sdl::CreateMixerAudio(bool openNow) {
#if !defined(__EMSCRIPTEN__)
    if (!openNow) return std::make_unique<LateMixerAudio>();
#endif
    if (!OpenDevice()) return nullptr;
    return std::make_unique<MixerAudio>();
}

}  // namespace bw
