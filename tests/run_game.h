// Running the game's executable from a test: its exit code and what it printed.
#pragma once

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace bw::test {

struct GameOutput {
    int code = 0;     // exit code, or -1 when the program died of a signal
    std::string out;  // standard output (with the errors when they were asked for)
};

// Runs a shell command line and reads its standard output to the end.
inline GameOutput RunCommand(const std::string& cmd) {
    GameOutput r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, "popen failed"};
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The game with `args`; `stdinText` on its standard input (from a file of this test
// and process: suites of several builds run side by side), errors joined to the output.
inline GameOutput RunGame(const std::string& args, const std::string& stdinText = "",
                          const std::string& envPrefix = "", bool withErrors = true) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string input = ::testing::TempDir() + "bw_stdin_" + std::to_string(getpid()) + "_" +
                        (info ? info->name() : "run") + ".txt";
    std::ofstream(input) << stdinText;
    GameOutput r = RunCommand(envPrefix + BW_EXECUTABLE + " " + args + " < " + input +
                              (withErrors ? " 2>&1" : " 2>/dev/null"));
    std::remove(input.c_str());
    return r;
}

}  // namespace bw::test
