#pragma once
// Window benchmarks need a display: without one, the program runs itself again under a virtual
// one (xvfb-run) with Mesa's software renderer; without xvfb-run it asks SDL for its offscreen
// driver. A window benchmark's main is `return RunWindowBenchmarks(argc, argv);`.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

inline void EnsureBenchDisplay(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if ((display && *display) || std::getenv("GB_RENDER_BENCH_CHILD")) return;
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        return;
    }
    setenv("GB_RENDER_BENCH_CHILD", "1", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1280x720x24")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
}

// main for a window benchmark program: a display first, then Google Benchmark as usual.
inline int RunWindowBenchmarks(int argc, char** argv) {
    EnsureBenchDisplay(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
