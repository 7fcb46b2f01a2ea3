// The window in this process, on SDL's offscreen video driver (an OpenGL context without a
// display), fed with synthetic SDL events as a player's mouse, keyboard and gamepad make them.
#include "engine/backend/game_window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/render/camera.h"
#include "engine/render/render_environment.h"
#include "engine/render/render_quality.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/slider.h"

using namespace engine;

namespace {

// Gives each test a freshly reset runtime and an open 1280 x 720 window. The Push helpers only
// queue SDL events; the game sees them when Frames next runs, so a test pushes, runs frames, then
// checks. Positions given to the mouse helpers are screen pixels with y up, as the game's own
// input reports them.
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its drivers when it initialises, so the environment has to be set before the
        // window opens.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // An offscreen window never has the focus, and SDL ignores controllers without it.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        Runtime::Reset();
        WindowOptions options;
        options.developerMode = true;
        options.width = 1280;
        options.height = 720;
        // Each frame advances the game by the same step, so results depend on the number of frames
        // run and not on the machine's speed.
        options.fixedStep = true;
        options.openAudio = false;
        options.vsync = false;
        // Skipping here also skips the test body, but not TearDown: Close then runs on a window
        // that never opened.
        if (!window.Open(options)) GTEST_SKIP() << "no OpenGL 3.3 window (SDL offscreen driver unavailable)";
    }
    void TearDown() override {
        window.Close();
        Runtime::Reset();
    }

    void Frames(int n) {
        // ASSERT leaves only this helper when a frame fails; the calling test goes on to its next
        // line. The same holds for the Push helpers.
        for (int i = 0; i < n; ++i) ASSERT_TRUE(window.RunFrame());
    }

    // SDL's window coordinates (y down) of a screen pixel (y up).
    SDL_Point WindowPoint(Vector2 screen) const {
        // The window's size in SDL units and its size in pixels can differ on high-density
        // displays, hence the two scale factors. Where they agree, screen {640, 400} becomes {640,
        // 720 - 400} = {640, 320}.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(windowId()), &ww, &wh);
        const float sx = static_cast<float>(ww) / static_cast<float>(window.pixelWidth());
        const float sy = static_cast<float>(wh) / static_cast<float>(window.pixelHeight());
        return {static_cast<int>(screen.x * sx),
                static_cast<int>((static_cast<float>(window.pixelHeight()) - screen.y) * sy)};
    }
    // Takes the window from the current OpenGL context, so it needs an open window with its
    // context current on this thread; otherwise it gives 0.
    static Uint32 windowId() {
        SDL_Window* w = SDL_GL_GetCurrentWindow();
        return w ? SDL_GetWindowID(w) : 0;
    }

    void PushMouseButton(Vector2 screen, bool down) {
        const SDL_Point p = WindowPoint(screen);
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = p.x;
        e.button.y = p.y;
        // SDL returns 1 for a queued event, 0 for one a filter dropped and a negative value on
        // error, so only 1 will do.
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void PushMouseMove(Vector2 screen) {
        const SDL_Point p = WindowPoint(screen);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId();
        // Every move claims the left button is held, even one sent before the press. The relative
        // motion fields stay 0, so any movement the game reports has to come from the absolute
        // positions.
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = p.x;
        e.motion.y = p.y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void PushKey(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        // Both codes are filled in, as a real key press would have them. The scancode is looked up
        // from the current keyboard layout.
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    GameWindow window;
};

// The centre of a rect transform on the screen.
Vector2 ScreenCentre(RectTransform& rt) {
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre.
    const auto c = rt.GetWorldCorners();
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

}  // namespace

TEST(FitWindowToScreenTest, AScreenSmallerThanTheWindowGetsAWindowOfTheSameShapeThatFits) {
    struct Case {
        WindowSize asked;
        int screenWidth, screenHeight;
        WindowSize expected;
    };
    // The smaller of the two ratios scales both sides, and a window that already fits is not
    // enlarged. For 1280 x 720 on a 600-high screen the ratio is 600 / 720, and the width of
    // 1066.67 is cut to 1066. For 1920 x 1080 on 800 x 600 the width decides: 800 / 1920 gives 800
    // x 450.
    const Case cases[] = {{{1280, 720}, 1920, 1080, {1280, 720}},  // fits: as asked
                          {{1280, 720}, 1024, 768, {1024, 576}},   // too wide: scaled down
                          {{1280, 720}, 1280, 600, {1066, 600}},   // too high
                          {{1280, 1024}, 1280, 1024, {1280, 1024}}, {{1920, 1080}, 800, 600, {800, 450}},
                          {{1280, 720}, 0, 0, {1280, 720}}};  // unknown screen
    for (const Case& c : cases) {
        const WindowSize got = FitWindowToScreen(c.asked, c.screenWidth, c.screenHeight);
        EXPECT_EQ(got.width, c.expected.width) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(got.height, c.expected.height) << c.screenWidth << "x" << c.screenHeight;
    }
}

TEST_F(GameWindowTest, PressingAndDraggingTheMouseMovesASlider) {
    // Installs the content before the scene is loaded by name from it.
    Content::Install();
    ASSERT_TRUE(SceneManager::LoadSceneNow("RenderTest"));
    // Gives the scene two frames before positions are read from its rectangles.
    Frames(2);
    SceneObject* sliderObject = SceneObject::Find("Canvas/Slider");
    ASSERT_NE(sliderObject, nullptr);
    auto* slider = sliderObject->GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    ASSERT_NEAR(slider->value(), 0.25f, 1e-4f);
    // The value runs along the handle area and not the whole slider, so pointer positions are
    // worked out from this rectangle.
    RectTransform* area = RectTransform::Of(&sliderObject->transform().Find("Handle Area")->sceneObject());
    ASSERT_NE(area, nullptr);
    const auto corners = area->GetWorldCorners();
    // Screen point at fraction t of the area's width and half its height. Corners 0 and 3 span the
    // width, 0 and 1 the height.
    auto along = [&](float t) {
        return Vector2{corners[0].x + (corners[3].x - corners[0].x) * t, (corners[0].y + corners[1].y) * 0.5f};
    };

    // Press on the track at 80 %: the value jumps there.
    PushMouseMove(along(0.8f));
    PushMouseButton(along(0.8f), true);
    Frames(2);
    EXPECT_NEAR(slider->value(), 0.8f, 0.02f);
    // Drag to 40 % in a few steps, then let go.
    for (float t : {0.7f, 0.6f, 0.5f, 0.4f}) {
        // One frame per move, so the slider sees each step of the drag separately and not just the
        // last position.
        PushMouseMove(along(t));
        Frames(1);
    }
    PushMouseButton(along(0.4f), false);
    Frames(2);
    EXPECT_NEAR(slider->value(), 0.4f, 0.02f);
    // The handle followed the value on screen.
    RectTransform* handle = slider->handleRect.Get();
    ASSERT_NE(handle, nullptr);
    // Compares on screen, within three pixels, so a handle that stays behind while the value
    // changes is caught.
    EXPECT_NEAR(ScreenCentre(*handle).x, along(0.4f).x, 3.0f);
    // A press over the UI is the pointer only, never a finger.
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(GameWindowTest, TheMouseAwayFromTheUIAlsoCountsAsAFinger) {
    // The scene holds no UI, so nothing claims the pointer and the press may become a touch.
    Frames(1);
    PushMouseMove({640, 400});
    PushMouseButton({640, 400}, true);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_NEAR(Input::mousePosition().x, 640, 1.0f);
    EXPECT_NEAR(Input::mousePosition().y, 400, 1.0f);
    // 60 pixels right and 20 down; with y up the reported change is {60, -20}.
    PushMouseMove({700, 380});
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_NEAR(Input::GetTouch(0).deltaPosition.x, 60, 1.0f);
    EXPECT_NEAR(Input::GetTouch(0).deltaPosition.y, -20, 1.0f);
    PushMouseButton({700, 380}, false);
    Frames(1);
    // The ended touch is still listed for the frame of the release and is gone one frame later.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(GameWindowTest, KeysAndFingersReachInput) {
    Frames(1);
    // Both keys go down before the same frame: several events queued together all take effect in
    // it.
    PushKey(SDLK_w, true);
    PushKey(SDLK_SPACE, true);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    PushKey(SDLK_w, false);
    Frames(1);
    // GetKeyUp and GetKey are checked in the same frame: the release is reported while the key
    // already counts as up.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));

    // Two fingers at once; positions are fractions of the window from its top-left.
    for (int finger = 0; finger < 2; ++finger) {
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 100 + finger;
        // The fingers sit at 0.25 and 0.75 of the width: 320 and 960 pixels of 1280. Their height
        // of 0.25 from the top becomes 0.75 * 720 = 540 counted from the bottom.
        e.tfinger.x = 0.25f + 0.5f * static_cast<float>(finger);
        e.tfinger.y = 0.25f;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 320, 1.0f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 540, 1.0f);
    EXPECT_NEAR(Input::GetTouch(1).position.x, 960, 1.0f);
    // Only distinctness is required; the game may number fingers differently from SDL.
    EXPECT_NE(Input::GetTouch(0).fingerId, Input::GetTouch(1).fingerId);
}

TEST_F(GameWindowTest, AGamepadAxisReachesInput) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // With as many axes and buttons as SDL's controller enums have, those enum values can serve
    // directly as the virtual stick's indices below.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    // The test needs a handle of its own to set axis values. The game finds the device by itself
    // during the frames that follow.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    Frames(2);
    EXPECT_TRUE(Input::gamepadConnected());

    // About half of the 32767 full scale, hence the 0.5 expected below.
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 16384), 0);
    // SDL's sticks point down for positive Y; the game's up is positive.
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32767), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED), 0);
    bool seen = false;
    // The new values may need more than one frame to arrive, so up to ten are allowed. The 0.4
    // threshold lies between rest and the expected 0.5.
    for (int i = 0; i < 10 && !seen; ++i) {
        Frames(1);
        seen = Input::GetGamepadAxis(GamepadAxis::LeftX) > 0.4f;
    }
    EXPECT_TRUE(seen);
    EXPECT_NEAR(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.5f, 0.01f);
    EXPECT_NEAR(Input::GetGamepadAxis(GamepadAxis::LeftY), 1.0f, 0.01f);
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::A));

    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    // The game has to notice the removal in its own event handling. Axis values must then fall
    // back to 0, or a pulled controller would keep steering.
    Frames(2);
    EXPECT_FALSE(Input::gamepadConnected());
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
}

