// Headless frame cost of the runtime itself: many updating components, and starting routines.
#include <benchmark/benchmark.h>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"

using namespace engine;

namespace {

// Writes its transform on every step, so a step over many of these pays for both the update call
// and the move. It also serves as the plain host that routines are started on.
class Bobber : public Component {
    GB_COMPONENT(Bobber, Component)
public:
    float phase = 0;
    void Update() override {
        phase += Time::deltaTime;
        Vector3 p = transform().localPosition();
        p.y = phase * 0.001f;
        transform().SetLocalPosition(p);
    }
};

void BM_TenThousandUpdatingObjects(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Runtime::Reset();
    for (int i = 0; i < 10'000; ++i) SceneObject::Create("Cell")->AddComponent<Bobber>();
    // One step before timing, so whatever the first step does for new objects stays out of the
    // figures.
    Runtime::Step(1.0f / 60);
    for (auto _ : state) Runtime::Step(1.0f / 60);
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Runtime::Reset();
}
BENCHMARK(BM_TenThousandUpdatingObjects)->Unit(benchmark::kMillisecond);

// No step runs in the benchmark that starts this, so the ten seconds never pass.
Routine Wait() { co_await Seconds(10.0); }

void BM_StartThousandRoutines(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Runtime::Reset();
    auto* host = SceneObject::Create("Host")->AddComponent<Bobber>();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) host->StartRoutine(Wait());
        state.PauseTiming();
        // Stopped while the clock is paused; otherwise each iteration would leave another 1000
        // waiting routines on the host.
        host->StopAllRoutines();
        state.ResumeTiming();
    }
    Runtime::Reset();
}
BENCHMARK(BM_StartThousandRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
