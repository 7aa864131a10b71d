/*
 * Collects the timings of a run and turns them into text. AddFrame appends seconds to two parallel
 * lists, and Line and Write work out the figures when called, multiplying by 1000 so that times
 * are printed in milliseconds. The time since the process started is a difference of two readings
 * on the same clock: wall time when the launcher left a stamp, time since boot otherwise. Peak
 * memory is read while the line is being built, so it covers the run up to that call.
 */
#include "bench_report.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string_view>

#include "platform/core/files.h"

#if defined(__unix__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace bw {

namespace {

double NowSinceEpoch() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

#if defined(__linux__)
// Field 22 of /proc/self/stat: clock ticks from boot to the start of the process.
double KernelStartSeconds() {
    std::string text;
    ReadFile("/proc/self/stat", text);
    size_t close = text.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return -1;
    // The fields after it, from the third, separated by blanks.
    size_t at = close + 2;
    // Counting starts at 3 because the process id and the bracketed command name are fields 1 and
    // 2. Text that ends early leaves the loop, and -1 tells the caller the start is unknown.
    for (int i = 3; i <= 22; ++i) {
        at = text.find_first_not_of(" \t\n\v\f\r", at);
        if (at == std::string::npos) break;
        size_t end = std::min(text.find_first_of(" \t\n\v\f\r", at), text.size());
        // Ticks over ticks per second give seconds: 250000 ticks at 100 a second is 2500 s after
        // boot.
        if (i == 22)
            return std::strtod(text.substr(at, end - at).c_str(), nullptr) / static_cast<double>(sysconf(_SC_CLK_TCK));
        at = end;
    }
    return -1;
}
// CLOCK_BOOTTIME includes time spent suspended, as the kernel's start time does, so the two can be
// subtracted.
double UptimeSeconds() {
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
#endif

std::string Fixed(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

}  // namespace

double SecondsSinceProcessStart() {
    if (const char* t0 = std::getenv("BW_BENCH_T0")) {
        char* end = nullptr;
        errno = 0;
        double ns = std::strtod(t0, &end);
        // The whole text must be one positive number. Empty text leaves end at t0, trailing text
        // leaves *end non-zero, and overflow sets errno, which is why errno is cleared first. A
        // stamp that fails falls through to the kernel's figure.
        if (end != t0 && !*end && errno == 0 && ns > 0) return NowSinceEpoch() - ns * 1e-9;
    }
#if defined(__linux__)
    double start = KernelStartSeconds();
    if (start >= 0) return UptimeSeconds() - start;
#endif
    return 0;
}

double PeakResidentMegabytes() {
#if defined(__linux__)
    // The high-water mark of this program's own memory. (getrusage's figure
    // carries over the launcher's from before exec, so it is the fallback.)
    std::string status;
    ReadFile("/proc/self/status", status);
    for (size_t at = 0; at < status.size();) {
        size_t eol = std::min(status.find('\n', at), status.size());
        std::string_view line(status.data() + at, eol - at);
        at = eol + 1;
        // A blank line gives npos here; the min turns that into the line's length, since
        // remove_prefix must not go past the end.
        line.remove_prefix(std::min(line.find_first_not_of(" \t\v\f\r"), line.size()));
        const std::string_view key = line.substr(0, line.find_first_of(" \t\v\f\r"));
        if (key != "VmHWM:") continue;
        // strtod needs terminated text, which a view into the middle of status is not.
        const std::string rest(line.substr(key.size()));
        char* end = nullptr;
        double kb = std::strtod(rest.c_str(), &end);
        if (end != rest.c_str()) return kb / 1024.0;
        break;
    }
#endif
#if defined(__unix__)
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) == 0) return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
#endif
    return 0;
}

// Both lists grow together, because Write reads steps_ with an index that runs over frames_.
void BenchReport::AddFrame(double seconds, double stepSeconds) {
    frames_.push_back(seconds);
    steps_.push_back(stepSeconds);
}

std::string BenchReport::Line() const {
    double mean = 0, p99 = 0, step = 0;
    if (!frames_.empty()) {
        double n = static_cast<double>(frames_.size());
        mean = std::accumulate(frames_.begin(), frames_.end(), 0.0) / n;
        step = std::accumulate(steps_.begin(), steps_.end(), 0.0) / n;
        std::vector<double> sorted = frames_;
        std::sort(sorted.begin(), sorted.end());
        // The frame that 99 % of frames are no slower than (nearest rank).
        size_t rank = static_cast<size_t>(std::ceil(0.99 * n));
        // With 250 frames the rank is ceil(247.5) = 248, so index 247 is taken; a single frame
        // gives rank 1 and index 0.
        p99 = sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
    }
    // firstFrame_ is -1 until FirstFrame is called, and the max prints that as 0.00.
    return "BENCH first_frame_ms=" + Fixed(std::max(0.0, firstFrame_) * 1000, 2) +
           " frames=" + std::to_string(frames_.size()) + " mean_ms=" + Fixed(mean * 1000, 3) +
           " p99_ms=" + Fixed(p99 * 1000, 3) + " step_mean_ms=" + Fixed(step * 1000, 3) +
           " peak_rss_mb=" + Fixed(PeakResidentMegabytes(), 1);
}

bool BenchReport::Write(const std::string& path, std::string& error) const {
    std::string why;
    std::string csv = "frame,ms,step_ms\n";
    for (size_t i = 0; i < frames_.size(); ++i)
        csv += std::to_string(i) + ',' + Fixed(frames_[i] * 1000, 4) + ',' + Fixed(steps_[i] * 1000, 4) + '\n';
    // The second file is not tried when the first fails, so why holds the reason of the write that
    // stopped it.
    if (!WriteFile(path, Line() + "\n", &why) || !WriteFile(path + ".frames.csv", csv, &why)) {
        error = "cannot write the benchmark figures to " + path + " (" + why + ")";
        return false;
    }
    return true;
}

}  // namespace bw