TEST_F(GameWindowTest, CapturesTheFrameItDrew) {
    auto* camObject = SceneObject::Create("Camera");
    camObject->AddComponent<Camera>();
    camObject->tag = "MainCamera";
    // A few frames first, so state left over by a frame shows in the next.
    Frames(3);
    // Only arms the capture; the pixels are there after the next frame has run.
    window.CaptureNextFrame();
    Frames(1);
    ASSERT_EQ(window.capturedWidth(), window.pixelWidth());
    ASSERT_EQ(window.capturedPixels().size(), static_cast<size_t>(window.pixelWidth() * window.pixelHeight() * 4));
    // Looking at the horizon from the origin: the sky gradient, deep blue at the top, pale at
    // the horizon (not the camera's flat background colour).
    const auto& px = window.capturedPixels();
    auto at = [&](int row) {
        // Four bytes a pixel with the top row first. Column 640 is the middle of the 1280-wide
        // window, and row 358 lies just above its middle, where the horizon is.
        return &px[(static_cast<size_t>(window.pixelWidth()) * static_cast<size_t>(row) + 640) * 4];
    };
    const EnvironmentSettings env;
    EXPECT_NEAR(at(358)[0], env.skyHorizonColor.r * 255, 12);
    EXPECT_LT(at(0)[0], at(358)[0] - 40);
    // Blue must exceed red by a clear margin, which tells the deep sky from a pale or grey one.
    EXPECT_GT(at(0)[2], at(0)[0] + 60);
    EXPECT_EQ(at(0)[3], 255);
    EXPECT_GE(window.lastDrawCalls(), 1);
}

