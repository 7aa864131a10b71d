// The game application around the engine: content check, start-up, the loop.
#pragma once

#include <string>
#include <vector>

#include "options.h"
#include "start_check.h"

namespace bw {

class Engine;

// The content built beside the executable, else the one this build was made from.
std::string DefaultContentDir(const char* argv0);
int RunApp(const Options& options);
// Starts the game as a player arriving at scene `index` (0 unless given).
bool StartGame(Engine& engine, int index, std::string& error);
// The same for a scene given by its name in the build list, or by its build index.
bool StartGame(Engine& engine, const std::string& scene, std::string& error);
// The build index of a scene name (or of an index written in digits); -1 when there is none.
int SceneByName(const Engine& engine, const std::string& name);

}  // namespace bw
