// The benchmark workload written the plain way, straight on SDL2's renderer and
// Box2D, with nothing of the game's engine: 300 balls (or --balls N) falling
// into an open box. It is the yardstick bench/compare.sh holds the game's
// engine against, so it does the same work in the same way (the same steps,
// shapes, picture, drawing and culling of what is off the screen) and reports
// the same figures (src/app/bench_report.h).
//
//   ballworks_plain [--headless] [--balls N] [--frames N] [--no-vsync] [--bench-out FILE] [--sprite PNG]
//
// Built twice: ballworks_plain draws in a window; ballworks_plain_headless
// (BW_PLAIN_HEADLESS) is the headless run alone and links Box2D and nothing
// else, as a headless program would be written.
#if !defined(BW_PLAIN_HEADLESS)
#include <SDL.h>
#include <SDL_image.h>
#endif
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/bench_report.h"

namespace {

constexpr float kRadius = 0.2f;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kWidth = 1280, kHeight = 720;
constexpr float kPixelsPerUnit = 72;  // a camera 5 units high each side of (0, 4.5)
constexpr float kCameraX = 0, kCameraY = 4.5f;
// Twice kRadius, so the picture is as wide as the ball's collision circle; change one and the
// other must follow.
constexpr float kBallUnits = 0.4f;    // the picture is drawn this wide

struct Args {
    bool headless = false;
    bool vsync = true;
    int frames = 600;
    int balls = 300;
    std::string out;
    std::string sprite = "sprites/ball.png";
};

bool Parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        bool more = i + 1 < argc;
        if (s == "--headless") a.headless = true;
        else if (s == "--no-vsync") a.vsync = false;
        else if (s == "--fixed-step") {}  // always: one step per frame
        else if (s == "--frames" && more) a.frames = std::atoi(argv[++i]);
        else if (s == "--balls" && more) a.balls = std::atoi(argv[++i]);
        else if (s == "--bench-out" && more) a.out = argv[++i];
#if !defined(BW_PLAIN_HEADLESS)
        else if (s == "--sprite" && more) a.sprite = argv[++i];
#endif
        else {
            std::fprintf(stderr, "ballworks_plain: unknown option '%s'\n", s.c_str());
            return false;
        }
    }
#if defined(BW_PLAIN_HEADLESS)
    if (!a.headless) {
        std::fprintf(stderr, "ballworks_plain_headless: runs headless only (--headless); ballworks_plain draws\n");
        return false;
    }
#endif
    return a.frames > 0 && a.balls > 0 && a.balls <= 100000;
}

// The workload's layout, the arithmetic of bench/workload/make_workload.py:
// rows of 20 up to 300 balls; beyond, 15 rows as long as they need be, in a box as wide.
struct Layout {
    int cols, rows;
    float half, top;  // the box's half width and its walls' height
    explicit Layout(int balls)
        : cols(balls <= 300 ? 20 : (balls + 14) / 15),
          rows((balls + cols - 1) / cols),
          half(static_cast<float>(6.0 * cols / 20)),
          top(static_cast<float>(2 + 0.5 * rows)) {}
};

struct World {
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<b2Body*> balls;

    explicit World(int count) {
        const Layout l(count);
        b2BodyDef boxDef;
        b2Body* box = world.CreateBody(&boxDef);
        const b2Vec2 corners[4] = {{-l.half, l.top}, {-l.half, 0}, {l.half, 0}, {l.half, l.top}};
        for (int i = 0; i < 3; ++i) {
            b2EdgeShape edge;
            edge.SetTwoSided(corners[i], corners[i + 1]);
            b2FixtureDef fd;
            fd.shape = &edge;
            fd.friction = 0.2f;
            box->CreateFixture(&fd);
        }
        b2CircleShape circle;
        circle.m_radius = kRadius;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1;
        fd.friction = 0.2f;
        fd.restitution = 0;
        balls.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const int row = i / l.cols, col = i % l.cols;
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = {-0.25f * static_cast<float>(l.cols - 1) + 0.5f * static_cast<float>(col) +
                                (row % 2 ? 0.1f : 0.0f),
                            2 + 0.5f * static_cast<float>(row)};
            def.linearDamping = 0;
            def.angularDamping = 0;
            b2Body* b = world.CreateBody(&def);
            b->CreateFixture(&fd);
            balls.push_back(b);
        }
    }

    // Returns the wall-clock seconds one fixed step took, with 8 velocity and 3 position
    // iterations. Changing these changes where the balls end up, and so mean_y.
    double Step() {
        auto start = std::chrono::steady_clock::now();
        world.Step(kStep, 8, 3);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    double MeanHeight() const {
        double sum = 0;
        for (const b2Body* b : balls) sum += b->GetPosition().y;
        return balls.empty() ? 0 : sum / static_cast<double>(balls.size());
    }
};

