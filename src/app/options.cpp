/*
 * Turns the command line into an Options value or a one-line error. ParseOptions goes through the
 * words once, checks each value as it meets it, and afterwards tests the combinations that make no
 * sense together, so the order of the options does not matter. Numbers go through two strict
 * parsers that refuse trailing text, which the C library functions would let pass. Output files
 * for recordings and timings are tried here, before a game is started.
 */
#include "options.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/core/diagnostics.h"
#include "platform/core/files.h"
#include "platform/core/limits.h"
#include "platform/engine.h"

namespace bw {

// One string that the compiler joins from adjacent literals. The ranges and defaults in it are
// plain text, so a change to a limit has to be made here by hand as well.
const char* Usage() {
    return "usage: ballworks [--window WxH] [--fullscreen] [--content DIR]\n"
           "       ballworks --headless [--content DIR] [--scene NAME|N] [--script FILE|-] [--window WxH]\n"
           "       ballworks --autoplay [--headless]\n"
           "       ballworks --check [--content DIR]\n"
           "  --colour R|G|W|WR       the ball colour the game starts with, in every mode (default WR)\n"
           "  --ad-delay S            seconds the house ads take to load (default 1)\n"
           "  --ad-fail banner|interstitial|all   make those ad loads fail\n"
           "  --frame-time S          headless: each frame lasts S seconds (default 1/60; 0.001 to 0.1, or 1/N)\n"
           "  --record FILE           write the session to FILE as a script --headless --script replays\n"
           "                          (on exit; F12 in the window writes it at once)\n"
           "  --overlay               start with the inspector overlay on (F1 toggles it; a script: overlay on)\n"
           "  --watch                 reload the scene playing when a content file is saved (F5 by hand);\n"
           "                          with --scene in a window; headless, the script runs in real time\n"
           "benchmarks:\n"
           "  --frames N              run N frames, then quit (headless: without a script too)\n"
           "  --fixed-step            one 1/60 s step per frame, in a window too\n"
           "  --no-vsync              do not wait for the display between frames\n"
           "  --no-audio              play silently, without opening a sound device\n"
           "  --bench-out FILE        write the timing line to FILE and each frame to FILE.frames.csv\n";
}

namespace {
bool ParseInt(std::string_view s, int& out) {
    // Nine characters hold at most 999999999, which fits in an int, so the sum below cannot
    // overflow. A minus sign counts as one of the nine.
    if (s.empty() || s.size() > 9) return false;
    int v = 0;
    size_t i = 0;
    bool neg = s[0] == '-';
    if (neg) i = 1;
    // A minus sign with no digit after it is refused.
    if (i == s.size()) return false;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    // out is written only on success, so a caller's starting value survives a refusal.
    out = neg ? -v : v;
    return true;
}

// A plain decimal ("1", "0.25", "1e-3"): no hexadecimal, inf, nan or trailing text.
bool ParseDecimal(std::string_view s, double& out) {
    // Checks the shape by hand first and leaves the value to strtod. For "1e-3" the first scan
    // takes "1", the exponent part takes "e-3", and i ends at the length of the text.
    size_t i = 0, digits = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) ++digits;
    // Digits on either side of the point are enough: ".5" and "5." pass, "." does not.
    if (digits == 0 || s.size() > 64) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t exp = 0;
        if (++i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp;
        // An exponent needs a digit of its own, so "1e" and "1e+" are refused.
        if (exp == 0) return false;
    }
    if (i != s.size()) return false;
    // The copy gives strtod the terminated text it needs, which a view does not promise.
    out = std::strtod(std::string(s).c_str(), nullptr);
    // "1e999" has the right shape but is too large for a double and becomes infinity, which is
    // refused here.
    return std::isfinite(out);
}

}  // namespace

