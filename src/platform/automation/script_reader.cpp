// Reading a script (automation.h): its lines checked and turned into steps
// before any of it runs, so a bad line is found at once, naming its line.
#include "platform/automation/automation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/automation/recorder.h"
#include "platform/core/diagnostics.h"
#include "platform/core/files.h"
#include "platform/core/limits.h"
#include "platform/engine.h"

namespace bw {

namespace {

// A plain decimal number: an optional sign, digits with an optional point, an
// optional exponent. No hexadecimal, no "inf" or "nan", nothing after it.
bool Decimal(const std::string& tok) {
    // Walked by hand because strtod alone would also take hexadecimal, "inf", leading blanks and a
    // number with text after it.
    size_t i = 0, n = tok.size();
    if (i < n && (tok[i] == '-' || tok[i] == '+')) ++i;
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(tok[i]))) ++i, ++digits;
    if (i < n && tok[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(tok[i]))) ++i, ++digits;
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "-" do
    // not.
    if (digits == 0) return false;
    if (i < n && (tok[i] == 'e' || tok[i] == 'E')) {
        ++i;
        if (i < n && (tok[i] == '-' || tok[i] == '+')) ++i;
        size_t exp = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(tok[i]))) ++i, ++exp;
        // An exponent mark needs a digit of its own: "1e" and "1e+" are refused.
        if (exp == 0) return false;
    }
    return i == n;
}

// A number of a script line, as a double: decimal and finite.
bool ParseNumber(const std::string& tok, double& v) {
    if (tok.size() > 64 || !Decimal(tok)) return false;
    v = std::strtod(tok.c_str(), nullptr);
    // A well-formed number can still overflow: "1e999" passes Decimal and becomes infinity here.
    return std::isfinite(v);
}

bool ParseNumber(const std::string& tok, float& v) {
    double d = 0;
    // The range is tested on the double, before the narrowing, so an oversized value never reaches
    // the cast, and `v` is left alone on failure.
    if (!ParseNumber(tok, d) || std::fabs(d) > limits::kMaxScriptCoordinate) return false;
    v = static_cast<float>(d);
    return true;
}

// The rest of a script line, read a word at a time: blanks (space, tab, and the
// other white space of the C locale) separate the words.
struct LineReader {
    // A view into the caller's string, which must outlive the reader and stay unchanged while it
    // is in use. LoadText therefore strips the comment from `raw` before it makes one.
    std::string_view rest;

    static bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
    void SkipBlanks() {
        size_t i = 0;
        while (i < rest.size() && Blank(rest[i])) ++i;
        rest.remove_prefix(i);
    }
    bool AtEnd() {
        SkipBlanks();
        return rest.empty();
    }
    // The next word into `w`; false, `w` untouched, when the line has no more.
    bool Word(std::string& w) {
        if (AtEnd()) return false;
        size_t n = 0;
        while (n < rest.size() && !Blank(rest[n])) ++n;
        w.assign(rest.substr(0, n));
        rest.remove_prefix(n);
        return true;
    }
    // Whether another word follows (it is read and dropped).
    bool More() {
        std::string w;
        return Word(w);
    }
    // All that is left after the blanks before it.
    std::string Rest() {
        SkipBlanks();
        std::string r(rest);
        rest = {};
        return r;
    }
};

// Reads to the end of the line, so a stray word or one number too many fails the whole line. The
// count is taken from `out` itself, which must come in empty; after a failure it may hold the
// numbers read so far.
bool ParseNumbers(LineReader& in, size_t need, size_t optional, std::vector<double>& out) {
    std::string tok;
    while (in.Word(tok)) {
        double v = 0;
        if (!ParseNumber(tok, v)) return false;
        out.push_back(v);
    }
    return out.size() >= need && out.size() <= need + optional;
}


// The words of a line: blanks separate them, "double quotes" hold a name with spaces.
bool Words(LineReader& in, std::vector<std::string>& out) {
    while (!in.AtEnd()) {
        std::string w;
        // A quote opens a name only at the start of a word; inside one it is an ordinary
        // character. So Play "Big Ball" gives the words Play and Big Ball, and "" gives an empty
        // word, which ParsePoints refuses as a name.
        if (in.rest.front() == '"') {
            const size_t close = in.rest.find('"', 1);
            if (close == std::string_view::npos) return false;  // no closing quote
            w.assign(in.rest.substr(1, close - 1));
            in.rest.remove_prefix(close + 1);
        } else {
            in.Word(w);
        }
        out.push_back(w);
    }
    return true;
}

