// The whole state of the game as one JSON object, for automation and tests.
#pragma once

#include <nlohmann/json.hpp>

namespace bw {

class Engine;

nlohmann::ordered_json DumpState(Engine& engine);
// Numbers in dumps are rounded to 4 decimals, so they read well and compare exactly.
double DumpNumber(double v);

}  // namespace bw
