#pragma once
#include <memory>

union SDL_Event;
struct SDL_Window;

namespace engine::backend {

struct RenderStats;

// The developer overlay (F1 in developer mode): frame time and draw counts, and the scene's
// objects with their components' reflected fields, editable while the game runs.
class DevOverlay {
public:
    DevOverlay();
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // With the window's GL context current.
    void Init(SDL_Window* window, void* glContext);
    void Shutdown();
    bool ready() const;

    bool visible() const;
    void SetVisible(bool visible);
    // Gives the overlay an event; true when it took it (the game should not see it).
    bool HandleEvent(const SDL_Event& event);
    void Render(double frameMilliseconds, const RenderStats& scene, int uiDrawCalls);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine::backend
