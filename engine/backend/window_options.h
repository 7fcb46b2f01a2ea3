#pragma once
#include <string>

namespace engine {

// How the game's window is opened and run.
struct WindowOptions {
    std::string title = "Groundbreaker";
    // Scene loaded once the window is open (so the screen size is known when it starts),
    // through the SceneManager's scene builder; empty: the first scene of the build list.
    std::string scene;
    // Size in window units (pixels on a normal screen; the drawable area may be larger on high-DPI).
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    // Developer mode: F1 opens the overlay.
    bool developerMode = false;
    // Frames to run before closing; 0 runs until the window is closed.
    int frames = 0;
    // Written after the last of `frames` frames is drawn (a PNG).
    std::string screenshotPath;
    // Closes the window once the scene of this name has been shown for quitDelay seconds of
    // real time, or as soon as the game leaves it; the screenshot is then of that last frame.
    // `frames` still bounds the run. Empty: off.
    std::string quitAfterScene;
    double quitDelay = 0.0;
    // Steps exactly 1/60 s of game time per frame instead of the real time between frames
    // (repeatable screenshots and tests).
    bool fixedStep = false;
    // A left-button press away from the UI also counts as a finger on the screen.
    bool mouseAsTouch = true;
    // Opens the machine's sound output (the null device stays when there is none).
    bool openAudio = true;
};

}  // namespace engine
