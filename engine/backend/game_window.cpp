// The windowed main loop. A frame: SDL's events are turned into engine::Input's queue (the
// window's own keys first: F11 fullscreen, F1 the overlay in developer mode), Runtime::Step
// runs the frame and, in its render phase, the window's render system draws the 3D scene, the
// canvases and the overlay into the back buffer; a capture reads the back buffer before the
// swap shows it.
#include "engine/backend/game_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "engine/backend/dev_overlay.h"
#include "engine/backend/gl_renderer.h"
#include "engine/backend/png_writer.h"
#include "engine/backend/sdl_input.h"
#include "engine/backend/sound_output.h"
#include "engine/backend/ui_renderer.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/io/desktop.h"
#include "engine/time/stopwatch.h"
#include "engine/time/time.h"

namespace engine {
namespace {

bool instanceOpen = false;

}  // namespace

struct GameWindow::Impl {
    // Draws in the runtime's render phase, so end-of-frame routines see the finished frame.
    struct RenderSystem final : EngineSystem {
        Impl* owner = nullptr;
        void OnRender() override { owner->Draw(); }
    };

    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    backend::GlRenderer renderer;
    backend::UiRenderer ui;
    backend::DevOverlay overlay;
    backend::SdlInput input;
    RenderSystem renderSystem;
    bool open = false;
    bool quit = false;
    bool captureNext = false;
    std::vector<uint8_t> captured;
    int capturedW = 0, capturedH = 0;
    int pixelW = 0, pixelH = 0;
    double lastFrameStart = 0.0;
    double stepCarry = 0.0;
    double lastFrameMs = 0.0;
    int drawCalls = 0;

    bool Open(const WindowOptions& opts);
    void Close();
    void UpdateSize();
    void PumpEvents();
    void Draw();
    void Capture();
    // The system browser and the window's place on the screen, for the platform's links.
    void InstallDesktop();
};

bool GameWindow::Impl::Open(const WindowOptions& opts) {
    options = opts;
    // Our own finger-from-mouse rule replaces SDL's, and real touches must not move the mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    if (options.antialiasSamples > 1) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.antialiasSamples);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A screen smaller than the window asked for gets a window that fits it, same shape. The
    // offscreen driver's display is made up, so there is no screen to follow there.
    WindowSize size{std::max(1, options.width), std::max(1, options.height)};
    SDL_Rect usable{};
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool realScreen = !driver || std::strcmp(driver, "offscreen") != 0;
    if (options.fitToScreen && realScreen && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        const WindowSize fitted = FitWindowToScreen(size, usable.w, usable.h);
        if (!(fitted == size))
            Log::Info("The screen's usable area is " + std::to_string(usable.w) + "x" + std::to_string(usable.h) +
                      ": the window opens at " + std::to_string(fitted.width) + "x" + std::to_string(fitted.height));
        size = fitted;
    }
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                              size.height, flags);
    if (!window) {
        Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::Error(std::string("Cannot create an OpenGL 3.3 context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        Log::Info("Vertical sync is not available; frames are not paced");
    Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (!renderer.Init() || !ui.Init(renderer)) {
        Log::Error("The renderer cannot start");
        Close();
        return false;
    }
    renderer.SetKeepBatches(options.keepRenderBatches);
    if (options.developerMode) overlay.Init(window, context);
    UpdateSize();
    input.mouseAsTouch = options.mouseAsTouch;
    input.isOverUI = [](Vector2 p) { return backend::UiRenderer::IsOverUI(p); };
    input.OpenControllers();
    if (options.openAudio) backend::OpenSoundOutput();
    renderSystem.owner = this;
    Runtime::AddSystem(&renderSystem);
    InstallDesktop();
    open = true;
    quit = false;
    lastFrameStart = Clock::Now();
    return true;
}

void GameWindow::Impl::InstallDesktop() {
    Desktop::Hooks hooks;
    hooks.openUrl = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
    hooks.windowOnScreen = [this]() -> std::optional<ScreenRect> {
        if (!window) return std::nullopt;
        ScreenRect r;
        // SDL reports where the window's drawable area starts, in screen pixels on X11.
        SDL_GetWindowPosition(window, &r.x, &r.y);
        SDL_GetWindowSize(window, &r.width, &r.height);
        return r;
    };
    Desktop::Install(std::move(hooks));
}

void GameWindow::Impl::Close() {
    Desktop::Reset();
    Runtime::RemoveSystem(&renderSystem);
    input.CancelTouches();
    input.CloseControllers();
    if (context) {
        SDL_GL_MakeCurrent(window, context);
        overlay.Shutdown();
        ui.Shutdown();
        renderer.Shutdown();
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }
    open = false;
}

void GameWindow::Impl::UpdateSize() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &pixelW, &pixelH);
    pixelW = std::max(1, pixelW);
    pixelH = std::max(1, pixelH);
    input.SetViewport(ww, wh, pixelW, pixelH);
    Screen::width = pixelW;
    Screen::height = pixelH;
    Screen::dpi = 96.0f * static_cast<float>(pixelW) / static_cast<float>(std::max(1, ww));
}

void GameWindow::Impl::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            quit = true;
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateSize();
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                input.CancelTouches();
            else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                quit = true;
            continue;
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            if (e.key.keysym.sym == SDLK_F11) {
                const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                UpdateSize();
            } else if (e.key.keysym.sym == SDLK_F1 && options.developerMode) {
                overlay.SetVisible(!overlay.visible());
            }
        }
        if (overlay.visible() && overlay.HandleEvent(e)) continue;
        input.Handle(e);
    }
}

