// The content check of the automation the content carries: each level's demo
// script (demo/<scene>.txt) and the autoplay's own taps on the menus and on
// Next, resolved against the scenes they run in, so a name that would fail only
// when the autoplay gets there is refused by --check, one line each.
#pragma once

#include <string>
#include <vector>

namespace bw {

class Engine;

// One line per problem ("demo/level2.txt line 4: ..."); none when every name
// the scripts use is an object of their scene, or of a template it can make,
// with the collider (tap, press, drag) or UI button (click) it needs.
std::vector<std::string> CheckSceneScripts(Engine& engine);

}  // namespace bw