// A picture of the window as captured: pixels by screen position (x from the left, y up).
struct Capture {
    // The picture owns its copy of the pixels, so a later capture leaves it unchanged and two of
    // them can be compared.
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const {
        // Rows are stored from the top while y counts from the bottom, so y = 0 reads the last
        // row. Coordinates are not checked: x must be below width and y below height.
        return &rgba[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
    float Luminance(int x, int y) const {
        const uint8_t* p = At(x, y);
        // The weights add up to 1, so the result keeps the 0 to 255 range of the channels.
        return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    }
};

// Adds the RenderTest scene and a handle on its tower. The tower is nudged before each measured
// frame, so shadow work can be counted and captures taken under the same conditions at every
// quality setting.
class QualityWindowTest : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the scene is loaded without a window.
        if (IsSkipped()) return;
        Content::Install();
        ASSERT_TRUE(SceneManager::LoadSceneNow("RenderTest"));
        tower = &SceneObject::Find("Tower")->transform();
    }
    void TearDown() override {
        // The current quality is shared by the whole process; left at Low or half scale it would
        // carry over into the next test.
        RenderQuality::SetCurrent(RenderQuality::ForLevel(QualityLevel::High));
        GameWindowTest::TearDown();
    }
    // One frame with the tower a little moved, so a shadow map is due where there is one.
    void MovedFrame() {
        // The shifts add up over a test, 0.01 units a call, which stays far too small to alter the
        // picture noticeably.
        tower->SetPosition(tower->position() + Vector3{0.01f, 0, 0});
        Frames(1);
    }
    Capture Shoot() {
        window.CaptureNextFrame();
        // The capture is armed first, so the very frame with the moved tower is the one recorded.
        MovedFrame();
        return {window.capturedWidth(), window.capturedHeight(), window.capturedPixels()};
    }
    Transform* tower = nullptr;
};

