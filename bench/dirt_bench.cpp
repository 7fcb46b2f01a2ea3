// Headless frames per second of the Dirt1 site while the machine digs: each iteration is one
// dig cycle through the joysticks (reach out, lower into the trench, pull in through the dirt,
// lift, tip the load back into the trench so the ground never runs out). The sweep rebuilds the
// dirt mesh after one dig over 1k to 160k cells, as the grid renderer does (every solid cell
// set again, then the exposed faces), and prints the cost per cell. The digging runs once plain
// and once measured by the attempt recorder; handing a finished attempt to the history is timed
// as a frame sees it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/chunk_mesh.h"
#include "game/report/attempt_history.h"
#include "game/report/attempt_recorder.h"
#include "tests/support/dirt1_driver.h"
#include "tests/support/temp_folder.h"

namespace {

// withRecorder: the attempt recorder measures the run, as in every level of the game; the ratio
// of the two runs' frame rates is what the measuring costs.
void Dig(benchmark::State& state, bool withRecorder) {
    engine::Log::SetEchoToStderr(false);
    dirt_test::Dirt1Driver site;
    if (!site.Open()) {
        state.SkipWithError("the Dirt1 scene did not load");
        return;
    }
    if (withRecorder) engine::SceneObject::Create("AttemptRecorder")->AddComponent<game::AttemptRecorder>();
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

void BM_Dirt1Digging(benchmark::State& state) { Dig(state, false); }
BENCHMARK(BM_Dirt1Digging)->Unit(benchmark::kMillisecond)->MinTime(3.0);
void BM_Dirt1DiggingRecorded(benchmark::State& state) { Dig(state, true); }
BENCHMARK(BM_Dirt1DiggingRecorded)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// What finishing a level costs its frame: handing the attempt to the history's worker (the
// SQLite transaction runs on the worker, measured apart as stores per second).
void BM_StoreAttemptOnTheFrame(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    testing_support::TempFolder folder;
    game::AttemptHistory history(folder.path / game::AttemptHistory::FileName);
    game::AttemptMetrics attempt{.level = "Dirt1", .controls = "Simple", .outcome = "Finished", .stars = 3};
    attempt.cycles.resize(20, game::CycleMetrics{.digSeconds = 6, .swingLoadedSeconds = 6, .dumpSeconds = 0.2f});
    int64_t stored = 0;
    for (auto _ : state) {
        history.Store(attempt);
        ++stored;
        state.PauseTiming();
        if (stored % 64 == 0) history.Flush();
        state.ResumeTiming();
    }
    history.Flush();
    state.counters["stores"] = static_cast<double>(stored);
}
BENCHMARK(BM_StoreAttemptOnTheFrame)->Unit(benchmark::kMicrosecond)->Iterations(256);

void BM_CellSweepDirtMeshAfterOneDig(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    constexpr int kDepth = 16;
    const int side = std::max(1, static_cast<int>(std::lround(std::sqrt(cells / static_cast<double>(kDepth)))));
    const int depth = std::max(1, cells / (side * side));
    engine::ChunkMesh chunk(side, depth, side, 0.3048f);
    chunk.Fill(true);
    chunk.mesh();
    bool dug = false;
    for (auto _ : state) {
        // One top cell dug (or filled again, every other iteration), then the grid renderer's rebuild.
        dug = !dug;
        chunk.Fill(false);
        for (int y = 0; y < depth; ++y)
            for (int z = 0; z < side; ++z)
                for (int x = 0; x < side; ++x) {
                    const bool top = y == depth - 1 && x == side / 2 && z == side / 2;
                    chunk.SetCell(x, y, z, !(top && dug), engine::Color(0.48f, 0.32f, 0.19f, 1.0f));
                }
        benchmark::DoNotOptimize(chunk.mesh().get());
    }
    state.counters["cells"] = static_cast<double>(side * side * depth);
    state.counters["per_cell"] =
        benchmark::Counter(static_cast<double>(side * side * depth),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CellSweepDirtMeshAfterOneDig)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
