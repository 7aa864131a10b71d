// Ballworks: picks the window or the headless backend and runs the game.
#include <cstdio>
#include <exception>
#include <new>

#include "app.h"
#include "options.h"
#include "platform/core/diagnostics.h"

namespace {
int Main(int argc, char** argv) {
    bw::Options options;
    std::string error;
    if (!bw::ParseOptions(argc, argv, options, error)) {
        bw::diag::Errorf("ballworks: %s\n%s", error.c_str(), bw::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(bw::Usage(), stdout);
        return 0;
    }
    if (options.content.empty()) options.content = bw::DefaultContentDir(argv[0]);
    return bw::RunApp(options);
}
}  // namespace

// Nothing a run meets gets past here as a crash: one line, and exit code 2.
int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("ballworks: out of memory\n", stderr);
    } catch (const std::exception& e) {
        bw::diag::Errorf("ballworks: %s", e.what());
    } catch (...) {
        std::fputs("ballworks: stopped by an unknown fault\n", stderr);
    }
    return 2;
}
