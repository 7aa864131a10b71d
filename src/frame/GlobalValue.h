// The game-wide state that outlives a scene: the sound switch and the chosen
// ball colour. Plain statics, read and written directly; every launch starts
// with the sound on and the colour type "WR" (colour name "R"). Nothing is saved.
#pragma once

#include <string>

namespace bw {

class GlobalValue {
public:
    static bool isMusic;        // the sound switch for all audio of the game
    static std::string Bname;   // colour name: "R", "G" or "W"
    static std::string Btype;   // colour type: "R", "G", "W" or "WR"
    // The last level was finished in this run: the main menu shows the factory
    // as complete from then on. Like the rest, never saved.
    static bool factoryDone;

    // A ball colour chosen by its type ("R", "G", "W" or "WR"), as the ball
    // choice does; WR balls are named "R".
    static void ChooseColour(const std::string& type);

    // The launch values. A new Engine is a new launch: it calls this when it goes away.
    static void ResetToLaunch();
};

}  // namespace bw
