// The browser page's window into the running game: a few C functions the
// page (and the browser test) call through Module.ccall. Built only for the web.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/automation/recorder.h"
#include "platform/components.h"
#include "platform/core/registry.h"
#include "platform/engine.h"
#include "platform/render/ui_layout.h"

namespace {

bw::Engine* gEngine = nullptr;
std::string gReply;  // the last answer, kept alive until the next call
// The whole session, kept in memory for "Report a problem" (30 to 40 bytes a frame at most).
std::unique_ptr<bw::SessionRecorder> gRecorder;

const bool kHooked = bw::Registry::Global().AddSetup([](bw::Engine& e) {
    gEngine = &e;
    // The page starts the game with its defaults but the window size.
    gRecorder = std::make_unique<bw::SessionRecorder>(
        e, "--window " + std::to_string(e.screenWidth()) + "x" + std::to_string(e.screenHeight()));
    e.onShutdown.push_back([&e] {
        if (gEngine == &e) {
            gRecorder.reset();
            gEngine = nullptr;
        }
    });
});

const char* Reply(const nlohmann::ordered_json& j) {
    gReply = j.dump();
    return gReply.c_str();
}

}  // namespace

extern "C" {

// {"ready", "scene" (build index), "sceneName", "frame", "time", "paused",
//  "quit", "keepAwake" (the game's never-sleep setting), "screen": [w, h],
//  "waiting", "onTheirWay"} and the game's own dump sections ("globals", "ads").
EMSCRIPTEN_KEEPALIVE const char* bw_web_state() {
    (void)kHooked;
    if (!gEngine) return Reply({{"ready", false}});
    bw::Engine& e = *gEngine;
    int index = e.CurrentSceneIndex();
    const auto& list = e.buildList();
    nlohmann::ordered_json out = {
        {"ready", true},
        {"scene", index},
        {"sceneName", index >= 0 && index < static_cast<int>(list.size()) ? list[index] : ""},
        {"frame", e.time().frame},
        {"time", e.time().time},
        {"paused", e.paused()},
        {"quit", e.settings().quit},
        {"keepAwake", e.settings().sleepTimeout == bw::kSleepNever},
        {"screen", {e.screenWidth(), e.screenHeight()}},
        // The rest of the content, while it downloads: the scene a change waits
        // for (null when none waits) and how many of its files are still to come.
        {"waiting", e.WaitingScene() >= 0 ? nlohmann::ordered_json(list[static_cast<size_t>(e.WaitingScene())])
                                           : nlohmann::ordered_json(nullptr)},
        {"onTheirWay", e.assets().FilesOnTheirWay()}};
    for (const auto& [key, fill] : e.dumpSections()) {
        nlohmann::ordered_json section = nlohmann::ordered_json::object();
        fill(section);
        out[key] = std::move(section);
    }
    return Reply(out);
}

// The game's frame count (-1 before the game runs): what the page watches each
// frame until the first one, far cheaper than the whole state.
EMSCRIPTEN_KEEPALIVE int bw_web_frame() { return gEngine ? static_cast<int>(gEngine->time().frame) : -1; }

// Where the active UI image of the object `name` is on the game's screen, in
// the game's pixels from the top-left corner: {"found", "x", "y", "w", "h"}, with
// the game's screen ("sw", "sh") to scale them by.
EMSCRIPTEN_KEEPALIVE const char* bw_web_ui_rect(const char* name) {
    if (!gEngine || !name) return Reply({{"found", false}});
    bw::GameObject* object = gEngine->Find(name);
    bw::UiImage* image = object ? object->Get<bw::UiImage>() : nullptr;
    if (!image) return Reply({{"found", false}});
    bw::ScreenRect r = bw::UiRect(*image, *gEngine);
    return Reply({{"found", true}, {"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h},
                  {"sw", gEngine->screenWidth()}, {"sh", gEngine->screenHeight()}});
}

// The session so far as an automation script that --headless --script replays.
EMSCRIPTEN_KEEPALIVE const char* bw_web_recording() {
    if (!gRecorder) return "";
    gReply = gRecorder->Text();
    return gReply.c_str();
}

// The page pauses the game while its tab is hidden: game time stands still.
EMSCRIPTEN_KEEPALIVE void bw_web_set_paused(int paused) {
    if (gEngine) gEngine->SetPaused(paused != 0);
}

}  // extern "C"
