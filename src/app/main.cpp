// Ballworks: picks the window or the headless backend and runs the game.
#include <cstdio>

#include "app.h"
#include "options.h"

int main(int argc, char** argv) {
    bw::Options options;
    std::string error;
    if (!bw::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "ballworks: %s\n%s", error.c_str(), bw::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(bw::Usage(), stdout);
        return 0;
    }
    if (options.content.empty()) options.content = bw::DefaultContentDir(argv[0]);
    return bw::RunApp(options);
}
