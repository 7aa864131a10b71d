/*
 * Turns the engine's input into script text, frame by frame. Events and notes gather in pending_
 * until FrameBegins writes them ahead of the frame they precede and opens a run. The run grows
 * while identical frames follow, and CloseRun writes it to the body only once something changes.
 * Text puts header, body, open run and closing lines together on a copy, so it can be called in
 * mid-session.
 */
#include "platform/automation/recorder.h"

#include <cstdio>
#include <cstdlib>

#include "platform/automation/dump.h"
#include "platform/core/files.h"
#include "platform/engine.h"

namespace bw {

// The result of one call can be the seed of the next: summing lines one by one gives the same
// value as summing them joined, which LoadText relies on. The bytes are taken as unsigned, since a
// sign-extended one would alter the high bits too.
std::uint64_t RecordingChecksum(const std::string& text, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string ExactFloat(float v) {
    char buf[48];
    // Whole pixels as they are; otherwise the shortest form that reads back to
    // the same float, as the script player reads it.
    if (v == static_cast<float>(static_cast<long>(v)) && v > -1e7f && v < 1e7f) {
        std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(v));
        return buf;
    }
    // Nine significant digits bring any finite float back exactly, so the loop ends with a
    // faithful text. A 60th of a second comes out as 0.016666668, because 0.0166667 and 0.01666667
    // read back as other floats.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (static_cast<float>(std::strtod(buf, nullptr)) == v) break;
    }
    return buf;
}

SessionRecorder::SessionRecorder(Engine& engine, std::string options)
    : engine_(engine),
      width_(engine.screenWidth()),
      height_(engine.screenHeight()),
      paused_(engine.paused()) {
    header_ = std::string(kRecordingMagic) + " 1\n";
    if (!options.empty()) header_ += "# options " + options + "\n";
    // The replay starts from the screen and pause state the recording starts in.
    header_ += "screen " + std::to_string(width_) + " " + std::to_string(height_) + "\n";
    if (paused_) header_ += "pause on\n";
    engine_.input().SetObserver(this);
}

SessionRecorder::~SessionRecorder() {
    // Only this recorder's own registration is taken back; an observer set since then stays.
    if (engine_.input().observer() == this) engine_.input().SetObserver(nullptr);
}

void SessionRecorder::PointerEvent(Pointer what, Vec2 screen) {
    const char* verb = what == Pointer::Down ? "down" : what == Pointer::Move ? "move" : "up";
    pending_ += std::string("pointer ") + verb + " " + ExactFloat(screen.x) + " " + ExactFloat(screen.y) + "\n";
}

void SessionRecorder::KeyEvent(int code, bool down) {
    pending_ += std::string("key ") + (down ? "down " : "up ") + std::to_string(code) + "\n";
}

void SessionRecorder::Note(const std::string& line) { pending_ += line + "\n"; }

void SessionRecorder::CloseRun(std::string& into) const {
    if (runFrames_ == 1) into += "step " + ExactFloat(runLength_) + "\n";
    else if (runFrames_ > 1) into += "steps " + std::to_string(runFrames_) + " " + ExactFloat(runLength_) + "\n";
}

void SessionRecorder::FrameBegins() {
    // The engine has set this frame's length (clamped) before it takes the input.
    const float length = engine_.time().unscaledDeltaTime;
    const int w = engine_.screenWidth(), h = engine_.screenHeight();
    const bool paused = engine_.paused();
    const bool same = pending_.empty() && w == width_ && h == height_ && paused == paused_;
    ++frames_;
    // Lengths are compared exactly, since a replay must step by the same floats. Three quiet
    // frames of 0.25 s become "steps 3 0.25".
    if (same && runFrames_ > 0 && length == runLength_) {
        ++runFrames_;
        return;
    }
    // The finished run goes first because its frames came before the changes. Screen and pause
    // follow, then the events, then the new run, which stays open.
    CloseRun(body_);
    if (w != width_ || h != height_) body_ += "screen " + std::to_string(w) + " " + std::to_string(h) + "\n";
    if (paused != paused_) body_ += paused ? "pause on\n" : "pause off\n";
    width_ = w;
    height_ = h;
    paused_ = paused;
    body_ += pending_;
    pending_.clear();
    runLength_ = length;
    runFrames_ = 1;
}

std::string SessionRecorder::Text() const {
    std::string text = header_ + body_;
    // The search lands on the header's own screen line, which the constructor always writes.
    // Inserting before the checksum is taken puts the content line under it.
    if (const std::string hash = contentHash ? contentHash() : ""; !hash.empty())
        text.insert(text.find("\nscreen ") + 1, std::string(kContentLine) + hash + "\n");
    CloseRun(text);
    // Events queued after the last frame belong to a frame that never ran: left out.
    text += "dump\n";
    char end[64];
    // The sum covers everything up to and including the dump line, but not the end line that
    // carries it.
    std::snprintf(end, sizeof end, "end %ld %016llx\n", frames_,
                  static_cast<unsigned long long>(RecordingChecksum(text)));
    return text + end;
}

bool SessionRecorder::Write(const std::string& path, std::string& error) const {
    auto put = [&error](const std::string& file, const std::string& text) {
        std::string why;
        if (!WriteFile(file, text, &why)) {
            error = "cannot write the recording " + file + " (" + why + ")";
            return false;
        }
        return true;
    };
    // The dump is tried only after the recording itself was written.
    return put(path, Text()) && put(path + ".dump", DumpState(engine_).dump() + "\n");
}

bool NotingAdClose(Engine& engine, SessionRecorder* recorder, const std::function<bool()>& feed) {
    const bool blocked = engine.ads() && engine.ads()->Blocking();
    // Blocking is sampled on both sides of the feed, so only an ad that went away during it is
    // noted.
    const bool more = feed();
    if (recorder && blocked && !engine.ads()->Blocking()) recorder->Note("ad close");
    return more;
}

}  // namespace bw
