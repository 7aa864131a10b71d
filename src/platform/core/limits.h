// The ranges every value from content, scripts and the command line must keep
// to. Content outside them is refused by the checker with a message; the
// engine clamps what code can still push past them at run time, so nothing
// out of range reaches Box2D, the particle system or an allocation.
#pragma once

namespace bw::limits {

// ---- the world (content and scripts) ------------------------------------------
// Positions and offsets, in world units; the screen shows about 18 x 10.
constexpr float kMaxCoordinate = 1e6f;
// Scale of an object, per axis (negative mirrors).
constexpr float kMaxScale = 1e4f;
// Sizes of colliders (box sides, circle radius, polygon and edge extents) after scaling.
constexpr float kMinShapeSize = 0.005f;
constexpr float kMaxShapeSize = 1e4f;
// Collider density, kg per square unit.
constexpr float kMaxDensity = 1e6f;
// Friction and bounciness of a collider.
constexpr float kMaxFriction = 100;
constexpr float kMaxBounciness = 10;
// Damping of a rigid body, per second; gravity scale either way.
constexpr float kMaxDamping = 1e4f;
constexpr float kMaxGravityScale = 1e4f;
// Wheel joints: motor torque, motor speed (degrees per second), suspension.
constexpr float kMaxTorque = 1e9f;
constexpr float kMaxMotorSpeed = 1e6f;
constexpr float kMaxFrequency = 1e3f;
constexpr float kMaxDampingRatio = 1e3f;
// Any other number in content (angles, times, speeds, volumes, UI sizes).
constexpr double kMaxNumber = 1e9;
// The points of an edge chain.
constexpr int kMaxEdgePoints = 1000;

// ---- content files ---------------------------------------------------------------
// Lists and objects inside one another in a JSON file (scenes, templates,
// animations, sprites.json, later.json): our deepest is under 12.
constexpr int kMaxJsonDepth = 256;
// A picture, read from its header before anything decodes it: pixels on a side,
// and in all (a 4096 x 4096 picture; 64 MB once decoded).
constexpr int kMaxPictureSide = 8192;
constexpr long kMaxPicturePixels = 4096L * 4096L;
// A sound's length, seconds (the music loop is under a minute).
constexpr double kMaxClipSeconds = 600;
// A content file read as text (a scene, template, animation, table): ours are
// a few kilobytes.
constexpr long kMaxContentFileBytes = 16L << 20;
// A picture or sound file (the music is 150 KB).
constexpr long kMaxMediaFileBytes = 64L << 20;

// ---- particles ------------------------------------------------------------------
constexpr int kMaxParticleBurst = 1000;         // particles at the start of a play
constexpr float kMaxParticleRate = 1000;        // particles per second
constexpr float kMaxParticleLifetime = 60;      // seconds
constexpr int kMaxLiveParticles = 2000;         // per emitter; older ones make way

// ---- automation scripts --------------------------------------------------------------
constexpr double kMaxScriptSeconds = 3600;      // wait and drag: an hour of game time
constexpr long kMaxScriptFrames = 10000000;     // frames N
constexpr long kMaxKeyCode = (1L << 30) + 512;  // SDL's key codes, scancode keys included
constexpr double kMaxScriptCoordinate = 1e6;    // tap, press, move and drag points
constexpr unsigned kMaxShownName = 60;          // characters of a name echoed in a message
// A script or recording as a whole: 32 MiB, a million lines (an hour of play in
// a window records in about 6 MB).
constexpr long kMaxScriptBytes = 32L << 20;
constexpr long kMaxScriptLines = 1000000;

// ---- the command line -------------------------------------------------------------------
constexpr double kMaxAdDelay = 3600;            // seconds
constexpr double kMinFrameTime = 1.0 / 1000;    // --frame-time, seconds
// (at most kMaxFrameTime of engine.h, the longest frame the game simulates)

}  // namespace bw::limits
