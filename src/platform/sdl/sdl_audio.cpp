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
//
// The device is opened here; the channels of the playing sources are
// mixer_audio.cpp, the mixer thread's ramps and limiter mixer_voice.cpp, and
// decoding a clip for the offline mix clip_decode.cpp.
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
#include "platform/sdl/mixer_audio.h"

namespace bw {

namespace {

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
    std::unique_ptr<AudioBackend> mixer_;
    std::vector<AudioSource*> waiting_;  // started before the device was open; compared, never followed
    std::thread opener_;

    // The device is open (or will never be): hand over to the mixer.
    void Settle(const std::vector<AudioSource*>& sources) {
        settled_ = true;
        if (opener_.joinable()) opener_.join();
        opener_ = std::thread();
        if (opened_) {
            mixer_ = mixer::MakeMixerAudio();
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
}  // namespace

void sdl::WaitForSoundDevices() {
    std::unique_lock<std::mutex> guard(openingLock);
    openingDone.wait(guard, [] { return opening == 0; });
}

std::unique_ptr<AudioBackend> sdl::CreateMixerAudio(bool openNow) {
    if (!openNow) return std::make_unique<LateMixerAudio>();
    if (!OpenDevice()) return nullptr;
    return mixer::MakeMixerAudio();
}

}  // namespace bw
