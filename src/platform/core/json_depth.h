// How deep a JSON text nests, found before the text is parsed: the library's
// parser, copies of what it made and our own readers all recurse into lists
// and objects, so content deeper than limits::kMaxJsonDepth is refused whole.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/limits.h"

namespace bw {

// Empty when `text` nests lists and objects no deeper than the limit; else the
// message that says where it goes deeper. Brackets inside strings do not count.
inline std::string JsonNestingProblem(std::string_view text, int maxDepth = limits::kMaxJsonDepth) {
    int depth = 0;
    long line = 1;
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (ch == '\n') ++line;
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
            continue;
        }
        if (ch == '"') inString = true;
        else if (ch == '[' || ch == '{') {
            if (++depth > maxDepth)
                return "lists and objects nested more than " + std::to_string(maxDepth) + " deep (line " +
                       std::to_string(line) + ")";
        } else if ((ch == ']' || ch == '}') && depth > 0) {
            --depth;
        }
    }
    return "";
}

}  // namespace bw
