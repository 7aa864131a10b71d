// Content files read as JSON by a reader of our own: one pass over the bytes
// into the same document the library's parser makes, several times faster,
// since a scene's start is mostly the reading of its file.
//
// It only reads what is sound. On anything else (bad syntax, bad UTF-8, a
// number too large for a double, lists and objects nested deeper than the
// limit) it gives up, and the caller parses the text with the library, whose
// messages say where and what is wrong.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/limits.h"

namespace bw::content {

// `text` into `out` as nlohmann::json::parse(text) would make it: the same
// values and number kinds (unsigned for a whole number from 0 up, integer
// for a negative one, float for one with a fraction or an exponent or too
// large for 64 bits), the last of two equal keys, a byte order mark before
// the value skipped. False when the library would refuse the text, or it
// nests deeper than `maxDepth`; `out` is then left unspecified.
bool ReadJson(std::string_view text, nlohmann::json& out, int maxDepth = limits::kMaxJsonDepth);

}  // namespace bw::content