void GameWindow::Impl::Draw() {
    SDL_GL_MakeCurrent(window, context);
    renderer.RenderScene(pixelW, pixelH);
    ui.Render(pixelW, pixelH);
    drawCalls = renderer.stats().drawCalls + ui.drawCalls();
    if (overlay.visible()) overlay.Render(lastFrameMs, renderer.stats(), ui.drawCalls());
    if (captureNext) Capture();
    renderer.CollectGarbage();
}

void GameWindow::Impl::Capture() {
    captureNext = false;
    capturedW = pixelW;
    capturedH = pixelH;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(pixelW) * static_cast<size_t>(pixelH) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, pixelW, pixelH, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    captured.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(pixelW) * 4;
    for (int y = 0; y < pixelH; ++y)
        std::memcpy(&captured[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(pixelH - 1 - y) * row], row);
    // The window is opaque whatever the blending left in the alpha channel.
    for (size_t i = 3; i < captured.size(); i += 4) captured[i] = 255;
}

GameWindow::GameWindow() : impl(std::make_unique<Impl>()) {}

GameWindow::~GameWindow() { Close(); }

bool GameWindow::Open(const WindowOptions& options) {
    if (impl->open) return true;
    if (instanceOpen) {
        Log::Error("Only one game window can be open");
        return false;
    }
    if (!impl->Open(options)) return false;
    instanceOpen = true;
    return true;
}

void GameWindow::Close() {
    if (!impl->open && !impl->window) return;
    impl->Close();
    instanceOpen = false;
}

bool GameWindow::isOpen() const { return impl->open; }

bool GameWindow::RunFrame() {
    if (!impl->open) return false;
    impl->PumpEvents();
    if (impl->quit) return false;
    const double now = Clock::Now();
    const double real = now - impl->lastFrameStart;
    impl->lastFrameStart = now;
    // A stalled frame (a breakpoint, a dragged window) must not leap the game forward. Steps are
    // whole 1/1200 s with the rest carried to the next frame: a steady display then gives the
    // same step frame after frame, which a recording of the play stores once for a long run.
    float step = 1.0f / 60.0f;
    if (!impl->options.fixedStep) {
        const double wanted = std::clamp(real, 0.0, 0.1) + impl->stepCarry;
        const double ticks = std::floor(wanted * 1200.0);
        impl->stepCarry = wanted - ticks / 1200.0;
        step = static_cast<float>(ticks) / 1200.0f;
    }
    Runtime::Frame(step);
    SDL_GL_SwapWindow(impl->window);
    impl->lastFrameMs = (Clock::Now() - now) * 1000.0;
    return !impl->quit;
}

void GameWindow::RequestQuit() { impl->quit = true; }
bool GameWindow::quitRequested() const { return impl->quit; }
void GameWindow::CaptureNextFrame() { impl->captureNext = true; }
const std::vector<uint8_t>& GameWindow::capturedPixels() const { return impl->captured; }
int GameWindow::capturedWidth() const { return impl->capturedW; }
int GameWindow::capturedHeight() const { return impl->capturedH; }
int GameWindow::pixelWidth() const { return impl->pixelW; }
int GameWindow::pixelHeight() const { return impl->pixelH; }
double GameWindow::lastFrameMilliseconds() const { return impl->lastFrameMs; }
bool GameWindow::overlayVisible() const { return impl->overlay.visible(); }
void GameWindow::SetOverlayVisible(bool visible) { impl->overlay.SetVisible(visible); }
int GameWindow::lastDrawCalls() const { return impl->drawCalls; }
const backend::RenderStats& GameWindow::lastRenderStats() const { return impl->renderer.stats(); }

