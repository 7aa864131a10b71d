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
#include <dlfcn.h>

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

// SDL_mixer, with the sixty-odd codec, synthesiser and sound-server libraries
// behind it, is loaded with the first sound device or clip decoded, not with
// the media library: the window's start, which waits for the media library,
// never waits for them, and a window with --no-audio never loads them. The
// mixer's calls made here go to the loaded library through these.
namespace bw {
namespace {
struct MixerLibrary {
    bool tried = false;
    std::string why;  // why it could not be loaded
    int(SDLCALL* init)(int) = nullptr;
    void(SDLCALL* quit)() = nullptr;
    int(SDLCALL* openAudio)(int, Uint16, int, int) = nullptr;
    void(SDLCALL* closeAudio)() = nullptr;
    int(SDLCALL* querySpec)(int*, Uint16*, int*) = nullptr;
    int(SDLCALL* allocateChannels)(int) = nullptr;
    Mix_Chunk*(SDLCALL* loadWav)(const char*) = nullptr;
    void(SDLCALL* freeChunk)(Mix_Chunk*) = nullptr;
    void(SDLCALL* setPostMix)(void(SDLCALL*)(void*, Uint8*, int), void*) = nullptr;
    int(SDLCALL* registerEffect)(int, Mix_EffectFunc_t, Mix_EffectDone_t, void*) = nullptr;
    int(SDLCALL* unregisterAllEffects)(int) = nullptr;
    int(SDLCALL* playChannel)(int, Mix_Chunk*, int) = nullptr;
    int(SDLCALL* volume)(int, int) = nullptr;
    int(SDLCALL* haltChannel)(int) = nullptr;
    void(SDLCALL* pause)(int) = nullptr;
    void(SDLCALL* resume)(int) = nullptr;
    int(SDLCALL* playing)(int) = nullptr;
};
MixerLibrary mixerLibrary;  // filled once, under mixerLoading, before any call goes through it
std::mutex mixerLoading;

template <typename F>
bool Bind(void* library, const char* name, F& to) {
    to = reinterpret_cast<F>(dlsym(library, name));
    return to != nullptr;
}
}  // namespace

bool sdl::LoadMixer(std::string& why) {
    std::lock_guard<std::mutex> guard(mixerLoading);
    MixerLibrary& m = mixerLibrary;
    if (!m.tried) {
        m.tried = true;
        void* library = nullptr;
        for (const char* name : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"})
            if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (!library) {
            const char* e = dlerror();
            m.why = std::string("cannot load SDL_mixer: ") + (e ? e : "libSDL2_mixer-2.0.so.0");
        } else {
            MixerLibrary found;
            const bool all = Bind(library, "Mix_Init", found.init) && Bind(library, "Mix_Quit", found.quit) &&
                             Bind(library, "Mix_OpenAudio", found.openAudio) &&
                             Bind(library, "Mix_CloseAudio", found.closeAudio) &&
                             Bind(library, "Mix_QuerySpec", found.querySpec) &&
                             Bind(library, "Mix_AllocateChannels", found.allocateChannels) &&
                             Bind(library, "Mix_LoadWAV", found.loadWav) &&
                             Bind(library, "Mix_FreeChunk", found.freeChunk) &&
                             Bind(library, "Mix_SetPostMix", found.setPostMix) &&
                             Bind(library, "Mix_RegisterEffect", found.registerEffect) &&
                             Bind(library, "Mix_UnregisterAllEffects", found.unregisterAllEffects) &&
                             Bind(library, "Mix_PlayChannel", found.playChannel) &&
                             Bind(library, "Mix_Volume", found.volume) &&
                             Bind(library, "Mix_HaltChannel", found.haltChannel) &&
                             Bind(library, "Mix_Pause", found.pause) && Bind(library, "Mix_Resume", found.resume) &&
                             Bind(library, "Mix_Playing", found.playing);
            if (all) {
                found.tried = true;
                m = found;
            } else {
                m.why = "cannot load SDL_mixer: it lacks a call the game makes (an older SDL_mixer than 2.6?)";
                dlclose(library);
            }
        }
    }
    why = m.why;
    return m.why.empty();
}

}  // namespace bw

// The mixer's calls, made through the library once loaded; until then (or if it
// never loads) each does nothing and reports that nothing is open or playing.
extern "C" {
int SDLCALL Mix_Init(int flags) { return bw::mixerLibrary.init ? bw::mixerLibrary.init(flags) : 0; }
void SDLCALL Mix_Quit() {
    if (bw::mixerLibrary.quit) bw::mixerLibrary.quit();
}
int SDLCALL Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    if (!bw::mixerLibrary.openAudio) return SDL_SetError("SDL_mixer is not loaded");
    return bw::mixerLibrary.openAudio(frequency, format, channels, chunksize);
}
void SDLCALL Mix_CloseAudio() {
    if (bw::mixerLibrary.closeAudio) bw::mixerLibrary.closeAudio();
}
int SDLCALL Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
    return bw::mixerLibrary.querySpec ? bw::mixerLibrary.querySpec(frequency, format, channels) : 0;
}
int SDLCALL Mix_AllocateChannels(int count) {
    return bw::mixerLibrary.allocateChannels ? bw::mixerLibrary.allocateChannels(count) : 0;
}
Mix_Chunk* SDLCALL Mix_LoadWAV(const char* file) {
    if (!bw::mixerLibrary.loadWav) {
        SDL_SetError("SDL_mixer is not loaded");
        return nullptr;
    }
    return bw::mixerLibrary.loadWav(file);
}
void SDLCALL Mix_FreeChunk(Mix_Chunk* chunk) {
    if (bw::mixerLibrary.freeChunk) bw::mixerLibrary.freeChunk(chunk);
}
void SDLCALL Mix_SetPostMix(void(SDLCALL* mix)(void*, Uint8*, int), void* arg) {
    if (bw::mixerLibrary.setPostMix) bw::mixerLibrary.setPostMix(mix, arg);
}
int SDLCALL Mix_RegisterEffect(int channel, Mix_EffectFunc_t f, Mix_EffectDone_t d, void* arg) {
    return bw::mixerLibrary.registerEffect ? bw::mixerLibrary.registerEffect(channel, f, d, arg) : 0;
}
int SDLCALL Mix_UnregisterAllEffects(int channel) {
    return bw::mixerLibrary.unregisterAllEffects ? bw::mixerLibrary.unregisterAllEffects(channel) : 0;
}
int SDLCALL Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    return bw::mixerLibrary.playChannel ? bw::mixerLibrary.playChannel(channel, chunk, loops) : -1;
}
int SDLCALL Mix_Volume(int channel, int volume) {
    return bw::mixerLibrary.volume ? bw::mixerLibrary.volume(channel, volume) : 0;
}
int SDLCALL Mix_HaltChannel(int channel) {
    return bw::mixerLibrary.haltChannel ? bw::mixerLibrary.haltChannel(channel) : 0;
}
void SDLCALL Mix_Pause(int channel) {
    if (bw::mixerLibrary.pause) bw::mixerLibrary.pause(channel);
}
void SDLCALL Mix_Resume(int channel) {
    if (bw::mixerLibrary.resume) bw::mixerLibrary.resume(channel);
}
int SDLCALL Mix_Playing(int channel) { return bw::mixerLibrary.playing ? bw::mixerLibrary.playing(channel) : 0; }
}

namespace bw {

namespace {

// Frames mixed at a time (on a thread of SDL's own).
constexpr int kMixFrames = 1024;

// Opens the sound device; false, with the one message a player sees, when none opens.
bool OpenDevice() {
    std::string why;
    if (!sdl::LoadMixer(why)) {
        diag::Warningf("ballworks: no sound (%s); playing silently", why.c_str());
        return false;
    }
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
