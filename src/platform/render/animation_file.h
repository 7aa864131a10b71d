// The animation files behind Animator: their format, read into the states
// and tracks the animator plays (animator.cpp is the player).
//
// An animation file, <content>/animations/<name>.json:
//   {"default": "Idle",
//    "states": {"Idle": {"length": 1.0, "loop": true, "next": "Other",
//                        "tracks": [{"property": "position", "target": "Art", "keys": [[0, [0, 0]], [0.5, [0, 0.2]]]}]}},
//    "transitions": [{"from": "Idle" or "*", "trigger": "Go", "to": "Spin"}]}
// Properties: position (local [x, y] or [x, y, z]; z is kept when not given), rotation (local degrees),
// scale ([sx, sy] or one number), color ([r, g, b] or [r, g, b, a] on the target's SpriteRenderer or
// UiImage), sprite (a sprite name, stepped), active (true or false, stepped). "target" is a path of
// child names below the animated object; without it the track moves the object itself.
// Numbers are interpolated linearly between keys; before the first key the first value holds, after the
// last the last. A looping state wraps at its length; a state that does not loop holds its last frame,
// or when it names a "next" state, moves on to it. "length" defaults to the last key's time.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bw {

class Assets;
struct SpriteAsset;

namespace animation {

enum class Property { Position, Rotation, Scale, Color, Sprite, Active };

struct Key {
    float time = 0;
    float v[4] = {0, 0, 0, 1};
    int count = 0;  // how many numbers the key gave (position: 2 or 3)
    const SpriteAsset* sprite = nullptr;
    bool flag = false;
};

struct Track {
    Property property = Property::Position;
    std::vector<std::string> target;  // child names, from the animated object down
    std::vector<Key> keys;             // sorted by time
};

struct StateDef {
    float length = 0;
    bool loop = false;
    std::string next;
    std::vector<Track> tracks;
};

struct Transition {
    std::string from, trigger, to;
};

struct Controller {
    std::string defaultState;
    std::map<std::string, StateDef> states;
    std::vector<Transition> transitions;
};
// An animation file as read: the objects that name it, and the check of each,
// share one reading.
struct ReadAnimation {
    std::shared_ptr<Controller> controller;
    std::vector<std::string> errors;
    bool missing = false;  // no such file (yet: it may still arrive, so it is not kept)
};

// The file `file` (relative to the content) as read, kept with the content's
// assets so it is read and parsed once.
std::shared_ptr<const ReadAnimation> ReadShared(Assets& assets, const std::string& file);

}  // namespace animation

}  // namespace bw