TEST_F(QualityWindowTest, LowDrawsNoShadowMapAndNoSkyPassYetKeepsSkyAndGround) {
    struct Case {
        QualityLevel level;
        bool shadowAndSkyPasses;
    };
    // High comes round again after Low, to show that the passes return when the quality is raised.
    for (const Case c : {Case{QualityLevel::High, true}, Case{QualityLevel::Medium, true},
                         Case{QualityLevel::Low, false}, Case{QualityLevel::High, true}}) {
        RenderQuality::SetCurrent(RenderQuality::ForLevel(c.level));
        int shadowPasses = 0, skyPasses = 0;
        for (int i = 0; i < 4; ++i) {
            MovedFrame();
            // The statistics describe the last frame only, so they are summed after each one. Four
            // frames give 4 where the passes run and 0 where they do not.
            shadowPasses += window.lastRenderStats().shadowPasses;
            skyPasses += window.lastRenderStats().skyPasses;
        }
        const std::string_view name = QualityLevelName(c.level);
        EXPECT_EQ(shadowPasses, c.shadowAndSkyPasses ? 4 : 0) << name << ": the tower moved every frame";
        EXPECT_EQ(skyPasses, c.shadowAndSkyPasses ? 4 : 0) << name;
        EXPECT_GT(window.lastRenderStats().instances, 0) << name;
    }

    // Low's picture is still a finished one: a pale sky (the horizon's colour, not black) above
    // the lit green ground.
    RenderQuality::SetCurrent(RenderQuality::ForLevel(QualityLevel::Low));
    const Capture low = Shoot();
    ASSERT_EQ(low.width, window.pixelWidth());
    const EnvironmentSettings env;
    // Just under the top edge, where the sky gradient of the higher levels would be deep blue. Low
    // must show the horizon's colour even there.
    const uint8_t* sky = low.At(640, low.height - 2);
    EXPECT_NEAR(sky[0], env.skyHorizonColor.r * 255, 12);
    EXPECT_NEAR(sky[2], env.skyHorizonColor.b * 255, 12);
    const uint8_t* ground = low.At(640, 20);
    EXPECT_GT(ground[1], ground[0]) << "grass in front of the camera";
    EXPECT_GT(ground[1], ground[2]);
}

