// Physics step cost: a grid of 10,000 static trigger cells with one bucket volume moving through
// it, and a heap of 800 resting pile cubes. Each iteration is one physics step with its sync,
// Bullet's step and the notifications. The sweeps repeat the idle and the moving-bucket steps
// over 1k to 160k cells and print the cost per cell, so growth beyond the cells shows at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

namespace {

constexpr float kCell = 0.3048f;

// Counts what the bucket touches, so the notifications are part of the cost.
class TouchCounter : public Component {
    GB_COMPONENT(TouchCounter, Component)
public:
    int enters = 0;
    int exits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

SceneObject* MakeBox(const std::string& name, Vector3 position, Vector3 size, bool trigger) {
    SceneObject* o = SceneObject::Create(name);
    o->transform().SetPosition(position);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return o;
}

// 25 × 16 × 25 cells, as a dirt grid lays them out below the surface.
void MakeGrid() {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 25; ++x)
            for (int z = 0; z < 25; ++z) {
                SceneObject* cell = MakeBox("Cell", {x * kCell, -y * kCell, z * kCell}, {kCell, kCell, kCell}, true);
                cell->layer = 9;
                cell->tag = "Dirt";
            }
}

// count cells, 16 deep under a square top, as a bigger dirt site would lay them out.
void MakeGrid(int count) {
    const int side = std::max(1, static_cast<int>(std::lround(std::sqrt(count / 16.0))));
    int made = 0;
    for (int y = 0; made < count; ++y)
        for (int x = 0; x < side && made < count; ++x)
            for (int z = 0; z < side && made < count; ++z, ++made) {
                SceneObject* cell = MakeBox("Cell", {x * kCell, -y * kCell, z * kCell}, {kCell, kCell, kCell}, true);
                cell->layer = 9;
                cell->tag = "Dirt";
            }
}

// Seconds per cell of one iteration, printed beside the time.
benchmark::Counter PerCell(int cells) {
    return benchmark::Counter(static_cast<double>(cells),
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// For a while after the cells appear, Bullet moves them into its broadphase tree of still
// objects and then tidies that tree a hundredth at a time; the sweeps time what comes after.
void Settle() {
    for (int i = 0; i < 128; ++i) Physics::Simulate(0.02f);
}

void Setup() {
    Log::SetEchoToStderr(false);
    Runtime::Reset();
    Physics::autoSimulation = false;
}

void BM_StaticCellsIdle(benchmark::State& state) {
    Setup();
    MakeGrid();
    Physics::Simulate(0.02f);
    for (auto _ : state) Physics::Simulate(0.02f);
    Runtime::Reset();
}
BENCHMARK(BM_StaticCellsIdle)->Unit(benchmark::kMicrosecond);

void BM_StaticCellsMovingBucket(benchmark::State& state) {
    Setup();
    MakeGrid();
    SceneObject* bucket = MakeBox("Bucket", {0, -kCell, 3 * kCell}, {0.6f, 0.4f, 0.5f}, true);
    bucket->AddComponent<Rigidbody>()->isKinematic = true;
    auto* counter = bucket->AddComponent<TouchCounter>();
    Physics::Simulate(0.02f);
    // Back and forth across the grid at 1.5 m/s, as a digging stroke would.
    float x = 0, speed = 1.5f * 0.02f;
    for (auto _ : state) {
        x += speed;
        if (x > 24 * kCell || x < 0) speed = -speed;
        bucket->transform().SetPosition({x, -kCell, 3 * kCell});
        Physics::Simulate(0.02f);
    }
    state.counters["enters_per_step"] =
        benchmark::Counter(static_cast<double>(counter->enters) / static_cast<double>(state.iterations()));
    Runtime::Reset();
}
BENCHMARK(BM_StaticCellsMovingBucket)->Unit(benchmark::kMicrosecond);

void BM_CellSweepIdle(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    Setup();
    MakeGrid(cells);
    Settle();
    for (auto _ : state) Physics::Simulate(0.02f);
    state.counters["per_cell"] = PerCell(cells);
    Runtime::Reset();
}
BENCHMARK(BM_CellSweepIdle)->Arg(1000)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMicrosecond);

// The bucket digging through the top of the grid while everything else stays put.
void BM_CellSweepMovingBucket(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    Setup();
    MakeGrid(cells);
    SceneObject* bucket = MakeBox("Bucket", {0, -kCell, 3 * kCell}, {0.6f, 0.4f, 0.5f}, true);
    bucket->AddComponent<Rigidbody>()->isKinematic = true;
    auto* counter = bucket->AddComponent<TouchCounter>();
    Settle();
    float x = 0, speed = 1.5f * 0.02f;
    for (auto _ : state) {
        x += speed;
        if (x > 24 * kCell || x < 0) speed = -speed;
        bucket->transform().SetPosition({x, -kCell, 3 * kCell});
        Physics::Simulate(0.02f);
    }
    state.counters["per_cell"] = PerCell(cells);
    state.counters["enters_per_step"] =
        benchmark::Counter(static_cast<double>(counter->enters) / static_cast<double>(state.iterations()));
    Runtime::Reset();
}
BENCHMARK(BM_CellSweepMovingBucket)->Arg(1000)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMicrosecond);

// 10 × 8 × 10 pile cubes on the ground, stepped until all sleep before timing.
void BM_RestingPileCubes(benchmark::State& state) {
    Setup();
    MakeBox("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
    std::vector<Rigidbody*> cubes;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z) {
                SceneObject* c =
                    MakeBox("Pile", {x * (kCell + 0.01f), 0.5f * kCell + y * (kCell + 0.005f), z * (kCell + 0.01f)},
                            {kCell, kCell, kCell}, false);
                c->tag = "Pile";
                cubes.push_back(c->AddComponent<Rigidbody>());
            }
    for (int i = 0; i < 500; ++i) Physics::Simulate(0.02f);
    int asleep = 0;
    for (Rigidbody* r : cubes) asleep += r->IsSleeping() ? 1 : 0;
    for (auto _ : state) Physics::Simulate(0.02f);
    state.counters["asleep"] = asleep;
    Runtime::Reset();
}
BENCHMARK(BM_RestingPileCubes)->Unit(benchmark::kMicrosecond);

// The same heap while it is still settling (every cube awake): the worst case of a fresh drop.
void BM_SettlingPileCubes(benchmark::State& state) {
    Setup();
    MakeBox("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
    std::vector<Rigidbody*> cubes;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z) {
                SceneObject* c =
                    MakeBox("Pile", {x * (kCell + 0.01f), 0.5f * kCell + y * (kCell + 0.005f), z * (kCell + 0.01f)},
                            {kCell, kCell, kCell}, false);
                cubes.push_back(c->AddComponent<Rigidbody>());
            }
    for (int i = 0; i < 10; ++i) Physics::Simulate(0.02f);
    for (auto _ : state) {
        for (Rigidbody* r : cubes) r->WakeUp();
        Physics::Simulate(0.02f);
    }
    Runtime::Reset();
}
BENCHMARK(BM_SettlingPileCubes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
