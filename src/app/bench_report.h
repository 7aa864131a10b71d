// Timing of a benchmark run: when the first frame was on screen, how long each
// frame and its physics took, and the most memory the process ever held.
// Written as one BENCH line and a per-frame CSV, the same way by the game and
// by the plain comparison program in bench/plain, so their figures compare.
#pragma once

#include <string>
#include <vector>

namespace bw {

// Seconds since this process was started: from BW_BENCH_T0 (nanoseconds of the
// realtime clock, set by the launcher just before it starts us) when present,
// else from the kernel's start time of the process (10 ms steps).
double SecondsSinceProcessStart();
// The most resident memory the process has held, megabytes.
double PeakResidentMegabytes();

class BenchReport {
public:
    // Once, when the first frame is done (in a window: when its present returns).
    void FirstFrame() { firstFrame_ = SecondsSinceProcessStart(); }
    // Every frame: its whole time and the part spent stepping the physics, seconds.
    void AddFrame(double seconds, double stepSeconds);

    std::size_t frames() const { return frames_.size(); }
    // "BENCH first_frame_ms=... frames=... mean_ms=... p99_ms=... step_mean_ms=... peak_rss_mb=..."
    std::string Line() const;
    // Writes the line to `path` and "frame,ms,step_ms" rows to `path`.frames.csv.
    bool Write(const std::string& path, std::string& error) const;

private:
    double firstFrame_ = -1;
    std::vector<double> frames_, steps_;
};

}  // namespace bw
