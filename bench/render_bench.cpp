// Frame cost of the window: 5,000 dirt cubes under a shadowing sun plus the render test's UI,
// drawn at 1280x720. Run without a display it starts itself again under xvfb-run with Mesa's
// software renderer (LIBGL_ALWAYS_SOFTWARE=1); LP_NUM_THREADS and taskset choose the cores,
// e.g. `LP_NUM_THREADS=2 taskset -c 0,1 render_bench`. The cubes are separate renderers, as
// the dirt grid's cells are; the renderer merges the still ones into meshes of their exposed
// faces. The CPU side alone (gathering the frame, building the UI) is measured headless too.
// The cell sweeps draw 1k to 160k cubes under the same top area (the block grows deeper, as a
// deeper dig site would) and print the cost per cube.
// RENDER_BENCH_PICTURE=/tmp/bench writes /tmp/bench.png (and -orbit.png) of the measured view.
// The quality levels are measured on real levels (Dirt1, Park1) with the autopilot playing:
// each round loads the level afresh at High, Medium and Low in turn and runs the same frames
// on the fixed step, so every level draws the same pictures; the medians of the rounds and the
// Low/High ratio are printed. The render scales are measured the same way at High.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/virtual_display.h"
#include "engine/backend/game_window.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_quality.h"
#include "engine/render/ui_mesh_builder.h"
#include "engine/ui/core/ui_draw_list.h"
#include "game/autopilot/autopilot.h"
#include "game/localization/game_texts.h"
#include "tests/support/data_folder.h"

using namespace engine;

