// The lines `nm` prints for a file, each split into its words ("U name",
// "0000000000001234 T name"), for the tests that look at what a library or a
// program defines and needs. Empty where nm cannot be run.
#pragma once

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace bw::test {

// `options`: nm's own, e.g. "-D" for the dynamic table alone.
inline std::vector<std::vector<std::string>> NmWords(const std::string& options, const std::filesystem::path& file) {
    std::vector<std::vector<std::string>> lines;
    const std::string command =
        std::string("'") + BW_NM + "' " + options + (options.empty() ? "" : " ") + "'" + file.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return lines;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::istringstream words(buffer);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        lines.push_back(std::move(w));
    }
    pclose(pipe);
    return lines;
}

}  // namespace bw::test
