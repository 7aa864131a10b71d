// The window, sound and picture backends (SDL2, SDL_mixer, SDL_image) live in a
// library of their own, libballworks_media, loaded the first time the game needs
// one of them: a headless run that takes no screenshot never maps SDL or any of
// the codec and sound-system libraries behind it, and starts that much sooner.
// The browser build links them in directly (BW_MEDIA_STATIC).
//
// Game code goes through window.h; this is the table behind it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/window.h"

namespace bw {

class OfflineAudio;

// Raise kMediaApiVersion with every change to this table, so a game never runs
// with a media library built from other sources.
constexpr int kMediaApiVersion = 5;  // 5: the window's F5 reload hook

struct MediaApi {
    int version;
    int (*runWindow)(Engine&, const WindowOptions&, const std::function<bool(Engine&)>&);
    bool (*openDisplay)(std::string& why);
    std::unique_ptr<AudioBackend> (*createMixerAudio)(bool openNow);
    bool (*writeScreenshot)(Engine&, const std::string& path, std::string& error);
    bool (*readPictureRgba)(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba);
    // A sound clip as 16-bit stereo frames at 44.1 kHz, interleaved (for the offline mix).
    bool (*decodeClip)(const std::string& path, std::vector<std::int16_t>& frames, std::string& error);
};

// The backends, loaded on first use; nullptr with the reason when the library
// cannot be loaded (the reason is kept, so later calls give the same one).
const MediaApi* Media(std::string* why = nullptr);
// An offline mix that decodes through the media library; nullptr, with the
// reason, when the library cannot be loaded.
std::unique_ptr<OfflineAudio> CreateOfflineAudio(std::string& why);
// True once the backends are loaded (for checks that headless runs stay without them).
bool MediaLoaded();

// The implementations inside the media library.
namespace sdl {
int RunWindow(Engine& engine, const WindowOptions& options, const std::function<bool(Engine&)>& beforeFrame);
bool OpenDisplay(std::string& why);
std::unique_ptr<AudioBackend> CreateMixerAudio(bool openNow);
// Loads SDL_mixer, once (every later call gives the same answer); false with the reason when it cannot be.
bool LoadMixer(std::string& why);
// Waits until no sound device is halfway through being opened (before SDL shuts down).
void WaitForSoundDevices();
bool WriteScreenshot(Engine& engine, const std::string& path, std::string& error);
bool ReadPictureRgba(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba);
bool DecodeClip(const std::string& path, std::vector<std::int16_t>& frames, std::string& error);
}  // namespace sdl

}  // namespace bw

// The one entry point of the media library.
extern "C" const bw::MediaApi* bw_media_api();