TEST_F(QualityWindowTest, AtHalfRenderScaleTheSceneIsDrawnSmallerAndTheUIStaysCrisp) {
    const Capture full = Shoot();
    EXPECT_EQ(window.lastRenderStats().sceneWidth, window.pixelWidth());
    RenderQuality quality = RenderQuality::ForLevel(QualityLevel::High);
    // Only the scale differs from High, so any change in the picture comes from it.
    quality.renderScale = 0.5f;
    RenderQuality::SetCurrent(quality);
    const Capture half = Shoot();
    // Odd sizes round up: 1280 gives 640, while 1281 would give 641.
    EXPECT_EQ(window.lastRenderStats().sceneWidth, (window.pixelWidth() + 1) / 2);
    EXPECT_EQ(window.lastRenderStats().sceneHeight, (window.pixelHeight() + 1) / 2);
    ASSERT_EQ(half.width, full.width);
    ASSERT_EQ(half.height, full.height);

    // The smaller scene is scaled up over the whole window: the sky's far corners match.
    for (const auto& [x, y] : {std::pair{4, full.height - 4}, std::pair{full.width - 4, full.height - 4}})
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(half.At(x, y)[k], full.At(x, y)[k], 10) << x << "," << y;

    // The title's glyphs are drawn at the window's size: the same bright pixels at both scales.
    SceneObject* titleObject = SceneObject::Find("Canvas/Panel/Title");
    ASSERT_NE(titleObject, nullptr);
    const auto c = RectTransform::Of(titleObject)->GetWorldCorners();
    // Counts pixels bright in either picture and pixels bright in both. Text that moved or blurred
    // raises the first count and lowers the second, so their ratio drops.
    int brightEither = 0, brightBoth = 0;
    for (int y = static_cast<int>(c[0].y); y < static_cast<int>(c[2].y); ++y)
        for (int x = static_cast<int>(c[0].x); x < static_cast<int>(c[2].x); ++x) {
            const bool a = full.Luminance(x, y) > 200, b = half.Luminance(x, y) > 200;
            brightEither += a || b;
            brightBoth += a && b;
        }
    ASSERT_GT(brightEither, 50) << "the title shows text";
    // At least 97 % must coincide: of 200 bright pixels more than 194 have to be bright in both
    // pictures.
    EXPECT_GT(brightBoth, brightEither * 97 / 100) << "glyph pixels moved or blurred";

    // The 3D scene itself is coarser: the sharp edge of the red tower spreads over more pixels.
    auto edgePixels = [](const Capture& pic, int row) {
        int between = 0;
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t* p = pic.At(x, row);
            const bool red = p[0] > 2 * p[1] && p[0] > 120;
            const bool notRed = p[0] < p[1] + 10;
            between += !red && !notRed;
        }
        return between;
    };
    const Vector3 towerScreen = Camera::main()->WorldToScreenPoint(tower->position());
    // The row through the tower's position, so the scan crosses its sides.
    const int row = static_cast<int>(towerScreen.y);
    EXPECT_GT(edgePixels(half, row), edgePixels(full, row)) << "the scene was not drawn at half size";
}

TEST_F(GameWindowTest, F1OpensTheDeveloperOverlayOverTheFrame) {
    auto* camObject = SceneObject::Create("Camera");
    camObject->AddComponent<Camera>();
    camObject->tag = "MainCamera";
    Frames(1);
    window.CaptureNextFrame();
    Frames(1);
    // Copied, because the next capture replaces the window's pixels; the later picture can be read
    // through a reference.
    const std::vector<uint8_t> before = window.capturedPixels();
    ASSERT_FALSE(window.overlayVisible());

    // Press and release arrive within one frame, and the overlay must still toggle once.
    PushKey(SDLK_F1, true);
    PushKey(SDLK_F1, false);
    Frames(2);
    ASSERT_TRUE(window.overlayVisible());
    window.CaptureNextFrame();
    Frames(1);
    const std::vector<uint8_t>& after = window.capturedPixels();
    // The overlay's window sits at the top-left; the sky there is covered.
    const size_t at = (static_cast<size_t>(window.pixelWidth()) * 60 + 60) * 4;
    // Packs red, green and blue into one number, so a difference in any of them is enough; alpha
    // is left out.
    EXPECT_NE(before[at] + before[at + 1] * 256 + before[at + 2] * 65536,
              after[at] + after[at + 1] * 256 + after[at + 2] * 65536);
    // The press alone closes the overlay again, with no release needed.
    PushKey(SDLK_F1, true);
    Frames(1);
    EXPECT_FALSE(window.overlayVisible());
}