bool GameWindow::SaveCapture(const std::string& path) const {
    return backend::WritePng(path, impl->capturedW, impl->capturedH, impl->captured);
}

namespace {

// Follows the scene loads for WindowOptions::quitAfterScene while it lives.
class SceneWatch {
public:
    explicit SceneWatch(std::string scene) : target(std::move(scene)) {
        listener = SceneManager::AddSceneLoadedListener([this](Scene& loaded) {
            Log::Info("Scene " + loaded.name);
            if (reached && loaded.name != target) left = true;
            if (loaded.name == target) reached = true;
        });
    }
    ~SceneWatch() { SceneManager::RemoveSceneLoadedListener(listener); }
    SceneWatch(const SceneWatch&) = delete;
    SceneWatch& operator=(const SceneWatch&) = delete;

    const std::string target;
    bool reached = false;
    bool left = false;  // another scene was loaded after the target

private:
    int listener = 0;
};

// Frames until the window closes or opts.frames have run, the last of them captured for the
// screenshot.
int RunFrames(GameWindow& window, const WindowOptions& opts) {
    for (int frame = 1; opts.frames <= 0 || frame <= opts.frames; ++frame) {
        if (frame == opts.frames && !opts.screenshotPath.empty()) window.CaptureNextFrame();
        if (!window.RunFrame()) break;
    }
    if (opts.screenshotPath.empty()) return 0;
    if (window.capturedPixels().empty()) {
        Log::Error("The window closed before frame " + std::to_string(opts.frames) + "; no screenshot written");
        return 1;
    }
    if (!window.SaveCapture(opts.screenshotPath)) return 1;
    Log::Info("Screenshot written to " + opts.screenshotPath);
    return 0;
}

// Frames until the watched scene has been shown for opts.quitDelay seconds of real time (that
// last frame captured for the screenshot) or the game leaves it; started is the stopwatch of the
// whole run.
int RunUntilSceneShown(GameWindow& window, const WindowOptions& opts, const SceneWatch& watch,
                       const Stopwatch& started) {
    const std::string& until = watch.target;
    double shown = 0.0;
    bool last = false;
    int frame = 0;
    while (opts.frames <= 0 || frame < opts.frames) {
        if (watch.reached && shown >= opts.quitDelay) {
            last = true;
            if (!opts.screenshotPath.empty()) window.CaptureNextFrame();
        }
        if (!window.RunFrame()) break;
        ++frame;
        if (watch.left) {
            last = true;
            break;
        }
        if (watch.reached) shown += Time::unscaledDeltaTime;
        if (last) break;
    }
    if (!last) {
        Log::Error("The game ended after " + std::to_string(frame) + " frames without showing " + until);
        return 1;
    }
    Log::Info("Reached " + until + " and showed it for " + std::to_string(shown) + " s: " + std::to_string(frame) +
              " frames in " + std::to_string(started.TotalSeconds()) + " s");
    if (opts.screenshotPath.empty()) return 0;
    if (watch.left) {
        Log::Error("No screenshot written: the game left " + until + " before " + std::to_string(opts.quitDelay) +
                   " s");
        return 1;
    }
    if (!window.SaveCapture(opts.screenshotPath)) return 1;
    Log::Info("Screenshot written to " + opts.screenshotPath);
    return 0;
}

}  // namespace

int RunWindowed(const WindowOptions& options) {
    WindowOptions opts = options;
    const bool untilScene = !opts.quitAfterScene.empty();
    // A picture after a count of frames is taken on the fixed step, so every run draws the same;
    // one of a scene shown for a while of real time runs on real time.
    if (!opts.screenshotPath.empty() && !untilScene) {
        opts.fixedStep = true;
        if (opts.frames <= 0) opts.frames = 1;
    }
    GameWindow window;
    if (!window.Open(opts)) return 1;
    std::string scene = opts.scene;
    if (scene.empty() && !SceneManager::BuildList().empty()) scene = SceneManager::BuildList().front();
    int code = 1;
    {
        // Watching from before the first load, which may already be the scene waited for.
        std::optional<SceneWatch> watch;
        if (untilScene) watch.emplace(opts.quitAfterScene);
        Stopwatch started;
        started.Start();
        if (scene.empty() || SceneManager::LoadSceneNow(scene)) {
            code = watch ? RunUntilSceneShown(window, opts, *watch, started) : RunFrames(window, opts);
        }
    }
    window.Close();
    return code;
}

}  // namespace engine