// Reads POINT POINT ... [trailing numbers]: each point is "X Y" or a NAME.
const char* const kWithin = " (coordinates within 1e+06)";

// The first word of each point decides its form: a number takes the next word as its Y, anything
// else is a name by itself. With two points and one trailing number, Play 640 360 0.5 gives the
// name Play, the point (640, 360) and 0.5 in `rest`.
bool ParsePoints(const std::vector<std::string>& words, size_t points, size_t trailing,
                 std::vector<ScriptTarget>& out, std::vector<double>& rest) {
    size_t i = 0;
    for (size_t k = 0; k < points; ++k) {
        if (i >= words.size()) return false;
        ScriptTarget p;
        float x = 0, y = 0;
        // "inf" and "nan" are sent down the number branch so that ParseNumber refuses them;
        // otherwise they would pass as names.
        if (Decimal(words[i]) || words[i] == "inf" || words[i] == "nan") {
            // A number begins a point: both coordinates, each within the world's limits.
            if (!ParseNumber(words[i], x) || i + 1 >= words.size() || !ParseNumber(words[i + 1], y)) return false;
            p.at = {x, y};
            i += 2;
        } else {
            p.name = words[i++];
            if (p.name.empty()) return false;
        }
        out.push_back(p);
    }
    for (; i < words.size(); ++i) {
        double v = 0;
        // With `trailing` at 0, as tap and move pass it, any word after the point is an error.
        if (!ParseNumber(words[i], v) || rest.size() >= trailing) return false;
        rest.push_back(v);
    }
    return true;
}
}  // namespace