namespace {

constexpr float kCell = 0.3048f;

// CPU time of every thread of the process (the software rasteriser's threads included), seconds.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The render test scene (camera, sun, ground, UI) plus a 50 x 100 block of dirt cubes in front
// of the camera.
// With cubes above 5,000 the block goes down in layers of 50 x 100; below, it is one layer of
// fewer rows.
bool BuildScene(int cubes = 5000) {
    Runtime::Reset();
    Content::Install();
    if (!SceneManager::LoadSceneNow("RenderTest")) return false;
    Runtime::BeginCreationBatch();
    auto* block = SceneObject::Create("Dirt Block");
    block->transform().SetPosition({-25 * kCell, kCell * 0.5f, -3.0f});
    int made = 0;
    for (int y = 0; made < cubes; --y)
        for (int x = 0; x < 50 && made < cubes; ++x)
            for (int z = 0; z < 100 && made < cubes; ++z, ++made) {
                auto* cell = SceneObject::Create("Cell", &block->transform());
                cell->transform().SetLocalPosition({x * kCell, y * kCell, z * kCell});
                cell->transform().SetLocalScale({kCell, kCell, kCell});
                cell->AddComponent<MeshFilter>()->meshName = "cube";
                cell->AddComponent<MeshRenderer>()->materialName = (x + z) % 7 == 0 ? "DirtDark" : "Dirt";
            }
    Runtime::EndCreationBatch();
    return true;
}

// Seconds per cube of one iteration, printed beside the time.
benchmark::Counter PerCube(int cubes) {
    return benchmark::Counter(static_cast<double>(cubes),
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The window's frame rate over the scene; with orbit the camera circles the scene, so the
// shadow map is drawn again every frame (a still camera over a still scene keeps it).
void WindowedFrames(benchmark::State& state, bool orbit, int cubes = 5000) {
    Log::SetEchoToStderr(false);
    GameWindow window;
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.vsync = false;
    options.openAudio = false;
    if (!window.Open(options)) {
        state.SkipWithError("no OpenGL 3.3 window");
        return;
    }
    if (!BuildScene(cubes)) {
        state.SkipWithError("the render test scene does not load");
        return;
    }
    Transform& cam = Camera::main()->transform();
    const Vector3 target{0, 0, 6};
    const Vector3 start = cam.position();
    float angle = 0.0f;
    auto frame = [&] {
        if (orbit) {
            angle += 0.5f;
            cam.SetPosition(target + Quaternion::Euler(0, angle, 0) * (start - target));
            cam.LookAt(target);
        }
        window.RunFrame();
    };
    for (int i = 0; i < 10; ++i) frame();  // uploads, shader compiles, the atlas
    // RENDER_BENCH_PICTURE=FILE.png keeps a picture of what is measured.
    if (const char* picture = std::getenv("RENDER_BENCH_PICTURE")) {
        window.CaptureNextFrame();
        frame();
        const std::string file = std::string(picture) + (orbit ? "-orbit.png" : ".png");
        // The picture is a by-product; the measurement goes on without it.
        if (!window.SaveCapture(file)) std::fprintf(stderr, "RENDER_BENCH_PICTURE: cannot write %s\n", file.c_str());
    }
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) frame();
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["process_cpu_ms_per_frame"] =
        (ProcessCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(state.iterations());
    state.counters["per_cube"] = PerCube(cubes);
    state.counters["draw_calls"] = window.lastDrawCalls();
    state.counters["width"] = window.pixelWidth();
    state.counters["height"] = window.pixelHeight();
    window.Close();
    Runtime::Reset();
}

void BM_WindowedFrame5000CubesAndUI(benchmark::State& state) { WindowedFrames(state, false); }
BENCHMARK(BM_WindowedFrame5000CubesAndUI)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

void BM_WindowedFrame5000CubesAndUIOrbiting(benchmark::State& state) { WindowedFrames(state, true); }
BENCHMARK(BM_WindowedFrame5000CubesAndUIOrbiting)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

void BM_CellSweepWindowedFrame(benchmark::State& state) {
    WindowedFrames(state, false, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_CellSweepWindowedFrame)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

// The gather alone over the sweep's cubes, still, and after one top cube was dug away (removed
// from the block) and put back on alternate frames.
void GatherSweep(benchmark::State& state, bool dig) {
    const int cubes = static_cast<int>(state.range(0));
    Log::SetEchoToStderr(false);
    Screen::width = 1280;
    Screen::height = 720;
    if (!BuildScene(cubes)) {
        state.SkipWithError("the render test scene does not load");
        return;
    }
    SceneObject* top = SceneObject::Find("Cell");
    Runtime::Step(1.0f / 60);
    RenderFrameBuilder builder;
    RenderFrame frame;
    Camera* cam = Camera::main();
    for (int i = 0; i < 3; ++i) builder.Build(*cam, frame);
    bool active = true;
    for (auto _ : state) {
        if (dig && top) {
            active = !active;
            top->SetActive(active);
        }
        builder.Build(*cam, frame);
        benchmark::DoNotOptimize(frame.opaque.data());
    }
    state.counters["per_cube"] = PerCube(cubes);
    Runtime::Reset();
}

void BM_CellSweepGather(benchmark::State& state) { GatherSweep(state, false); }
BENCHMARK(BM_CellSweepGather)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMicrosecond);

void BM_CellSweepGatherAfterOneDig(benchmark::State& state) { GatherSweep(state, true); }
BENCHMARK(BM_CellSweepGatherAfterOneDig)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Unit(benchmark::kMicrosecond);

void BM_GatherFrame5000Cubes(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Screen::width = 1280;
    Screen::height = 720;
    if (!BuildScene()) {
        state.SkipWithError("the render test scene does not load");
        return;
    }
    Runtime::Step(1.0f / 60);
    RenderFrameBuilder builder;
    RenderFrame frame;
    Camera* cam = Camera::main();
    for (auto _ : state) {
        builder.Build(*cam, frame);
        benchmark::DoNotOptimize(frame.opaque.data());
    }
    state.counters["batches"] = static_cast<double>(frame.opaque.size());
    double triangles = 0;
    for (const RenderBatch& b : frame.opaque)
        triangles += static_cast<double>(b.mesh->indices.size() / 3 * b.instances.size());
    state.counters["triangles"] = triangles;
    state.counters["visible"] = frame.visibleRenderers;
    Runtime::Reset();
}
BENCHMARK(BM_GatherFrame5000Cubes)->Unit(benchmark::kMicrosecond);

void BM_BuildUIGeometry(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Screen::width = 1280;
    Screen::height = 720;
    if (!BuildScene()) {
        state.SkipWithError("the render test scene does not load");
        return;
    }
    Runtime::Step(1.0f / 60);
    UIMeshBuilder builder;
    UIGeometry geometry;
    for (auto _ : state) {
        builder.Build(BuildUIDrawList(), geometry);
        benchmark::DoNotOptimize(geometry.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(geometry.vertices.size());
    Runtime::Reset();
}
BENCHMARK(BM_BuildUIGeometry)->Unit(benchmark::kMicrosecond);

// Frames per second of one level at one picture: loaded afresh, 60 frames to settle (uploads,
// shader compiles), then `frames` measured.
// What the renderer drew over the measured frames, summed.
struct DrawnTotals {
    double shadowPasses = 0, particles = 0, frames = 0;
};

double LevelFramesPerSecond(GameWindow& window, const std::string& scene, const RenderQuality& quality, int frames,
                            DrawnTotals& drawn) {
    RenderQuality::SetCurrent(quality);
    Random::Seed(1);
    if (!SceneManager::LoadSceneNow(scene)) return 0.0;
    for (int i = 0; i < 60; ++i) window.RunFrame();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        window.RunFrame();
        drawn.shadowPasses += window.lastRenderStats().shadowPasses;
        drawn.particles += window.lastRenderStats().particles;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    drawn.frames += frames;
    return frames / took.count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Rounds of every picture in turn over the same frames of a level; the medians as counters
// ("<name>_fps", "<name>_ms") and printed with their ratio to the first.
void ComparePictures(benchmark::State& state, const std::string& scene,
                     const std::vector<std::pair<std::string, RenderQuality>>& pictures) {
    Log::SetEchoToStderr(false);
    testing_support::FreshDataFolder data;
    GameWindow window;
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.vsync = false;
    options.openAudio = false;
    options.fixedStep = true;
    if (!window.Open(options)) {
        state.SkipWithError("no OpenGL 3.3 window");
        return;
    }
    Runtime::Reset();
    Content::Install();
    game::GameTexts::Install();
    game::Autopilot::InstallForLevels(1);
    const int rounds = 5, frames = 120;
    std::map<std::string, std::vector<double>> fps;
    std::map<std::string, DrawnTotals> drawn;
    for (auto _ : state)
        for (int round = 0; round < rounds; ++round)
            for (const auto& [name, quality] : pictures) {
                const double f = LevelFramesPerSecond(window, scene, quality, frames, drawn[name]);
                if (f <= 0.0) {
                    state.SkipWithError(("the " + scene + " scene does not load").c_str());
                    break;
                }
                fps[name].push_back(f);
            }
    const double first = Median(fps[pictures.front().first]);
    std::printf("%s at %dx%d, medians of %d rounds of %d frames:\n", scene.c_str(), window.pixelWidth(),
                window.pixelHeight(), rounds, frames);
    for (const auto& [name, quality] : pictures) {
        const double f = Median(fps[name]);
        state.counters[name + "_fps"] = f;
        state.counters[name + "_ms"] = f > 0.0 ? 1000.0 / f : 0.0;
        const DrawnTotals& d = drawn[name];
        const double perFrame = std::max(d.frames, 1.0);
        std::printf(
            "  %-9s %6.1f frames/s %6.1f ms/frame  %.2fx %s  (shadow maps in %.0f%% of frames, %.0f particles)\n",
            name.c_str(), f, f > 0.0 ? 1000.0 / f : 0.0, first > 0.0 ? f / first : 0.0, pictures.front().first.c_str(),
            100.0 * d.shadowPasses / perFrame, d.particles / perFrame);
    }
    std::fflush(stdout);
    RenderQuality::SetCurrent(RenderQuality::ForLevel(QualityLevel::High));
    window.Close();
    Runtime::Reset();
}

void BM_QualityLevels(benchmark::State& state, const char* scene) {
    ComparePictures(state, scene,
                    {{"High", RenderQuality::ForLevel(QualityLevel::High)},
                     {"Medium", RenderQuality::ForLevel(QualityLevel::Medium)},
                     {"Low", RenderQuality::ForLevel(QualityLevel::Low)}});
    if (state.counters.count("High_fps") && state.counters["High_fps"] > 0.0)
        state.counters["Low_per_High"] = state.counters["Low_fps"] / state.counters["High_fps"];
}
BENCHMARK_CAPTURE(BM_QualityLevels, Dirt1, "Dirt1")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_QualityLevels, Park1, "Park1")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

RenderQuality Scaled(QualityLevel level, float scale) {
    RenderQuality q = RenderQuality::ForLevel(level);
    q.renderScale = scale;
    return q;
}

void BM_RenderScales(benchmark::State& state, const char* scene) {
    ComparePictures(state, scene,
                    {{"High_1", Scaled(QualityLevel::High, 1.0f)},
                     {"High_0.75", Scaled(QualityLevel::High, 0.75f)},
                     {"High_0.5", Scaled(QualityLevel::High, 0.5f)},
                     {"Low_1", Scaled(QualityLevel::Low, 1.0f)},
                     {"Low_0.75", Scaled(QualityLevel::Low, 0.75f)},
                     {"Low_0.5", Scaled(QualityLevel::Low, 0.5f)}});
}
BENCHMARK_CAPTURE(BM_RenderScales, Dirt1, "Dirt1")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The gather over the sweep's cubes while 60 loose cubes (a machine's parts, a load in the
// bucket) move every frame: what it costs follows what moves, not the cells standing still.
void BM_CellSweepGatherWithMovers(benchmark::State& state) {
    const int cubes = static_cast<int>(state.range(0));
    Log::SetEchoToStderr(false);
    Screen::width = 1280;
    Screen::height = 720;
    if (!BuildScene(cubes)) {
        state.SkipWithError("the render test scene does not load");
        return;
    }
    std::vector<Transform*> movers;
    for (int i = 0; i < 60; ++i) {
        auto* o = SceneObject::Create("Mover");
        o->transform().SetPosition({(i % 10) * 0.7f - 3.0f, 2.0f + (i / 10) * 0.4f, 2.0f});
        o->transform().SetLocalScale({0.25f, 0.25f, 0.25f});
        o->AddComponent<MeshFilter>()->meshName = i % 2 ? "cube" : "sphere";
        o->AddComponent<MeshRenderer>()->materialName = "Dirt";
        movers.push_back(&o->transform());
    }
    Runtime::Step(1.0f / 60);
    RenderFrameBuilder builder;
    RenderFrame frame;
    Camera* cam = Camera::main();
    for (int i = 0; i < 3; ++i) builder.Build(*cam, frame);
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60;
        for (Transform* m : movers) m->Translate({0, std::sin(t) * 0.01f, 0});
        builder.Build(*cam, frame);
        benchmark::DoNotOptimize(frame.opaque.data());
    }
    state.counters["per_cube"] = PerCube(cubes);
    state.counters["updated"] = builder.updatedRenderers();
    Runtime::Reset();
}
BENCHMARK(BM_CellSweepGatherWithMovers)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
