// The game's executable: parses the command line and starts the chosen mode.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "app/groundbreaker/headless_runner.h"
#include "engine/backend/game_window.h"
#include "engine/base/random.h"
#include "engine/io/content.h"
#include "engine/io/data_folder.h"
#include "engine/io/player_prefs.h"
#include "game/autopilot/autopilot.h"
#include "game/shell/dev_mode.h"

int main(int argc, char** argv) {
    CLI::App cli{"Groundbreaker: a training game about operating a hydraulic excavator"};
    bool headless = false;
    bool validateContent = false;
    bool autopilot = false;
    game::HeadlessOptions run;
    uint64_t seed = 0;
    std::string dataDir;
    std::string contentDir;
    cli.add_flag("--headless", headless, "Run without a window or sound device, at a fixed 1/60 s frame");
    cli.add_option("--scene", run.scene, "Scene to start (default: the first of the build list)");
    cli.add_option("--frames", run.frames, "Frames to run (default: until interrupted or the window closes)");
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the game's random source");
    cli.add_option("--data-dir", dataDir, "Folder for progress and settings (default: $XDG_DATA_HOME/groundbreaker)");
    cli.add_option("--content-dir", contentDir, "Folder of scenes and prefabs (default: the built-in content folder)");
    cli.add_flag("--autopilot", autopilot, "Let the autopilot play every job level through the joysticks");
    cli.add_flag("--validate-content", validateContent, "Load every scene and prefab, report every problem and exit");
    engine::WindowOptions window;
    cli.add_option("--screenshot", window.screenshotPath, "Write a PNG of the last frame (see --frames) and exit");
    cli.add_flag("--dev", window.developerMode, "Developer mode: F1 opens the overlay");
    cli.add_option("--width", window.width, "Window width (default 1280)");
    cli.add_option("--height", window.height, "Window height (default 720)");
    CLI11_PARSE(cli, argc, argv);
    game::DevMode::enabled = window.developerMode;

    if (!dataDir.empty()) engine::DataFolder::SetPath(dataDir);
    if (!contentDir.empty()) engine::Content::SetRoot(contentDir);
    if (*seedOption) run.seed = seed;

    if (validateContent) return game::RunContentValidation();
    if (autopilot) game::Autopilot::InstallForLevels(static_cast<int>(run.seed.value_or(1)));
    if (headless) return game::RunHeadless(run);

    engine::Content::Install();
    engine::Random::Seed(run.seed ? *run.seed
                                  : (static_cast<uint64_t>(std::random_device{}()) << 32) | std::random_device{}());
    window.scene = run.scene;
    window.frames = std::max(0, run.frames);
    const int code = engine::RunWindowed(window);
    if (!engine::PlayerPrefs::Save() && code == 0) return 1;
    return code;
}
