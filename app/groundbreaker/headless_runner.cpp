#include "app/groundbreaker/headless_runner.h"

#include <csignal>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/io/content.h"
#include "engine/io/pending_saves.h"
#include "engine/io/player_prefs.h"
#include "engine/reflect/prefab_library.h"
#include "engine/time/time.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

// Catches SIGINT and SIGTERM while it lives, so an endless run still ends cleanly.
class StopSignals {
public:
    StopSignals() {
        stopRequested = 0;
        previousInt = std::signal(SIGINT, RequestStop);
        previousTerm = std::signal(SIGTERM, RequestStop);
    }
    ~StopSignals() {
        std::signal(SIGINT, previousInt);
        std::signal(SIGTERM, previousTerm);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void (*previousInt)(int) = SIG_DFL;
    void (*previousTerm)(int) = SIG_DFL;
};

}  // namespace

int RunHeadless(const HeadlessOptions& options) {
    const uint64_t seed = engine::Random::SeedOrDraw(options.seed);
    engine::Log::Info("Random seed " + std::to_string(seed));

    // The simulation reads the runtime's clocks (virtual here: fixed steps); the wall clock is
    // made virtual too, so nothing outside it can tell a headless run from the window.
    double now = 0.0;
    engine::Clock::Set([&now] { return now; });
    engine::Runtime::Reset();

    engine::Content::Install();
    std::string scene = options.scene;
    if (scene.empty()) {
        const auto& list = engine::SceneManager::BuildList();
        if (list.empty()) {
            engine::Log::Error("No scene given and the build list is empty");
            engine::Clock::Set(nullptr);
            return 1;
        }
        scene = list.front();
    }

    int exitCode = 0;
    if (!engine::SceneManager::LoadSceneNow(scene)) {
        exitCode = 1;
    } else {
        StopSignals signals;
        int64_t frame = 0;
        while ((options.frames < 0 || frame < options.frames) && !stopRequested) {
            now += kFrame;
            engine::Runtime::Step(kFrame);
            ++frame;
        }
        engine::Log::Info("Ran " + std::to_string(frame) + " frames of " + engine::SceneManager::GetActiveScene().name);
        if (options.onFinished) options.onFinished();
    }
    // Tear down first: OnDestroy may still store settings.
    engine::Runtime::Reset();
    if (!engine::PlayerPrefs::Save()) exitCode = exitCode ? exitCode : 1;
    // Progress that a save could not write during the run gets a last try.
    if (!engine::PendingSaves::WriteAll()) exitCode = exitCode ? exitCode : 1;
    engine::Clock::Set(nullptr);
    return exitCode;
}

int RunContentValidation() {
    const auto problems = engine::Content::Validate();
    if (problems.empty()) {
        std::printf("Content in %s is valid: %zu scenes and %zu prefabs checked\n", engine::Content::Root().c_str(),
                    engine::Content::SceneNames().size(), engine::PrefabLibrary::Names().size());
        return 0;
    }
    std::printf("Content in %s has %zu problem%s:\n", engine::Content::Root().c_str(), problems.size(),
                problems.size() == 1 ? "" : "s");
    for (const auto& p : problems) std::printf("  %s\n", p.c_str());
    return 1;
}

}  // namespace game
