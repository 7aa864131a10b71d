// The game in a window: SDL2 events into the engine's input, one engine frame
// per displayed frame, and the same drawing code as the screenshots.
//
// One frame is a function that runs and returns: the desktop calls it in a
// loop paced by vsync, a browser calls it once per animation frame.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/input.h"
#include "platform/core/stop_signal.h"
#include "platform/engine.h"
#include "platform/sdl/media.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/window.h"

namespace bw {

namespace {


struct WindowRun {
    Engine* engine = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    std::function<bool(Engine&)> beforeFrame;
    std::function<void()> reportKey;
    std::function<void()> reloadKey;
    Uint64 lastCounter = 0;
    int drawnWidth = 0, drawnHeight = 0;  // the screen's size at the last frame drawn
    bool fixedStep = false;  // one 1/60 s step per frame, whatever the time taken
    bool vsync = false;
    bool running = true;
    bool fingerDown = false;
    SDL_FingerID finger = 0;  // the one finger that drives the pointer
    bool mouseDown = false;
    bool screenSaverOff = false;
    bool shown = false;  // the first frame has been run and drawn
    std::unique_ptr<PictureDecoder> pictures;  // until the renderer takes them
    WindowOptions options;                     // a browser's: the window is opened in the loop's first call

    ~WindowRun() {
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }

    // Window coordinates (mouse) to the drawable's pixels, which the engine uses.
    Vec2 FromWindow(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        return {static_cast<float>(x) * static_cast<float>(engine->screenWidth()) / static_cast<float>(std::max(1, ww)),
                static_cast<float>(y) * static_cast<float>(engine->screenHeight()) / static_cast<float>(std::max(1, wh))};
    }
    // Touch positions come normalised to 0..1 over the window.
    Vec2 FromTouch(float x, float y) const {
        return {x * static_cast<float>(engine->screenWidth()), y * static_cast<float>(engine->screenHeight())};
    }

    void ReleasePointer() {
        Input& in = engine->input();
        if (mouseDown || fingerDown) in.QueuePointerUp(in.PointerPosition());
        mouseDown = fingerDown = false;
    }

    void Pause(bool paused) {
        if (paused) ReleasePointer();  // no drag stays stuck while the game is away
        engine->SetPaused(paused);
    }

