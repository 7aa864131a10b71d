// What making a level live costs: a frame of a shipped level with the
// inspector off and on (its time split measured), the overlay built over it,
// and a reload of the scene playing (the check of the whole content, then the
// scene built again), against the 300 ms a save may take to show.
#include <benchmark/benchmark.h>

#include <string>

#include "app/app.h"
#include "app/live.h"
#include "platform/engine.h"
#include "platform/render/inspector.h"

namespace {

bool Start(bw::Engine& engine, benchmark::State& state) {
    std::string error;
    if (bw::StartGame(engine, std::string("level3"), error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

// Arg 0: the inspector off; arg 1: on.
void BM_InspectorFrame(benchmark::State& state) {
    bw::EngineConfig c;
    c.contentDir = BW_CONTENT_OUT;
    bw::Engine engine(std::move(c));
    if (!Start(engine, state)) return;
    engine.SetInspector(state.range(0) != 0);
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_InspectorFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The overlay's lines and boxes over level 3 (its rail, balls and gates).
void BM_InspectorBuild(benchmark::State& state) {
    bw::EngineConfig c;
    c.contentDir = BW_CONTENT_OUT;
    bw::Engine engine(std::move(c));
    if (!Start(engine, state)) return;
    engine.SetInspector(true);
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
    bw::InspectorPicture picture;
    for (auto _ : state) {
        bw::BuildInspector(engine, picture);
        benchmark::DoNotOptimize(picture.boxes.data());
    }
    state.counters["boxes"] = static_cast<double>(picture.boxes.size());
    state.counters["lines"] = static_cast<double>(picture.lines.size());
}
BENCHMARK(BM_InspectorBuild)->Unit(benchmark::kMicrosecond);

// F5 on level 3: the content check and the scene built again.
void BM_Reload(benchmark::State& state) {
    bw::EngineConfig c;
    c.contentDir = BW_CONTENT_OUT;
    bw::Engine engine(std::move(c));
    if (!Start(engine, state)) return;
    bw::LiveContent live(engine, BW_CONTENT_OUT);
    for (auto _ : state)
        if (!live.Reload()) state.SkipWithError("the content has problems");
}
BENCHMARK(BM_Reload)->Unit(benchmark::kMillisecond);

}  // namespace
