// Headless frames per second of the Dirt1 site while the machine digs: each iteration is one
// dig cycle through the joysticks (reach out, lower into the trench, pull in through the dirt,
// lift, tip the load back into the trench so the ground never runs out).
#include <benchmark/benchmark.h>

#include "engine/base/log.h"
#include "tests/support/dirt1_driver.h"

namespace {

void BM_Dirt1Digging(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    dirt_test::Dirt1Driver site;
    if (!site.Open()) {
        state.SkipWithError("the Dirt1 scene did not load");
        return;
    }
    int64_t frames = 0;
    int64_t scooped = 0;
    for (auto _ : state) {
        frames += site.DriveY(site.rig->stickAndBucket, site.left, 0.72f);
        frames += site.DriveY(site.rig->boom, site.right, 0.8f, 240);
        frames += site.DriveY(site.rig->stickAndBucket, site.left, 0.2f);
        scooped += site.bucket->currentFill;
        frames += site.DriveY(site.rig->boom, site.right, 0.3f);
        frames += site.HoldUntil(0, site.left, {0, site.Push}, 600, [&] { return site.bucket->IsEmpty(); });
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["units_dug"] = static_cast<double>(scooped);
}
BENCHMARK(BM_Dirt1Digging)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