int Finish(const World& w, const bw::BenchReport& report, const Args& a) {
    std::printf("BODIES dynamic=%zu mean_y=%.4f\n", w.balls.size(), w.MeanHeight());
    std::printf("%s\n", report.Line().c_str());
    std::string error;
    if (!a.out.empty() && !report.Write(a.out, error)) {
        std::fprintf(stderr, "ballworks_plain: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

int RunHeadless(const Args& a) {
    World w(a.balls);
    bw::BenchReport report;
    for (int i = 0; i < a.frames; ++i) {
        auto start = std::chrono::steady_clock::now();
        double step = w.Step();
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (i == 0) report.FirstFrame();
        report.AddFrame(took, step);
    }
    return Finish(w, report, a);
}

#if !defined(BW_PLAIN_HEADLESS)
SDL_FPoint ToScreen(b2Vec2 p) {
    return {kWidth / 2.0f + (p.x - kCameraX) * kPixelsPerUnit, kHeight / 2.0f - (p.y - kCameraY) * kPixelsPerUnit};
}

int RunWindow(const Args& a) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "ballworks_plain: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Window* window = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    Uint32 flags = SDL_RENDERER_ACCELERATED | (a.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, flags) : nullptr;
    if (!renderer && window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Surface* picture = renderer ? IMG_Load(a.sprite.c_str()) : nullptr;
    SDL_Texture* ball = picture ? SDL_CreateTextureFromSurface(renderer, picture) : nullptr;
    if (picture) SDL_FreeSurface(picture);
    if (!ball) {
        std::fprintf(stderr, "ballworks_plain: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetTextureBlendMode(ball, SDL_BLENDMODE_BLEND);

    World w(a.balls);
    bw::BenchReport report;
    const float size = kBallUnits * kPixelsPerUnit;
    const Layout l(a.balls);
    const SDL_FPoint box[4] = {ToScreen({-l.half, l.top}), ToScreen({-l.half, 0}), ToScreen({l.half, 0}),
                               ToScreen({l.half, l.top})};
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    bool running = true;
    for (int i = 0; i < a.frames && running; ++i) {
        Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        double step = w.Step();
        SDL_SetRenderDrawColor(renderer, 0x20, 0x24, 0x2e, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawColor(renderer, 0xe8, 0xe2, 0xc8, 255);
        SDL_RenderDrawLinesF(renderer, box, 4);
        for (const b2Body* b : w.balls) {
            SDL_FPoint at = ToScreen(b->GetPosition());
            // What is off the screen is not drawn: the game's test, a circle
            // around the centre that holds the picture at any angle.
            if (at.x + size < 0 || at.y + size < 0 || at.x - size > kWidth || at.y - size > kHeight) continue;
            SDL_FRect dst{at.x - size / 2, at.y - size / 2, size, size};
            // Box2D turns counter-clockwise, SDL clockwise on a screen whose y points down.
            SDL_RenderCopyExF(renderer, ball, nullptr, &dst, -b->GetAngle() * 180.0 / M_PI, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(renderer);
        if (i == 0) report.FirstFrame();
        report.AddFrame(static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(frequency), step);
    }
    int code = Finish(w, report, a);
    SDL_DestroyTexture(ball);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    Args a;
    if (!Parse(argc, argv, a)) {
        std::fprintf(stderr, "usage: ballworks_plain [--headless] [--balls N] [--frames N] [--no-vsync] [--bench-out FILE] [--sprite PNG]\n");
        return 2;
    }
#if defined(BW_PLAIN_HEADLESS)
    return RunHeadless(a);
#else
    return a.headless ? RunHeadless(a) : RunWindow(a);
#endif
}
