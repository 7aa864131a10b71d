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
    std::optional<std::string> scene; // start as if just arrived at this scene: a name or a build index
    std::optional<std::string> script;
    int width = 1280, height = 720;
    std::string colour = "WR";        // ball colour chosen by --autoplay
    float adDelay = 1;                // seconds the house ads take to load
    std::string adFail;               // "", banner, interstitial, all
};

// False with a one-line message for a bad command line.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* Usage();

}  // namespace bw
