// The command line of the game.
#pragma once

#include <optional>
#include <string>

namespace bw {

struct Options {
    bool headless = false;
    bool check = false;
    bool help = false;
    bool fullscreen = false;
    bool autoplay = false;
    std::string content;              // empty: the game's own content
    bool contentGiven = false;        // --content was on the command line
    std::optional<std::string> scene; // start as if just arrived at this scene: a name or a build index
    std::optional<std::string> script;
    int width = 1280, height = 720;
    std::string colour = "WR";        // the ball colour the game starts with (the autoplay picks it too)
    float adDelay = 1;                // seconds the house ads take to load
    std::string adFail;               // "", banner, interstitial, all
    float frameTime = 1.0f / 60.0f;   // headless runs: the length of a frame, seconds
    std::optional<std::string> record;  // write the session here as a replayable script
    bool overlay = false;             // start with the inspector overlay on (F1 toggles it)
    bool watch = false;               // reload the scene playing when a content file is saved (app/live.h)
    // Benchmark runs.
    int frames = 0;                   // quit after this many frames; 0 runs on
    bool fixedStep = false;           // one 1/60 s step per frame in a window too
    bool noVsync = false;             // present as fast as the machine draws
    bool noAudio = false;             // never open a sound device
    std::optional<std::string> benchOut;  // the BENCH line here, the per-frame CSV beside it
};

// False with a one-line message for a bad command line.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* Usage();

}  // namespace bw
