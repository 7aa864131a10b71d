// The content check at the start of a run: the whole content tree (--check,
// and a start that found a problem), or the share a start checks before it
// builds anything, the rest checked as the game's engine builds it.
#pragma once

#include <string>
#include <vector>

namespace bw {

class Engine;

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

}  // namespace bw
