// The physics' set-up and tear-down against the size of the world: N balls
// made (each a collider and a rigid body, as a scene's loader makes them),
// brought to life and given their bodies by the first frame, then destroyed.
// The `per_body` counter is the time per ball; a set-up that is linear in the
// world shows the same figure at 100 balls as at 10,000. (Nothing here fails
// on a slow machine: the figures are read, not asserted.)
//
//   build/ballworks_bench --benchmark_filter=Physics
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>  // for the reference below: Box2D alone, as bench/plain does

#include <algorithm>
#include <memory>
#include <string>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace {

bw::EngineConfig Config() {
    bw::EngineConfig c;
    c.contentDir = std::string(BW_TEST_FIXTURES) + "/basic";  // a build list and nothing loaded from it
    return c;
}

// Balls over a floor in at most 15 rows, as bench/workload lays them out, so
// each falls as far at any count.
int Columns(int count) { return std::max(20, (count + 14) / 15); }

void MakeBalls(bw::Engine& engine, int count) {
    bw::GameObject* floor = engine.CreateObject("Floor");
    floor->Add<bw::BoxCollider>()->size = {0.5f * static_cast<float>(Columns(count)) + 2, 1};
    const int cols = Columns(count);
    for (int i = 0; i < count; ++i) {
        bw::GameObject* o = engine.CreateObject("Ball" + std::to_string(i));
        o->localPosition = {-0.25f * static_cast<float>(cols) + 0.5f * static_cast<float>(i % cols),
                            1 + 0.5f * static_cast<float>(i / cols), 0};
        o->Add<bw::CircleCollider>()->radius = 0.2f;
        o->Add<bw::RigidBody>();
    }
}

void Destroy(bw::Engine& engine) {
    for (bw::GameObject* o : engine.Objects()) engine.DestroyImmediate(o);
    engine.Frame(0);  // the end of the frame frees them
}

// Made and given bodies: from the first object to the first frame's end.
void BM_PhysicsSetUp(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<bw::Engine>(Config());
        state.ResumeTiming();
        MakeBalls(*engine, count);
        engine->Frame(0);  // the bodies are built before the first step
        benchmark::DoNotOptimize(engine->physics().BodyCount());
        state.PauseTiming();
        if (engine->physics().BodyCount() != count + 1) state.SkipWithError("not every ball got a body");
        engine->Frame(1.0f / 60.0f);  // a step, as in play, before all goes (see BM_PhysicsTearDown)
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["per_body"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsSetUp)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The reference: the same bodies made straight in Box2D, with nothing of ours.
// Box2D's own cost per body grows with the world (its broad-phase tree is
// O(log n) a proxy, and a bigger world misses the caches more), so the set-up
// above is linear where its figure per body grows as this one does.
void BM_PhysicsSetUpBox2DAlone(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
        b2BodyDef floorDef;
        b2PolygonShape floor;
        floor.SetAsBox(0.25f * static_cast<float>(Columns(count)) + 1, 0.5f);
        world->CreateBody(&floorDef)->CreateFixture(&floor, 0);
        b2CircleShape circle;
        circle.m_radius = 0.2f;
        const int cols = Columns(count);
        for (int i = 0; i < count; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = {-0.25f * static_cast<float>(cols) + 0.5f * static_cast<float>(i % cols),
                            1 + 0.5f * static_cast<float>(i / cols)};
            world->CreateBody(&def)->CreateFixture(&circle, 1);
        }
        benchmark::DoNotOptimize(world->GetBodyCount());
        state.PauseTiming();
        world->Step(1.0f / 60.0f, 8, 3);
        world.reset();
        state.ResumeTiming();
    }
    state.counters["per_body"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsSetUpBox2DAlone)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Destroyed, bodies and all, after a frame of play. (Box2D's broad phase
// looks through the proxies moved since its last step for each one destroyed,
// b2BroadPhase::UnBufferMove: bodies made and destroyed with no step between
// them cost each a walk over all the others made, inside Box2D.)
void BM_PhysicsTearDown(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<bw::Engine>(Config());
        MakeBalls(*engine, count);
        engine->Frame(1.0f / 60.0f);
        state.ResumeTiming();
        Destroy(*engine);
        state.PauseTiming();
        if (engine->physics().BodyCount() != 0) state.SkipWithError("bodies were left behind");
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["per_body"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsTearDown)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One frame of a settled world: what the engine does beside Box2D's step is
// the frame less the step (`step` counter), per ball.
void BM_PhysicsFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    bw::Engine engine{Config()};
    MakeBalls(engine, count);
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
    double step = 0;
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        step += engine.physics().lastStepSeconds;
    }
    state.counters["step"] = benchmark::Counter(step, benchmark::Counter::kAvgIterations);
    state.counters["per_body"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
