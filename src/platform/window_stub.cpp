// Stand-in until the SDL backend lands: the build stays whole without it.
#include <cstdio>

#include "audio.h"
#include "window.h"

namespace bw {

int RunWindow(Engine&, const WindowOptions&, const std::function<bool(Engine&)>&) {
    std::fprintf(stderr, "ballworks: this build has no window backend yet; try --headless --script FILE\n");
    return 1;
}

std::unique_ptr<AudioBackend> CreateMixerAudio() { return nullptr; }

bool WriteScreenshot(Engine&, const std::string&, std::string& error) {
    error = "this build cannot draw yet";
    return false;
}

}  // namespace bw
