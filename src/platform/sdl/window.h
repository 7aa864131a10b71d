// The window backend (SDL2): a real window, touch and mouse, sound, drawing.
// Behind these calls is the media library (media.h), loaded on first use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bw {

class Engine;
class AudioBackend;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Benchmark runs: quit after this many frames (0: when the player does), one
    // 1/60 s step per frame instead of real time, and presenting without vsync.
    int frames = 0;
    bool fixedStep = false;
    bool vsync = true;
    // After each frame's present returns, with the frame's wall time in seconds.
    std::function<void(double)> afterFrame;
    // F12: the player asks for the session's recording to be written now.
    std::function<void()> reportKey;
    // F5: reload the scene playing from its files (app/live.h).
    std::function<void()> reloadKey;
};

// Opens the window and runs the game until it quits. `beforeFrame` runs before
// every frame (the attract mode feeds its script through it). Returns the exit
// code; with no display it says so in one line and returns 1.
int RunWindow(Engine& engine, const WindowOptions& options, const std::function<bool(Engine&)>& beforeFrame);

// Starts loading the window and sound library in the background, so a window's
// start-up checks and loads its content meanwhile. The calls below wait for it.
void PreloadMedia();

// Makes sure a display can show the window; false with the reason when not.
bool OpenDisplay(std::string& why);
// The one line a player sees when there is no display.
void NoDisplay(const char* why);

// Sound through SDL_mixer; nullptr (with a message) when no audio device opens.
// With `openNow` false the device is opened alongside the game's start instead
// (on a worker thread; at once in a browser): the backend is there at once and
// plays as soon as the device is open, or never, silently, when none opens.
std::unique_ptr<AudioBackend> CreateMixerAudio(bool openNow = true);

// Draws the current frame with the software renderer and writes it as a PNG.
bool WriteScreenshot(Engine& engine, const std::string& path, std::string& error);

// Reads a picture file as rows of RGBA bytes, top row first (for checks of screenshots).
bool ReadPictureRgba(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba);

}  // namespace bw
