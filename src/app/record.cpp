/*
 * Turns the options that shape a run into one line of text and back, then ends and saves sessions.
 * RecordedOptions joins flags and values with blanks; ApplyRecordedOptions finds that line in a
 * script's header, splits it with Words and has ParseOptions read it. Writer and reader must agree
 * on the flags and the quoting, so a flag added to one needs adding to the other.
 */
#include "app/record.h"

#include <cstdio>
#include <vector>

#include "app/autoplay.h"
#include "platform/automation/automation.h"
#include "platform/automation/recorder.h"
#include "platform/engine.h"

namespace bw {

namespace {

constexpr const char* kOptionsLine = "# options ";

// An empty word is quoted too: bare, it would vanish between the blanks and its flag would take
// the next word as its value.
std::string Quoted(const std::string& word) {
    return word.find_first_of(" \t\"") == std::string::npos && !word.empty() ? word : "\"" + word + "\"";
}

// Nine significant digits bring a float back exactly: 1 is written "1", 0.1f "0.100000001".
std::string Seconds(float s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(s));
    return buf;
}

// The words of an options line: blanks separate them, "double quotes" hold one with blanks.
bool Words(const std::string& text, std::vector<std::string>& out) {
    size_t i = 0;
    while (i < text.size()) {
        // '\r' counts as a blank, so a script with CRLF line ends does not leave one stuck to its
        // last word.
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
            ++i;
            continue;
        }
        std::string w;
        if (text[i] == '"') {
            size_t close = text.find('"', i + 1);
            if (close == std::string::npos) return false;
            // For "a b" in quotes at i = 0, close is 4: three characters are taken and reading
            // goes on at 5.
            w = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') w += text[i++];
        }
        out.push_back(w);
    }
    return true;
}

}  // namespace

std::string RecordedOptions(const Options& o) {
    std::string line;
    if (o.contentGiven) line += "--content " + Quoted(o.content) + " ";
    line += "--window " + std::to_string(o.width) + "x" + std::to_string(o.height);
    line += " --colour " + o.colour;
    line += " --ad-delay " + Seconds(o.adDelay);
    if (!o.adFail.empty()) line += " --ad-fail " + o.adFail;
    if (o.scene) line += " --scene " + Quoted(*o.scene);
    return line;
}

bool ApplyRecordedOptions(const std::string& script, const std::string& label, Options& options,
                          std::string& error) {
    if (script.rfind(kRecordingMagic, 0) != 0) return true;
    std::string raw;
    // Line by line; the last may have no newline.
    int line = 1;
    // Without a last newline eol is the size, so the next `at` lies past the end and the loop
    // stops.
    for (size_t at = 0, eol = 0; at < script.size(); at = eol + 1, ++line) {
        eol = script.find('\n', at);
        if (eol == std::string::npos) eol = script.size();
        raw.assign(script, at, eol - at);
        // An empty line ends the header as well.
        if (raw.rfind("#", 0) != 0) break;  // the options are in the header of comments
        if (raw.rfind(kOptionsLine, 0) != 0) continue;
        auto bad = [&](const std::string& why) {
            error = label + " line " + std::to_string(line) + ": the recording's options: " + why;
            return false;
        };
        std::vector<std::string> words;
        if (!Words(raw.substr(std::string(kOptionsLine).size()), words)) return bad("an unclosed quote");
        std::vector<char*> argv{const_cast<char*>("ballworks"), const_cast<char*>("--headless")};
        for (size_t i = 0; i < words.size(); ++i) {
            const std::string& w = words[i];
            bool known = w == "--content" || w == "--window" || w == "--colour" || w == "--ad-delay" ||
                         w == "--ad-fail" || w == "--scene";
            if (!known) return bad("they are --content, --window, --colour, --ad-delay, --ad-fail "
                                   "and --scene, not '" + w.substr(0, 40) + "'");
            argv.push_back(const_cast<char*>(w.c_str()));
            // The value is stepped over unchecked, so a scene may even be named like a flag; a
            // missing value is left to ParseOptions.
            if (++i < words.size()) argv.push_back(const_cast<char*>(words[i].c_str()));
        }
        // Parsed into a separate object, so a line that is refused leaves `options` untouched.
        Options recorded;
        std::string why;
        if (!ParseOptions(static_cast<int>(argv.size()), argv.data(), recorded, why)) return bad(why);
        if (recorded.contentGiven) {
            options.content = recorded.content;
            options.contentGiven = true;
        }
        // Copied even when the line lacks the flag: without --ad-fail or --scene the command
        // line's own value is dropped.
        options.width = recorded.width;
        options.height = recorded.height;
        options.colour = recorded.colour;
        options.adDelay = recorded.adDelay;
        options.adFail = recorded.adFail;
        options.scene = recorded.scene;
    }
    return true;
}

int FinishAfterQuit(Engine& engine, ScriptPlayer& player, TextOut out, TextOut err) {
    if (!engine.settings().quit || player.finished()) return 0;
    std::string error;
    player.BeforeFrame(engine, out, error);
    // Flushed before the error is written, so the script's output comes first.
    out.Flush();
    if (error.empty()) return 0;
    err.Write("ballworks: " + error + "\n");
    return 2;
}

bool SaveRecording(const SessionRecorder& recorder, const std::string& path, TextOut err) {
    std::string error;
    if (recorder.Write(path, error)) return true;
    err.Write("ballworks: " + error + "\n");
    return false;
}

}  // namespace bw