    void HandleEvent(const SDL_Event& e) {
        Input& in = engine->input();
        switch (e.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Pause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Pause(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                Pause(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                Pause(false);
                break;
            case SDL_WINDOWEVENT_CLOSE:
                running = false;
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown) break;
            mouseDown = true;
            in.QueuePointerDown(FromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown) break;
            in.QueuePointerMove(FromWindow(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
            mouseDown = false;
            in.QueuePointerUp(FromWindow(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
            if (fingerDown || mouseDown) break;  // a second finger is ignored
            fingerDown = true;
            finger = e.tfinger.fingerId;
            in.QueuePointerDown(FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (fingerDown && e.tfinger.fingerId == finger) in.QueuePointerMove(FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (!fingerDown || e.tfinger.fingerId != finger) break;
            fingerDown = false;
            in.QueuePointerUp(FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F12 && e.type == SDL_KEYDOWN && reportKey) reportKey();
            // F1: the inspector overlay (colliders, the object under the pointer, frame times).
            if (e.key.keysym.sym == SDLK_F1 && e.type == SDL_KEYDOWN) engine->SetInspector(!engine->inspectorOn());
            if (e.key.keysym.sym == SDLK_F5 && e.type == SDL_KEYDOWN && reloadKey) reloadKey();
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                in.QueueKey(kKeyBack, e.type == SDL_KEYDOWN);
            break;
        default:
            break;
        }
    }

    // Opens the window and its renderer; false, with the message said, when there is none.
    bool Open(const WindowOptions& options) { return OpenWindow(options) && OpenRenderer(options); }

    bool OpenWindow(const WindowOptions& options) {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#ifdef __EMSCRIPTEN__
        // The game draws in two dimensions: a depth buffer would only be cleared,
        // the whole canvas of it, after every frame the page shows.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        // Made for WebGL from the start: the renderer need not make it again.
        flags |= SDL_WINDOW_OPENGL;
#endif
        window = SDL_CreateWindow("Ballworks", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
        if (!window) NoDisplay((std::string("SDL: ") + SDL_GetError()).c_str());
        return window != nullptr;
    }

    bool OpenRenderer(const WindowOptions& options) {
        const Uint32 vsyncFlag = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, vsyncFlag);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            NoDisplay((std::string("SDL: ") + SDL_GetError()).c_str());
            return false;
        }
        SDL_RendererInfo info;
        vsync = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
        scene = std::make_unique<SceneRenderer>(renderer, true);
        scene->UseDecoded(std::move(pictures));
#ifdef __EMSCRIPTEN__
        // Without threads, a picture is made ready a slice a frame: a scene change
        // waits a moment for its pictures rather than stopping the page to decode them.
        engine->sceneReady = [e = engine, s = scene.get()](int index) { return s->ReadyFor(*e, index); };
#endif
        SyncScreenSize();
        lastCounter = SDL_GetPerformanceCounter() - SDL_GetPerformanceFrequency() / 60;
        return true;
    }

    // Follows the window's drawable size (resizes, high-DPI screens).
    void SyncScreenSize() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w > 0 && h > 0 &&
            (w != engine->screenWidth() || h != engine->screenHeight()))
            engine->SetScreenSize(w, h);
        // Drawable pixels per window point: the display's density (a browser's
        // device pixel ratio, a high-DPI desktop's scale).
        int pw = 0, ph = 0;
        SDL_GetWindowSize(window, &pw, &ph);
        if (pw > 0 && w > 0) engine->SetScreenDensity(static_cast<float>(w) / static_cast<float>(pw));
    }

    void SyncScreenSaver() {
        bool keepAwake = engine->settings().sleepTimeout == kSleepNever;
        if (keepAwake == screenSaverOff) return;
        screenSaverOff = keepAwake;
        if (keepAwake) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }

    // One displayed frame: events, the game's frame, drawing. Never waits.
    void Frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) HandleEvent(e);
        SyncScreenSize();
#ifdef __EMSCRIPTEN__
        // The first scene shows once the browser has made its pictures ready
        // (the page's loading screen stays up meanwhile).
        // The frame that finds it ready has spent its share on the pictures: the
        // game's first frame is the next one.
        if (!shown) {
            if (scene->FirstSceneReady(*engine)) shown = true;
            lastCounter = SDL_GetPerformanceCounter();
            return;
        }
#endif
        shown = true;

        Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - lastCounter) /
                                      static_cast<double>(SDL_GetPerformanceFrequency()));
        lastCounter = now;
        dt = fixedStep ? 1.0f / 60.0f : std::clamp(dt, 0.0f, kMaxFrameTime);

        if (beforeFrame && !beforeFrame(*engine)) beforeFrame = nullptr;  // the feeder is done; the player goes on
        const long loads = engine->SceneLoads();
        engine->Frame(dt);
        SyncScreenSaver();
        const int buzz = engine->input().TakeVibration();
#ifdef __EMSCRIPTEN__
        // Where the browser offers it (phones; never on iOS Safari), the game's short buzz.
        if (buzz > 0) EM_ASM({ if (navigator.vibrate) try { navigator.vibrate($0); } catch (e) {} }, buzz);
#else
        (void)buzz;
#endif
        if (engine->settings().quit || StopRequested()) running = false;  // a stop signal ends it here too
#ifdef __EMSCRIPTEN__
        // A frame that built a new scene has done enough on a slow phone: the
        // last picture stays up one frame more, and the new scene is drawn from
        // the next (a frame that draws nothing leaves the canvas as it was; a
        // canvas resized since is blank, and is drawn at once).
        const bool sameSize = engine->screenWidth() == drawnWidth && engine->screenHeight() == drawnHeight;
        if (engine->SceneLoads() != loads && running && sameSize) return;
        // Nor is the game's very first frame, which runs every behaviour's
        // start: the page's loading screen covers the canvas until the next one
        // has drawn it (web/page.js).
        if (engine->time().frame == 1 && running) {
            drawnWidth = drawnHeight = 0;
            return;
        }
        drawnWidth = engine->screenWidth();
        drawnHeight = engine->screenHeight();
#else
        (void)loads;
#endif

        const Uint64 drawStart = engine->inspectorOn() ? SDL_GetPerformanceCounter() : 0;
        scene->Draw(*engine);
        SDL_RenderPresent(renderer);
        if (drawStart)
            engine->NoteDrawing(static_cast<float>(static_cast<double>(SDL_GetPerformanceCounter() - drawStart) /
                                                   static_cast<double>(SDL_GetPerformanceFrequency())));
    }
};

}  // namespace

namespace {

#ifdef __EMSCRIPTEN__
void BrowserFrame(void* arg) {
    auto* run = static_cast<WindowRun*>(arg);
    // The window, then its renderer and WebGL context, each in a frame of its
    // own before the game's first: on a slow phone each is a long step.
    if (!run->window || !run->renderer) {
        if (!run->window ? run->OpenWindow(run->options) : run->OpenRenderer(run->options)) return;
        // Said on the console; the page covers the game with its failure message.
        emscripten_cancel_main_loop();
        std::abort();
    }
    run->Frame();
    if (!run->running) emscripten_cancel_main_loop();
}
#endif

}  // namespace

bool sdl::OpenDisplay(std::string& why) {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    // A desktop session names its display; without one, asking SDL only adds
    // the system libraries' own complaints to ours.
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
#endif
    // Touches drive the pointer themselves; mouse events made from them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = std::string("SDL: ") + SDL_GetError();
        return false;
    }
    // With no real display SDL falls back to drivers that show nothing; a
    // player would face a window that is not there. Only asked for, they serve.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0) &&
        !(wanted && SDL_strcasecmp(wanted, driver) == 0)) {
        why = std::string("SDL: only the invisible '") + driver + "' video driver is available";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    return true;
}