// Goes over the text once: each line is cut out, added to the checksum if this is a recording,
// stripped of its comment, and turned into one Step. The first bad line ends the reading with
// `error` set, and the steps before it stay in steps_, so a false result means the script must not
// be played.
bool ScriptPlayer::LoadText(const std::string& text, std::string& error) {
    steps_.clear();
    step_ = 0;
    frameInStep_ = 0;
    std::string raw;
    int line = 0;
    // A recording: every line above its end line is summed, and its frames counted.
    bool recording = false, ended = false;
    // The sum of no text is the seed itself, the value the recorder's sum starts from too.
    std::uint64_t sum = RecordingChecksum("");
    long recordedFrames = 0;
    // Lines end at a newline; the last one may have none.
    for (size_t at = 0; at < text.size();) {
        size_t eol = text.find('\n', at);
        if (eol == std::string::npos) eol = text.size();
        raw.assign(text, at, eol - at);
        // Steps over the newline. After a final newline this equals the size, so no empty extra
        // line is counted; without one it goes past the size, which ends the loop as well.
        at = eol + 1;
        // Blank and comment lines count towards the limit too, as `line` is also the number shown
        // in messages.
        if (++line > limits::kMaxScriptLines) {
            error = label + ": a script is at most " + std::to_string(limits::kMaxScriptLines) + " lines";
            return false;
        }
        // Tested before comments are stripped, since the magic line is itself a comment.
        if (line == 1 && raw.rfind(kRecordingMagic, 0) == 0) recording = true;
        // Kept whole because the checksum covers comments as well, among them the options and
        // content lines.
        const std::string original = raw;
        // A comment starts at the first '#' wherever it stands, within quotes too.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        LineReader ls{raw};
        std::string cmd;
        bool blank = !ls.Word(cmd);
        // Returns false every time, so a branch can set the message and leave in one statement.
        auto bad = [&](const std::string& usage) {
            error = label + " line " + std::to_string(line) + ": " + usage;
            return false;
        };
        // Blank lines and comments may still follow the end line; only a command is refused.
        if (ended && !blank) return bad("the recording ended at its end line; nothing may follow it");
        // The newline is put back because the recorder summed it with each line. The end line is
        // left out, as it holds the result.
        if (recording && !ended && cmd != "end") sum = RecordingChecksum(original + "\n", sum);
        if (blank) continue;
        // Dump only fills the field: each branch that reaches the push below sets its own op.
        Step s{line, Op::Dump, {}, {}};
        // The one number of the line, within [low, high] (a whole number when `whole`).
        auto one = [&](double low, double high, bool whole) {
            return ParseNumbers(ls, 1, 0, s.numbers) && s.numbers[0] >= low && s.numbers[0] <= high &&
                   (!whole || s.numbers[0] == std::floor(s.numbers[0]));
        };
        const std::string anHour = " (decimal, 0 to " + diag::Number(limits::kMaxScriptSeconds) + " s of game time)";
        if (cmd == "wait") {
            if (!one(0, limits::kMaxScriptSeconds, false)) return bad("usage: wait SECONDS" + anHour);
            s.op = Op::Wait;
        } else if (cmd == "frames") {
            if (!one(0, static_cast<double>(limits::kMaxScriptFrames), true))
                return bad("usage: frames COUNT (a whole number, 0 to " +
                           diag::Number(static_cast<double>(limits::kMaxScriptFrames)) + ")");
            s.op = Op::Frames;
            s.frames = static_cast<long>(s.numbers[0]);
        } else if (cmd == "step") {
            if (!one(0, 1e9, false)) return bad("usage: step SECONDS");
            // Tested apart from the usage check so that a well-formed but too long frame gets a
            // message of its own.
            if (s.numbers[0] > kMaxFrameTime)
                return bad("step: a frame lasts at most " + std::to_string(kMaxFrameTime).substr(0, 3) + " s");
            s.op = Op::Step;
            // Only step and steps add to this count, the two forms in which the recorder writes
            // frames. A line "steps 240 0.0166667" adds 240.
            ++recordedFrames;
        } else if (cmd == "steps") {
            if (!ParseNumbers(ls, 2, 0, s.numbers) || s.numbers[0] < 0 ||
                s.numbers[0] > static_cast<double>(limits::kMaxScriptFrames) ||
                s.numbers[0] != std::floor(s.numbers[0]) || s.numbers[1] < 0 || s.numbers[1] > kMaxFrameTime)
                return bad("usage: steps COUNT SECONDS (a whole number of frames, each at most " +
                           std::to_string(kMaxFrameTime).substr(0, 3) + " s)");
            s.op = Op::Steps;
            s.frames = static_cast<long>(s.numbers[0]);
            recordedFrames += s.frames;
        } else if (cmd == "pointer") {
            std::string what;
            ls.Word(what);
            if ((what != "down" && what != "move" && what != "up") || !ParseNumbers(ls, 2, 0, s.numbers) ||
                std::fabs(s.numbers[0]) > limits::kMaxScriptCoordinate ||
                std::fabs(s.numbers[1]) > limits::kMaxScriptCoordinate)
                return bad(std::string("usage: pointer down|move|up SX SY (screen pixels)") + kWithin);
            s.op = what == "down" ? Op::PointerDown : what == "move" ? Op::PointerMove : Op::PointerUp;
        } else if (cmd == "screen") {
            if (!ParseNumbers(ls, 2, 0, s.numbers) || s.numbers[0] < 1 || s.numbers[1] < 1 || s.numbers[0] > 16384 ||
                s.numbers[1] > 16384 || s.numbers[0] != std::floor(s.numbers[0]) ||
                s.numbers[1] != std::floor(s.numbers[1]))
                return bad("usage: screen WIDTH HEIGHT (whole pixels, 1 to 16384)");
            s.op = Op::Screen;
        } else if (cmd == "pause") {
            std::string what;
            ls.Word(what);
            if ((what != "on" && what != "off") || ls.More()) return bad("usage: pause on | pause off");
            s.op = Op::Pause;
            s.text = what;
        } else if (cmd == "reload") {
            if (ls.More()) return bad("usage: reload");
            s.op = Op::Reload;
        } else if (cmd == "overlay") {
            std::string what;
            ls.Word(what);
            if ((what != "on" && what != "off") || ls.More()) return bad("usage: overlay on | overlay off");
            s.op = Op::Overlay;
            s.text = what;
        } else if (cmd == "end") {
            if (!recording) return bad("end: only a recording (made with --record) has an end line");
            std::string frames, check;
            ls.Word(frames);
            ls.Word(check);
            char expected[32];
            // The same format as in SessionRecorder::Text, sixteen lower-case digits with leading
            // zeros, so the two can be compared as text.
            std::snprintf(expected, sizeof expected, "%016llx", static_cast<unsigned long long>(sum));
            if (check.empty() || ls.More()) return bad("usage: end FRAMES CHECKSUM");
            if (check != expected)
                return bad("the recording was changed after it was made: its checksum does not match the lines above");
            // The end line is not part of the sum, so its frame count needs this check of its own.
            if (frames != std::to_string(recordedFrames))
                return bad("the recording has " + std::to_string(recordedFrames) + " frames, not the " +
                           diag::Shown(frames) + " its end line counts");
            ended = true;
            // The end line only verifies and adds no step to play.
            continue;
        } else if (cmd == "tap" || cmd == "press" || cmd == "move") {
            std::vector<std::string> words;
            std::vector<double> none;
            if (!Words(ls, words) || !ParsePoints(words, 1, 0, s.points, none) ||
                (cmd == "move" && !s.points[0].name.empty()))
                return bad((cmd == "move" ? "usage: move X Y" : "usage: " + cmd + " X Y | " + cmd + " NAME") + kWithin);
            s.op = cmd == "tap" ? Op::Tap : cmd == "press" ? Op::Press : Op::Move;
        } else if (cmd == "release") {
            if (ls.More()) return bad("usage: release");
            s.op = Op::Release;
        } else if (cmd == "drag") {
            std::vector<std::string> words;
            if (!Words(ls, words) || !ParsePoints(words, 2, 1, s.points, s.numbers))
                return bad(std::string("usage: drag FROM TO [SECONDS], where FROM and TO are X Y or a NAME") + kWithin);
            // Without SECONDS a drag lasts half a second: "drag Knob 640 360" is stored with 0.5,
            // and the range check below then holds for both cases.
            if (s.numbers.empty()) s.numbers.push_back(0.5);
            if (s.numbers[0] < 0 || s.numbers[0] > limits::kMaxScriptSeconds) return bad("drag: SECONDS" + anHour);
            s.op = Op::Drag;
        } else if (cmd == "click" || cmd == "shot") {
            // The rest of the line is taken as it stands, so a name or path with spaces needs no
            // quotes here, and quotes would become part of it. White space at the end is trimmed.
            s.text = ls.Rest();
            while (!s.text.empty() && std::isspace(static_cast<unsigned char>(s.text.back()))) s.text.pop_back();
            if (s.text.empty()) return bad(cmd == "click" ? "usage: click NAME" : "usage: shot FILE");
            s.op = cmd == "click" ? Op::Click : Op::Shot;
            // Found before the run, not when it gets there.
            if (std::string why; s.op == Op::Shot && !CanWriteFile(s.text, why))
                return bad("shot " + diag::Shown(s.text) + ": " + why);
        } else if (cmd == "key") {
            std::string dir;
            ls.Word(dir);
            // The direction is tested first; `one` then reads what is left, so a missing code or
            // an extra word fails as well.
            if ((dir != "down" && dir != "up") || !one(0, static_cast<double>(limits::kMaxKeyCode), true))
                return bad("usage: key down CODE | key up CODE (a key code, 0 to " +
                           std::to_string(limits::kMaxKeyCode) + ")");
            s.op = dir == "down" ? Op::KeyDown : Op::KeyUp;
        } else if (cmd == "ad") {
            std::string what;
            ls.Word(what);
            if (what != "close" || ls.More()) return bad("usage: ad close");
            s.op = Op::AdClose;
        } else if (cmd == "dump") {
            if (ls.More()) return bad("usage: dump");
            s.op = Op::Dump;
        } else {
            return bad("unknown command '" + diag::Shown(cmd) + "'");
        }
        steps_.push_back(std::move(s));
    }
    // Lost lines at the tail take the checksum with them, so a missing end line is the only sign
    // of them.
    if (recording && !ended) {
        error = label + " line " + std::to_string(line) + ": the recording is cut short (it has no end line)";
        return false;
    }
    return true;
}

// Lists the names the steps refer to, each with its line, in script order and with repeats kept. A
// drag between two names gives two entries. The flag is true for a click and false for a name used
// as a point; Move is not looked at because LoadText refuses names there.
std::vector<ScriptPlayer::NamedTarget> ScriptPlayer::NamedTargets() const {
    std::vector<NamedTarget> out;
    for (const Step& s : steps_) {
        if (s.op == Op::Click) out.push_back({s.line, s.text, true});
        if (s.op == Op::Tap || s.op == Op::Press || s.op == Op::Drag)
            for (const ScriptTarget& t : s.points)
                if (!t.name.empty()) out.push_back({s.line, t.name, false});
    }
    return out;
}

}  // namespace bw
