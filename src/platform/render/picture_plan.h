// Which pictures to have ready before a scene change, and the colour bleed
// every picture gets once decoded. No drawing library here: the window's
// renderer decodes and uploads what this names.
//
// Scenes play in build order: Next goes to the following index (after the
// last, the main menu), a retry back to the ball choice, home to the main
// menu. So while a scene plays, the pictures of those few scenes are the ones
// worth decoding ahead; the rest may go.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bw {

class Engine;

// The scenes that can follow `current` in a build list of `sceneCount`, most
// likely first: the next index (the first after the last), then the ball
// choice (index 1) and the main menu (index 0). Never `current` itself.
std::vector<int> FollowingScenes(int current, int sceneCount);

class PicturePlan {
public:
    // Every picture scene `index` may show, by file path, once each: those its
    // objects name, and those of the templates and animations it names, however
    // deep (a behaviour's template field counts, as its clones show up in play).
    // Read from the content files, without building the scene; kept once read.
    // Empty for an index outside the build list.
    const std::vector<std::string>& ScenePictures(Engine& engine, int index);

    // Reads the pictures of one more scene that can follow the ones that can
    // follow `current`, so the first frame of any of them finds its plan read
    // already; false when there is none left to read.
    bool ReadAhead(Engine& engine, int current);

    // Every picture of the templates, the game's shared pieces, which its code
    // may make in any scene (hint hands, cut marks, balls).
    const std::vector<std::string>& TemplatePictures(Engine& engine);

    // What to keep while scene `current` plays: its own pictures first, then
    // those of the scenes that can follow it, most likely first, then the
    // templates'; those the game's code names (house ads, their close button,
    // level badges) last.
    std::vector<std::string> Wanted(Engine& engine, int current);

private:
    std::map<int, std::vector<std::string>> scenes_;
    std::vector<std::string> templates_, code_;
    bool templatesFound_ = false, codeFound_ = false;
};

// True when the picture file is here to be read. A browser build fetches most
// of its pictures after the game starts: one not here yet is not broken.
bool PictureArrived(const std::string& path);

// Gives the fully transparent pixels of an RGBA picture (rows `pitch` bytes
// apart) the average colour of their visible neighbours, two pixels deep, so
// smooth scaling never pulls a dark rim in from them. Alpha stays as it is.
void BleedEdges(std::uint8_t* pixels, int width, int height, int pitch);

}  // namespace bw
