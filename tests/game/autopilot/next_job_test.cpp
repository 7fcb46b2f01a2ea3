// From a fresh data folder the game is played job after job with both pilots on board: the
// autopilot plays each level, the menu pilot taps the result screen's NEXT JOB and the intro's
// tap. The training yard's two jobs lead into the park's first. A program of its own, because
// the pilots join every scene the process loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/io/content.h"
#include "engine/reflect/prefab_library.h"
#include "engine/time/time.h"
#include "game/autopilot/autopilot.h"
#include "game/autopilot/menu_pilot.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_runtime.h"

namespace {

TEST(NextJobTest, AFreshGameGoesFromDirt1ThroughDirt2IntoTheParkByTheNextJobButtons) {
    engine::Log::SetEchoToStderr(false);
    double now = 0.0;
    engine::Clock::Set([&now] { return now; });
    testing_support::ResetHeadlessRuntime();
    engine::Random::Seed(1);
    testing_support::FreshDataFolder dataFolder;
    engine::AudioSystem::UseDevice(std::make_unique<engine::RecordingAudioDevice>());
    ASSERT_TRUE(engine::Content::Install());
    game::MenuPilot::Install();
    game::Autopilot::InstallForLevels(1);
    std::vector<std::string> scenes;
    engine::SceneManager::AddSceneLoadedListener([&scenes](engine::Scene& scene) { scenes.push_back(scene.name); });

    // From the main menu a new player is offered the first lesson; the first job's intro is
    // where its card on the job screen leads.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Dirt1Intro"));
    constexpr float Frame = 1.0f / 60.0f;
    for (float t = 0; t < 2400.0f && engine::SceneManager::GetActiveScene().name != "Park1"; t += Frame) {
        now += Frame;
        engine::Runtime::Step(Frame);
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"Dirt1Intro", "Dirt1", "Dirt1Result", "Dirt2Intro", "Dirt2",
                                                "Dirt2Result", "Park1Intro", "Park1"}));
    engine::Clock::Set(nullptr);
    engine::Runtime::Reset();
    engine::PrefabLibrary::Clear();
}

}  // namespace
