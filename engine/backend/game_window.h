#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/gl_renderer.h"
#include "engine/backend/window_options.h"

namespace engine {

// The game's window: an SDL window with an OpenGL 3.3 core context, the renderer, the UI on
// top, real input and the developer overlay. Each RunFrame is one frame of the main loop:
// SDL's events into engine::Input, Runtime::Step (which draws in its render phase), then the
// picture is shown. One window per process.
class GameWindow {
public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // False (with the reason logged) when there is no display or no OpenGL 3.3.
    bool Open(const WindowOptions& options);
    void Close();
    bool isOpen() const;

    // One frame. False once the player has closed the window.
    bool RunFrame();
    void RequestQuit();
    bool quitRequested() const;

    // The next RunFrame keeps a copy of what it drew.
    void CaptureNextFrame();
    // RGBA rows top to bottom, as last captured; empty before the first capture.
    const std::vector<uint8_t>& capturedPixels() const;
    int capturedWidth() const;
    int capturedHeight() const;
    [[nodiscard]] bool SaveCapture(const std::string& path) const;

    // The drawable area in pixels (also engine::Screen's size).
    int pixelWidth() const;
    int pixelHeight() const;
    // Real time the last frame took, milliseconds.
    double lastFrameMilliseconds() const;
    bool overlayVisible() const;
    void SetOverlayVisible(bool visible);
    // Draw calls of the last frame (3D and UI).
    int lastDrawCalls() const;
    // What the 3D renderer drew in the last frame.
    const backend::RenderStats& lastRenderStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Opens the window, runs frames until it closes (or options.frames have run, writing the
// screenshot if asked; or options.quitAfterScene has been shown for its delay) and closes it.
// Returns the process exit code: 0, or 1 when the window cannot open, the screenshot cannot be
// written, or the run ends without showing quitAfterScene (or leaves it before the delay when a
// screenshot is asked for).
int RunWindowed(const WindowOptions& options);

}  // namespace engine
