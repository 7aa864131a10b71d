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
// The share of that check a start can afford where building every scene is
// dear (a phone's browser): the build list and the scenes a game started at
// `scene` opens with (the main menu, and `scene`) are checked now, lines as
// above; the other files are put in `later`, to be checked as each is built for
// play (ContentLoader::CheckWhenBuilt).
std::vector<std::string> CheckContentStart(const std::string& dir, const std::string& scene,
                                           std::vector<std::string>& later);
// The native start's share: every file but the opening scenes (the main menu
// and `scene`), which are put in `opening`, to be checked as the game's own
// engine builds them (ContentLoader::CheckWhenBuilt); and the scene scripts.
// Where anything is wrong, the whole check's lines, `opening` left empty.
std::vector<std::string> CheckContentAhead(const std::string& dir, const std::string& scene,
                                           std::vector<std::string>& opening);
// The least of it, on the game's own engine before its first scene: the build
// list and what names the files still on their way, lines as above; every
// scene and template is put in `later`, to be checked as it is built (the
// first scene by the start itself).
std::vector<std::string> CheckContentAsPlayed(Engine& engine, std::vector<std::string>& later);
int RunApp(const Options& options);
// Starts the game as a player arriving at scene `index` (0 unless given).
bool StartGame(Engine& engine, int index, std::string& error);
// The same for a scene given by its name in the build list, or by its build index.
bool StartGame(Engine& engine, const std::string& scene, std::string& error);
// The build index of a scene name (or of an index written in digits); -1 when there is none.
int SceneByName(const Engine& engine, const std::string& name);

}  // namespace bw