// Options are stored as they are met, so after a false return o may be partly filled and should
// not be used. An option given twice keeps its last value. The first mistake ends the parsing, so
// error describes one problem.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next word and moves i past it, so the loop does not read it as an option. The
        // word is taken whatever it starts with, which lets "-" stand for standard input. On null
        // the error is already set, and the caller just returns false.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--check") o.check = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--content") {
            const char* v = value("a directory");
            if (!v) return false;
            if (!*v) {
                error = "--content needs a directory";
                return false;
            }
            o.content = v;
            // Main puts a default folder into an empty content later on, so this flag keeps the
            // knowledge that the user named one.
            o.contentGiven = true;
        } else if (a == "--record") {
            const char* v = value("a file");
            if (!v) return false;
            std::string why;
            if (!*v || IsFolder(v)) {
                error = "--record needs a file to write, not '" + diag::Shown(v) + "'";
                return false;
            }
            // Found now, not when the session it would hold is over.
            if (!CanWriteFile(v, why) || !CanWriteFile(std::string(v) + ".dump", why)) {
                // The session file and its ".dump" companion must both be writable; why has the
                // reason for the one that was not.
                error = "--record " + diag::Shown(v) + ": " + why;
                return false;
            }
            o.record = v;
        } else if (a == "--scene") {
            const char* v = value("a scene name or build index");
            if (!v) return false;
            if (!*v) {
                error = "--scene needs a scene name (level2) or a build index (0, 1, 2, ...)";
                return false;
            }
            o.scene = v;
        } else if (a == "--script") {
            const char* v = value("a file (or - for standard input)");
            if (!v) return false;
            if (!*v || IsFolder(v)) {
                error = "--script needs a file (or - for standard input), not '" + diag::Shown(v) + "'";
                return false;
            }
            o.script = v;
        } else if (a == "--window") {
            const char* v = value("a size WxH");
            if (!v) return false;
            std::string_view s = v;
            size_t x = s.find('x');
            int w = 0, h = 0;
            // The tests run from left to right: the x must be there before the text is cut at it,
            // and both numbers must parse before their ranges count. "1280x720" gives 1280 and
            // 720, while "1x2x3" fails because "2x3" is no number.
            if (x == std::string_view::npos || !ParseInt(s.substr(0, x), w) || !ParseInt(s.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 8192 || h > 8192) {
                error = "--window needs a size like 1280x720, from 64x64 to 8192x8192, not '" + diag::Shown(v) + "'";
                return false;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--colour" || a == "--color") {
            const char* v = value("R, G, W or WR");
            if (!v) return false;
            std::string c = v;
            if (c != "R" && c != "G" && c != "W" && c != "WR") {
                error = "--colour must be R, G, W or WR, not '" + diag::Shown(v) + "'";
                return false;
            }
            o.colour = c;
        } else if (a == "--ad-delay") {
            const char* v = value("seconds");
            if (!v) return false;
            double d = 0;
            // The parse comes first, so d is compared with the limits only when it holds a finite
            // number.
            if (!ParseDecimal(v, d) || d < 0 || d > limits::kMaxAdDelay) {
                error = "--ad-delay needs a number of seconds from 0 to 3600, not '" + diag::Shown(v) + "'";
                return false;
            }
            o.adDelay = static_cast<float>(d);
        } else if (a == "--frame-time") {
            const char* v = value("seconds");
            if (!v) return false;
            std::string_view s = v;
            double d = 0;
            int n = 0;
            // "1/120" gives n = 120 and d = 0.00833; n > 0 is tested first, so "1/0" is refused
            // and never divided. The comma makes the assignment count as true whatever d is.
            bool ok = s.substr(0, 2) == "1/" ? ParseInt(s.substr(2), n) && n > 0 && (d = 1.0 / n, true)
                                             : ParseDecimal(s, d);
            // The small margins let the end values themselves through, since 0.001 and 0.1 have no
            // exact binary form and may differ slightly after rounding.
            if (!ok || d < limits::kMinFrameTime - 1e-12 || d > kMaxFrameTime + 1e-7) {
                error = "--frame-time needs seconds from 0.001 to 0.1 (or 1/N, as 1/120), not '" + diag::Shown(v) + "'";
                return false;
            }
            o.frameTime = static_cast<float>(d);
        } else if (a == "--ad-fail") {
            const char* v = value("banner, interstitial or all");
            if (!v) return false;
            std::string f = v;
            if (f != "banner" && f != "interstitial" && f != "all") {
                error = "--ad-fail must be banner, interstitial or all, not '" + diag::Shown(v) + "'";
                return false;
            }
            o.adFail = f;
        } else if (a == "--overlay") {
            o.overlay = true;
        } else if (a == "--watch") {
            o.watch = true;
        } else if (a == "--fixed-step") {
            o.fixedStep = true;
        } else if (a == "--no-vsync") {
            o.noVsync = true;
        } else if (a == "--no-audio") {
            o.noAudio = true;
        } else if (a == "--frames") {
            const char* v = value("a number of frames");
            if (!v) return false;
            int n = 0;
            // The upper end named in the message comes from the nine characters ParseInt accepts.
            if (!ParseInt(v, n) || n < 1) {
                error = "--frames needs a whole number of frames, 1 to 999999999, not '" + diag::Shown(v) + "'";
                return false;
            }
            o.frames = n;
        } else if (a == "--bench-out") {
            const char* v = value("a file");
            if (!v) return false;
            if (!*v) {
                error = "--bench-out needs a file name";
                return false;
            }
            std::string why;
            // BenchReport::Write puts the frame rows in a second file with this ending, so both
            // names are tried before the run.
            if (!CanWriteFile(v, why) || !CanWriteFile(std::string(v) + ".frames.csv", why)) {
                error = "--bench-out " + diag::Shown(v) + ": " + why;
                return false;
            }
            o.benchOut = v;
        } else {
            // Words without dashes end up here as well, since no bare arguments are taken.
            error = "unknown option '" + diag::Shown(argv[i]) + "'";
            return false;
        }
    }
    if (o.record && o.check) {
        error = "--record records a play session; --check plays none";
        return false;
    }
    if (o.script && !o.headless) {
        error = "--script runs headless: add --headless";
        return false;
    }
    // Compares with a fresh Options instead of keeping a flag, so giving the default value
    // explicitly is accepted in a window too.
    if (o.frameTime != Options().frameTime && !o.headless) {
        error = "--frame-time is for headless runs (a window keeps real time): add --headless";
        return false;
    }
    if (o.frames && o.headless && (o.script || o.autoplay)) {
        // Either option may have led here; when both were given, the message names --script.
        error = std::string("--frames runs the game headless on its own, without ") + (o.script ? "--script" : "--autoplay");
        return false;
    }
    if (o.watch && o.check) {
        error = "--watch reloads a running game; --check runs none";
        return false;
    }
    if (o.watch && o.headless && !o.script) {
        error = "--watch --headless watches while a script runs: add --script FILE";
        return false;
    }
    // With --watch a window may choose its scene as well, so this refuses only a window that is
    // not watching.
    if (o.scene && !o.headless && !o.watch) {
        error = "--scene is for headless runs (or a window with --watch): add --headless";
        return false;
    }
    return true;
}

}  // namespace bw
