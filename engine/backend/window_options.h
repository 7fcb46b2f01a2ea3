#pragma once
#include <algorithm>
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
    // A screen smaller than width x height gets a window of the same shape that fits it
    // (FitWindowToScreen); off, the window has exactly the size asked for.
    bool fitToScreen = false;
    // Samples per pixel of the window's multisampled edges; 1 or less: none. Off by default:
    // on the software renderer four samples nearly double a frame's cost (render_bench).
    int antialiasSamples = 1;
    // The 3D renderer keeps its batches from frame to frame and brings up to date only what
    // changed; false gathers the whole scene afresh every frame (what the kept batches must draw
    // the same as).
    bool keepRenderBatches = true;
};

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The window size to open on a screen whose usable area is screenWidth x screenHeight: the
// size asked for when it fits, else that size scaled down to fit, keeping its shape. A screen
// of unknown size (0) changes nothing.
inline WindowSize FitWindowToScreen(WindowSize asked, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0 || asked.width <= 0 || asked.height <= 0) return asked;
    if (asked.width <= screenWidth && asked.height <= screenHeight) return asked;
    const double scale =
        std::min(static_cast<double>(screenWidth) / asked.width, static_cast<double>(screenHeight) / asked.height);
    return {std::max(1, static_cast<int>(asked.width * scale)), std::max(1, static_cast<int>(asked.height * scale))};
}

}  // namespace engine
