// What recording a session costs: a frame of a shipped level with and without
// the recorder, and the recorder's own work per frame, with a window's frame
// lengths (never two alike) and a pointer that moves every frame, its worst case.
#include <benchmark/benchmark.h>

#include <string>

#include "app/app.h"
#include "platform/automation/recorder.h"
#include "platform/core/input.h"
#include "platform/engine.h"

namespace {

// A real frame's length wobbles around 1/60 s, as a vsync'd window measures it.
float WindowFrame(long i) { return 1.0f / 60.0f + static_cast<float>((i * 7919) % 997) * 1e-7f; }

// Arg 0: not recording; arg 1: recording. Level 5 with its handle dragged about.
void BM_LevelFrame(benchmark::State& state) {
    bw::EngineConfig c;
    c.contentDir = BW_CONTENT_OUT;
    bw::Engine engine(std::move(c));
    std::string error;
    if (!bw::StartGame(engine, std::string("level5"), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::unique_ptr<bw::SessionRecorder> recorder;
    if (state.range(0)) recorder = std::make_unique<bw::SessionRecorder>(engine, "--window 1280x720");
    long i = 0;
    for (auto _ : state) {
        engine.input().QueuePointerMove({static_cast<float>(400 + i % 300), 360});
        engine.Frame(WindowFrame(i++));
    }
    if (recorder) state.counters["bytes_per_frame"] = static_cast<double>(recorder->Text().size()) / static_cast<double>(i);
}
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The recorder alone: one event and one frame, as the input calls it.
void BM_RecorderPerFrame(benchmark::State& state) {
    bw::EngineConfig c;
    c.contentDir = BW_CONTENT_OUT;
    bw::Engine engine(std::move(c));
    bw::SessionRecorder recorder(engine, "");
    long i = 0;
    for (auto _ : state) {
        recorder.PointerEvent(bw::InputObserver::Pointer::Move, {static_cast<float>(400 + i % 300), 360.5f});
        recorder.FrameBegins();
        ++i;
    }
    state.counters["bytes_per_frame"] = static_cast<double>(recorder.Text().size()) / static_cast<double>(i);
}
BENCHMARK(BM_RecorderPerFrame)->Unit(benchmark::kNanosecond);

}  // namespace
