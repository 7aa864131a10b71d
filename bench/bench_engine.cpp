// Engine benchmarks: a scene load, one frame of a busy scene, a point cast,
// and a whole headless process playing 60 seconds of the game.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/components.h"
#include "platform/content/content.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace fs = std::filesystem;

namespace {

// A copy of the basic fixture whose first scene has 100 objects, 50 of them dynamic bodies.
const std::string& BusyTree() {
    static std::string dir = [] {
        fs::path d = fs::temp_directory_path() / "bw_bench_tree";
        fs::remove_all(d);
        fs::copy(std::string(BW_TEST_FIXTURES) + "/basic", d, fs::copy_options::recursive);
        nlohmann::json objects = nlohmann::json::array();
        objects.push_back({{"name", "Main Camera"}, {"position", {0, 0, -10}}, {"components", {{{"type", "Camera"}}}}});
        objects.push_back({{"name", "Floor"}, {"position", {0, -4.5}},
                           {"components", {{{"type", "BoxCollider"}, {"size", {18, 1}}}}}});
        objects.push_back({{"name", "WallL"}, {"position", {-8.5, 0}},
                           {"components", {{{"type", "BoxCollider"}, {"size", {1, 10}}}}}});
        objects.push_back({{"name", "WallR"}, {"position", {8.5, 0}},
                           {"components", {{{"type", "BoxCollider"}, {"size", {1, 10}}}}}});
        for (int i = 0; i < 50; ++i)
            objects.push_back({{"name", "Ball" + std::to_string(i)},
                               {"position", {-6 + (i % 10) * 1.3, 4 - (i / 10) * 1.1}},
                               {"components",
                                {{{"type", "SpriteRenderer"}, {"sprite", "red"}, {"order", 2}},
                                 {{"type", "CircleCollider"}, {"radius", 0.45}},
                                 {{"type", "RigidBody"}}}}});
        for (int i = 0; i < 46; ++i)
            objects.push_back({{"name", "Prop" + std::to_string(i)},
                               {"position", {-8 + i * 0.35, 3}},
                               {"components", {{{"type", "SpriteRenderer"}, {"sprite", "blue"}}}},
                               {"children", nlohmann::json::array()}});
        std::ofstream(d / "scenes" / "start.json") << nlohmann::json{{"objects", objects}}.dump();
        return d.string();
    }();
    return dir;
}

void BM_LoadScene(benchmark::State& state) {
    bw::EngineConfig c;
    c.contentDir = BusyTree();
    bw::Engine engine(std::move(c));
    for (auto _ : state) {
        auto errors = engine.LoadSceneNow(0);
        if (!errors.empty()) state.SkipWithError(errors[0].Text().c_str());
        state.PauseTiming();
        engine.Frame(0);  // as in play, a frame follows every load
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

// --check of a build list of N scenes (copies of the basic fixture's second
// scene): linear in N, so the time per scene stays put from 500 to 4,000.
void BM_CheckScenes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    fs::path d = fs::temp_directory_path() / ("bw_bench_check_" + std::to_string(n));
    fs::remove_all(d);
    fs::copy(std::string(BW_TEST_FIXTURES) + "/basic", d, fs::copy_options::recursive);
    nlohmann::json list = nlohmann::json::array({"start", "second"});
    for (int i = 0; i < n; ++i) {
        fs::copy_file(d / "scenes" / "second.json", d / "scenes" / ("copy" + std::to_string(i) + ".json"));
        list.push_back("copy" + std::to_string(i));
    }
    std::ofstream(d / "build.json") << nlohmann::json{{"scenes", list}}.dump();
    for (auto _ : state) {
        bw::EngineConfig c;
        c.contentDir = d.string();
        bw::Engine engine(std::move(c));
        auto errors = engine.loader().CheckAll();
        if (!errors.empty()) state.SkipWithError(errors[0].Text().c_str());
    }
    // Seconds a scene takes (printed as 350u for 350 µs).
    state.counters["per_scene"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    fs::remove_all(d);
}
BENCHMARK(BM_CheckScenes)->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_FrameBusyScene(benchmark::State& state) {
    bw::EngineConfig c;
    c.contentDir = BusyTree();
    bw::Engine engine(std::move(c));
    engine.LoadSceneNow(0);
    int frames = 0;
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        if (++frames == 600) {  // keep the balls moving: drop them again every 10 s
            state.PauseTiming();
            engine.LoadSceneNow(0);
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["bodies"] = engine.physics().BodyCount();
}
BENCHMARK(BM_FrameBusyScene)->Unit(benchmark::kMicrosecond);

// The same busy scene, with an object made and destroyed every frame: against
// the figure above, what the end of the frame pays to free it and clear the
// fields that pointed at it.
void BM_FrameBusySceneWithADestruction(benchmark::State& state) {
    bw::EngineConfig c;
    c.contentDir = BusyTree();
    bw::Engine engine(std::move(c));
    engine.LoadSceneNow(0);
    int frames = 0;
    for (auto _ : state) {
        bw::GameObject* o = engine.CreateObject("Spark");
        o->Add<bw::SpriteRenderer>();
        engine.Destroy(o);
        engine.Frame(1.0f / 60.0f);
        if (++frames == 600) {
            state.PauseTiming();
            engine.LoadSceneNow(0);
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["held"] = static_cast<double>(engine.heldObjects());
}
BENCHMARK(BM_FrameBusySceneWithADestruction)->Unit(benchmark::kMicrosecond);

void BM_PointCast(benchmark::State& state) {
    bw::EngineConfig c;
    c.contentDir = BusyTree();
    bw::Engine engine(std::move(c));
    engine.LoadSceneNow(0);
    float x = -7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.physics().OverlapPoint({x, 3.5f}));
        x = x > 7 ? -7 : x + 0.37f;
    }
}
BENCHMARK(BM_PointCast)->Unit(benchmark::kMicrosecond);

// The whole process: start-up with its content check, then 60 s of game time headless.
void BM_Headless60Seconds(benchmark::State& state) {
    std::string script = (fs::temp_directory_path() / "bw_bench_60s.txt").string();
    std::ofstream(script) << "wait 60\ndump\n";
    std::string cmd = std::string(BW_EXECUTABLE) + " --headless --script " + script + " > /dev/null";
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("the headless run failed");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}
BENCHMARK(BM_Headless60Seconds)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