// RunWindowed opens a window of its own, so these cases go without the fixture's. The scenes
// hop on by themselves: Start loads Goal after three frames, Goal loads After when told to.
class SceneHop : public Component {
    // Loads the next scene on its afterFrames-th update. The count is raised before the
    // comparison, so it is 1 on the first update and an afterFrames of 0 never matches. Since it
    // only grows, the load is requested once.
    GB_COMPONENT(SceneHop, Component)
public:
    std::string next;
    int afterFrames = 0;
    void Update() override {
        if (++frames == afterFrames) SceneManager::LoadScene(next);
    }

private:
    int frames = 0;
};

TEST(RunWindowed, QuitsAfterASceneWasShownForItsDelay) {
    // Set again because this test does without the fixture.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct Case {
        // Each row is one complete run. Leaving the awaited scene early is still a success unless
        // a picture was asked for, as there is then nothing to save. A scene that is never reached
        // fails, and only the frame bound ends that run.
        const char* name;
        const char* quitAfter;
        int goalFrames;  // frames before Goal loads After; 0: never
        int frames;      // the run's bound; 0: none
        double delay;
        bool screenshot;
        int exitCode;
        const char* logged;
    };
    const Case cases[] = {
        // The fixed step makes 1/60 s of real time a frame: Goal is shown from its first frame on.
        {"shown for its delay", "Goal", 0, 0, 0.5, true, 0, "Reached Goal and showed it for "},
        {"left before its delay, no picture asked", "Goal", 5, 0, 10.0, false, 0, "Reached Goal"},
        {"left before its delay, picture asked", "Goal", 5, 0, 10.0, true, 1,
         "No screenshot written: the game left Goal"},
        {"the first scene itself", "Start", 0, 0, 0.0, true, 0, "Reached Start and showed it for 0.0"},
        {"never shown", "Nowhere", 0, 20, 0.0, false, 1, "The game ended after 20 frames without showing Nowhere"},
    };
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("gb-run-windowed-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime::Reset();
        // Start is listed first, and the run begins there because the options name no scene to
        // open.
        SceneManager::SetBuildList({"Start", "Goal", "After"});
        // Captures the case by reference, which holds because the table outlives every run that
        // calls the builder.
        SceneManager::SetSceneBuilder([&c](const std::string& name) {
            auto* hop = SceneObject::Create(name + "Hop")->AddComponent<SceneHop>();
            if (name == "Start") {
                hop->next = "Goal";
                hop->afterFrames = 3;
            } else if (name == "Goal") {
                // Goal hops on only in the cases that give it a frame count; with 0 it stays until
                // the run ends. Leaving after 5 frames, about 0.08 s, is far short of the 10 s
                // delay.
                hop->next = "After";
                hop->afterFrames = c.goalFrames;
            }
            return true;
        });
        WindowOptions options;
        options.fixedStep = true;
        options.openAudio = false;
        options.vsync = false;
        options.frames = c.frames;
        options.quitAfterScene = c.quitAfter;
        options.quitDelay = c.delay;
        const auto png = dir / "last.png";
        // Clears the picture of the previous case, so its existence afterwards speaks for this run
        // alone.
        std::filesystem::remove(png);
        if (c.screenshot) options.screenshotPath = png.string();

        LogCapture log;
        const int code = RunWindowed(options);
        // Matches only the start of a line, since some messages go on with details the table
        // leaves out, such as the time shown.
        const auto logged = [&log](std::string_view start) {
            for (const LogLine& line : log.Lines())
                if (line.text.starts_with(start)) return true;
            return false;
        };
        // RunWindowed opens its window internally, so a missing OpenGL context shows up here only
        // in the log, after the call.
        if (logged("Cannot open the window") || logged("Cannot create an OpenGL 3.3 context")) {
            GTEST_SKIP() << "no OpenGL 3.3 window (SDL offscreen driver unavailable)";
        }
        EXPECT_EQ(code, c.exitCode);
        EXPECT_TRUE(logged(c.logged)) << "no line starting " << c.logged;
        // A picture exists only when one was asked for and the run succeeded; a failed run must
        // not leave one behind.
        EXPECT_EQ(std::filesystem::exists(png), c.screenshot && c.exitCode == 0);
    }
    Runtime::Reset();
    std::filesystem::remove_all(dir);
}
