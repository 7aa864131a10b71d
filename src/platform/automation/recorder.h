// The session recorder: writes a play session as an automation script that a
// headless run replays to the same state, byte for byte in its dump.
//
// It watches input where it enters the engine (Input's observer): every raw
// pointer and key event between frames, then each frame's length, and the
// screen size and pause state a frame runs with. A recording reads:
//
//   # ballworks recording 1
//   # options --window 1280x720 --ad-delay 1 --colour WR      the options that shape the run
//   pointer down 640 360        screen pixels, queued before the next frame
//   step 0.0166712              one frame of that many seconds
//   steps 240 0.0166667         240 frames of one length (a run of identical frames)
//   # content 3f1c...           the content it ended with, when it was reloaded on the way
//   screen 1920 1080 / pause on / pause off / key down 27 / ad close / reload
//   dump
//   end 1234 9f0c...            frames in all and the checksum of every line above
//
// Recording costs a comparison and a few bytes appended per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/input.h"

namespace bw {

class Engine;

// The first line of every recording; a script that starts with it must end with its `end` line.
constexpr const char* kRecordingMagic = "# ballworks recording";
// The header line that names the content a recording ended with (app/live.h's hash).
constexpr const char* kContentLine = "# content ";

// FNV-1a, 64 bits, over text: the checksum of a recording's lines.
std::uint64_t RecordingChecksum(const std::string& text, std::uint64_t seed = 14695981039346656037ull);
// A float written so that reading it back (as a double, then a float) gives the same float.
std::string ExactFloat(float v);

class SessionRecorder : public InputObserver {
public:
    // Starts recording the engine's input from the next frame on. `options` is
    // the header's options line without its "# options " (may be empty).
    SessionRecorder(Engine& engine, std::string options);
    ~SessionRecorder() override;
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    void PointerEvent(Pointer what, Vec2 screen) override;
    void KeyEvent(int code, bool down) override;
    void FrameBegins() override;
    // A line that goes in before the next frame (an `ad close` done outside a frame).
    void Note(const std::string& line);

    // The content the session ends with, as the header's "# content" line
    // says it; empty (and no such line) for a session whose content never changed.
    std::function<std::string()> contentHash;

    // The whole recording so far: the frames run up to now, then `dump` and `end`.
    std::string Text() const;
    long frames() const { return frames_; }
    // Writes the recording to `path`, and to `path`.dump the state it ends in,
    // as the replay's `dump` prints it. False with a message when it cannot.
    bool Write(const std::string& path, std::string& error) const;

private:
    Engine& engine_;
    std::string header_;
    std::string body_;     // whole lines, up to the run under way
    std::string pending_;  // events queued since the last frame
    float runLength_ = 0;  // the frame length of the run of identical frames under way
    long runFrames_ = 0;
    long frames_ = 0;
    int width_, height_;
    bool paused_;

    void CloseRun(std::string& into) const;
};

// Runs `feed` (a feeder of input between frames) and notes on the recorder (if
// any) a full-screen ad it closed directly, so the replay closes it at the same frame.
bool NotingAdClose(Engine& engine, SessionRecorder* recorder, const std::function<bool()>& feed);

}  // namespace bw
