// The inspector overlay: what a level maker wants to see over a running scene.
//
//   - every live collider in outline, solids in green, triggers in amber
//   - the name and path of the object under the pointer, beside the pointer
//     (its collider, else its picture: a machine's body round a small trigger)
//   - the places the game marks (the hint hand's target) as a cross
//   - the frame rate, and a graph of the last frames' time split: input,
//     behaviours, physics, drawing (stacked bars, newest on the right)
//
// F1 toggles it in a window, `overlay on|off` in a script; a headless `shot`
// draws it too. The overlay is built here as plain lines, boxes and text in
// screen pixels, so any backend draws it; nothing is built while it is off.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace bw {

class Engine;
class GameObject;

namespace inspector {
// The overlay's colours: a level maker tells a solid from a trigger at a glance.
constexpr Color kSolid{0.2f, 1.0f, 0.35f, 1};
constexpr Color kTrigger{1.0f, 0.7f, 0.0f, 1};
constexpr Color kMark{1.0f, 0.25f, 0.9f, 1};
constexpr Color kText{1, 1, 1, 1};
constexpr Color kPanel{0, 0, 0, 0.6f};
constexpr Color kInput{0.3f, 0.6f, 1.0f, 1};
constexpr Color kBehaviours{0.3f, 0.95f, 0.4f, 1};
constexpr Color kPhysics{1.0f, 0.6f, 0.2f, 1};
constexpr Color kDrawing{0.9f, 0.3f, 0.9f, 1};
}  // namespace inspector

struct OverlayLine {
    std::vector<Vec2> points;  // screen pixels; a closed outline repeats its first point
    Color color;
};
struct OverlayBox {
    float x, y, w, h;  // screen pixels from the top-left corner
    Color color;
};

struct InspectorPicture {
    std::vector<OverlayLine> lines;
    std::vector<OverlayBox> boxes;  // drawn over the lines, in order (text is boxes too)
};

// The overlay over the engine's current state.
void BuildInspector(const Engine& engine, InspectorPicture& out);

// The object whose name and path the overlay shows beside the pointer: the
// topmost collider under it, solid or trigger; where there is none, the
// topmost world picture drawn there; nullptr where neither is.
const GameObject* InspectedObject(const Engine& engine);

// What is wrong with content saved under a running game (Engine::contentProblems),
// on a dark band across the top of the screen, long lines wrapped; drawn
// whether the inspector is on or not.
void BuildProblems(const Engine& engine, InspectorPicture& out);

// Text in the overlay's own small block letters (3 x 5 cells of `cell` pixels,
// upper case; a character it has no letter for shows as a box), its top-left
// corner at (x, y). Returns the width it took.
float OverlayText(const std::string& text, float x, float y, float cell, Color color, std::vector<OverlayBox>& out);

}  // namespace bw
