// Loads the media library on first use and forwards window.h to it.
#include "platform/core/diagnostics.h"
#include "platform/sdl/media.h"

#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/offline_audio.h"

#if !defined(BW_MEDIA_STATIC)
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#endif

namespace bw {

namespace {

// Finds the media library once, keeps its table of functions and sends the game's calls through
// it. The first call of Media, from whichever thread, does the loading under a lock and leaves the
// outcome in one shared Loaded. The forwarding functions then ask Media for the table and, when
// there is none, turn that into their own kind of failure: a 1, a null pointer or false. The
// library's handle is never closed, so the function pointers in the table stay good for the rest
// of the run.
struct Loaded {
    const MediaApi* api = nullptr;
    std::string why;
    bool tried = false;
};

Loaded& State() {
    static Loaded state;
    return state;
}

#if !defined(BW_MEDIA_STATIC)
constexpr const char* kLibrary = "libballworks_media.so";

// Beside the executable first (a build folder, an unpacked game), then the
// system's own search path.
void* OpenLibrary(std::string& why) {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // readlink writes no terminating zero, so the string is built from the length it returns.
    if (n > 0) {
        std::string path(exe, static_cast<size_t>(n));
        // The slash is kept: /opt/game/ballworks gives /opt/game/libballworks_media.so.
        path = path.substr(0, path.rfind('/') + 1) + kLibrary;
        if (void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
        if (access(path.c_str(), F_OK) == 0) {  // there, but broken: that is the reason to give
            // Still the error of the dlopen above. Going on to the search path would replace it
            // with a less useful one.
            const char* e = dlerror();
            why = e ? e : path;
            return nullptr;
        }
    }
    if (void* h = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL)) return h;
    const char* e = dlerror();
    why = e ? e : kLibrary;
    return nullptr;
}
#endif

}  // namespace

// A second caller waits at the lock until the first has finished loading, then finds `tried` set
// and takes the stored outcome. `why` is written only on failure.
const MediaApi* Media(std::string* why) {
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    Loaded& s = State();
    if (!s.tried) {
        s.tried = true;
#if defined(BW_MEDIA_STATIC)
        s.api = bw_media_api();
#else
        if (void* h = OpenLibrary(s.why)) {
            auto entry = reinterpret_cast<const MediaApi* (*)()>(dlsym(h, "bw_media_api"));
            s.api = entry ? entry() : nullptr;
            if (!s.api) {
                // The version is the table's first member, so it can be compared before the rest
                // of the layout is relied on.
                s.why = std::string(kLibrary) + " has no bw_media_api";
            } else if (s.api->version != kMediaApiVersion) {
                s.why = std::string(kLibrary) + " is from another build of the game";
                s.api = nullptr;
            }
        }
#endif
    }
    if (!s.api && why) *why = "cannot load the window and sound library: " + s.why;
    return s.api;
}

void PreloadMedia() {
#if !defined(BW_MEDIA_STATIC)
    // Detached: loading takes the loader's own lock, so even a game that quits
    // at once (broken content) only waits for it at exit.
    std::thread([] { Media(); }).detach();
#endif
}

bool MediaLoaded() {
    return State().api != nullptr;
}

void NoDisplay(const char* why) {
    diag::Warningf("ballworks: no display available (%s); try the headless demo: ballworks --autoplay --headless",
                 why);
}

int RunWindow(Engine& engine, const WindowOptions& options, const std::function<bool(Engine&)>& beforeFrame) {
    std::string why;
    const MediaApi* m = Media(&why);
    if (!m) {
        NoDisplay(why.c_str());
        return 1;
    }
    return m->runWindow(engine, options, beforeFrame);
}

bool OpenDisplay(std::string& why) {
    const MediaApi* m = Media(&why);
    return m && m->openDisplay(why);
}

std::unique_ptr<AudioBackend> CreateMixerAudio(bool openNow) {
    std::string why;
    const MediaApi* m = Media(&why);
    if (!m) {
        diag::Warningf("ballworks: no sound (%s); playing silently", why.c_str());
        return nullptr;
    }
    return m->createMixerAudio(openNow);
}

std::unique_ptr<OfflineAudio> CreateOfflineAudio(std::string& why) {
    const MediaApi* m = Media(&why);
    if (!m) return nullptr;
    // Hands over the function pointer only; no clip is decoded here.
    return std::make_unique<OfflineAudio>(m->decodeClip);
}

// `error` carries either the loading failure or the backend's own reason.
bool WriteScreenshot(Engine& engine, const std::string& path, std::string& error) {
    const MediaApi* m = Media(&error);
    return m && m->writeScreenshot(engine, path, error);
}

bool ReadPictureRgba(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    const MediaApi* m = Media();
    return m && m->readPictureRgba(path, width, height, rgba);
}

}  // namespace bw
