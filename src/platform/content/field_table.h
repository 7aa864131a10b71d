// The table of the engine's components and their fields, read from each
// component's Fields(): what the README shows content writers, so it says
// what the loader and the checker hold content to.
#pragma once

#include <string>

namespace bw {

// A Markdown table, one row a field: the component, the field, what content
// writes there, its default, its range, its unit and whether it must be set.
std::string ComponentFieldTable();

}  // namespace bw
