/*
 * Filters messages by level and hands them to the installed sink or standard error, and builds the
 * strings they carry. The sink and the lowest level are shared between threads, so the setters and
 * Message take one lock; the text helpers keep no state and need none.
 */
#include "platform/core/diagnostics.h"

#include <mutex>
#include <utility>

namespace bw::diag {
namespace {

// Messages come from the picture decoders' threads as well as the game's.
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
Sink& CurrentSink() {
    static Sink sink;
    return sink;
}
Level& Lowest() {
    static Level lowest = Level::Info;
    return lowest;
}

}  // namespace

void SetSink(Sink sink) {
    std::lock_guard<std::mutex> hold(Lock());
    CurrentSink() = std::move(sink);
}

void SetLevel(Level lowest) {
    std::lock_guard<std::mutex> hold(Lock());
    Lowest() = lowest;
}

void Message(Level level, std::string_view text) {
    std::lock_guard<std::mutex> hold(Lock());
    // Levels count up from Error (0) to Info (2): with Warning (1) as the lowest, an Info is
    // dropped because 2 > 1.
    if (static_cast<int>(level) > static_cast<int>(Lowest())) return;
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (CurrentSink()) {
        // The lock is still held here, so a sink must not call Message, SetSink or SetLevel
        // itself.
        CurrentSink()(level, text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

std::string Shown(std::string_view text, size_t limit) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Tested before each character: text of exactly the limit gets no dots, and a
        // four-character escape can run three past it.
        if (out.size() >= limit) return out + "...";
        auto ch = static_cast<unsigned char>(text[i]);
        if (ch < 0x20 || ch == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", ch);
            out += buf;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string FormatV(const char* format, std::va_list args) {
    std::va_list again;
    // The first vsnprintf uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, format, args);
    std::string out;
    if (n < 0) {
        out = format;
    } else if (static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else {
        // n leaves out the closing zero: 255 characters fit the small buffer, 256 come here and
        // need 257 bytes.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

std::string FormatC(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string out = FormatV(format, args);
    va_end(args);
    return out;
}

}  // namespace bw::diag
