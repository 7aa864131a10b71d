// The game application around the engine: content check, start-up, the loop.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace bw {

class Engine;

// The content built beside the executable, else the one this build was made from.
std::string DefaultContentDir(const char* argv0);
// Every problem in the content tree, one line each; empty when it is sound.
std::vector<std::string> CheckContentTree(const std::string& dir);
int RunApp(const Options& options);
// Starts the game as a player arriving at scene `index` (0 unless given).
bool StartGame(Engine& engine, int index, std::string& error);

}  // namespace bw
