// The game's own scenes built as at a scene change: the old scene torn down,
// the new one's objects built from their content and woken, then its first
// frame. One benchmark a scene (BM_SceneChange/level1 ...).
#include <benchmark/benchmark.h>

#include <string>

#include "app/app.h"
#include "frame/GlobalValue.h"
#include "platform/ads/local_ads.h"
#include "platform/engine.h"

namespace {

void SceneChange(benchmark::State& state, int index) {
    bw::EngineConfig c;
    c.contentDir = BW_CONTENT_OUT;
    bw::Engine engine(std::move(c));
    engine.SetAdClient(bw::CreateLocalAdClient(engine.assets(), bw::LocalAdOptions{}));
    bw::GlobalValue::Bname = "R";
    bw::GlobalValue::Btype = "WR";
    std::string error;
    if (!bw::StartGame(engine, index, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.Frame(1.0f / 60.0f);
    for (auto _ : state) {
        auto errors = engine.LoadSceneNow(index);
        if (!errors.empty()) {
            state.SkipWithError(errors[0].Text().c_str());
            break;
        }
        engine.Frame(1.0f / 60.0f);  // the scene's first frame wakes and starts its behaviours
    }
}

const bool registered = [] {
    const char* scenes[] = {"main_menu", "ball_choice", "level1", "level2", "level3",
                            "level4",    "level5",      "level6", "level7", "car"};
    for (int i = 0; i < 10; ++i)
        benchmark::RegisterBenchmark((std::string("BM_SceneChange/") + scenes[i]).c_str(),
                                     [i](benchmark::State& s) { SceneChange(s, i); })
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