int sdl::RunWindow(Engine& engine, const WindowOptions& options, const std::function<bool(Engine&)>& beforeFrame) {
    std::string why;
    // The game has opened the display already, before its sound (whose device
    // may still be opening on another thread): SDL is not started twice.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !OpenDisplay(why)) {
        NoDisplay(why.c_str());
        return 1;
    }
    auto run = std::make_unique<WindowRun>();
    run->engine = &engine;
    run->beforeFrame = beforeFrame;
    run->reportKey = options.reportKey;
    run->reloadKey = options.reloadKey;
    run->fixedStep = options.fixedStep;
    // The first scene's pictures decode while the window and its renderer open.
    run->pictures = std::make_unique<PictureDecoder>(PictureDecoder::DefaultThreads());
    run->pictures->Add(ScenePictures(engine));
#ifdef __EMSCRIPTEN__
    // The window and its WebGL context are made in the browser's next task,
    // not in the one that started the game: the page's thread gets a breath
    // between the two longest steps of the start. The browser's loop outlives
    // this call: the run is handed over for good.
    run->options = options;
    emscripten_set_main_loop_arg(BrowserFrame, run.release(), 0, 1);
    return 0;
#else
    if (!run->Open(options)) {
        run.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    for (int frame = 0; run->running; ++frame) {
        Uint64 start = SDL_GetPerformanceCounter();
        run->Frame();
        if (options.afterFrame)
            options.afterFrame(static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(frequency));
        if (options.frames > 0 && frame + 1 >= options.frames) break;
        // Without vsync (a software fallback), or while hidden (where presenting may not wait),
        // the loop paces itself at about 60 Hz, between frames; a run asked to go
        // without vsync goes as fast as it draws.
        bool hidden = SDL_GetWindowFlags(run->window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN);
        if (options.vsync && (!run->vsync || hidden)) {
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(frequency);
            if (spent < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
        }
    }
    run.reset();
    SDL_EnableScreenSaver();
    WaitForSoundDevices();  // a device still opening on its thread must not meet SDL shutting down
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 0;
#endif
}

}  // namespace bw
