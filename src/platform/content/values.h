// The values content writes, read from its JSON: numbers, vectors, colours
// and template names, each checked before it is taken.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"

namespace bw::content {

// A number of content as a double, when it is one and finite.
bool FiniteNumber(const nlohmann::json& j, double& out);
// A component of a vector or colour: a finite number within the general limit.
bool PlainNumber(const nlohmann::json& j, float& out);
// [r, g, b], [r, g, b, a] (each a plain number), "#rrggbb" or "#rrggbbaa".
bool ParseColor(const nlohmann::json& v, Color& out);
// A list of minSize to maxSize plain numbers into `out`.
bool ParseVec(const nlohmann::json& v, size_t minSize, size_t maxSize, float* out);
// A template name is a plain file name: printable, without folders.
bool PlainName(const std::string& s);

}  // namespace bw::content
