// The game itself, run as a player would under a virtual display (xvfb-run) and on SDL's
// offscreen driver, writes a screenshot of the render test scene; the picture must show what
// the scene holds. Where to look is worked out from the same scene file loaded here: the
// camera projects the 3D places, the canvas lays out the UI.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/render/camera.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "tests/support/child_guard.h"
#include "tests/support/headless_test.h"
#include "tests/support/temp_folder.h"

using namespace engine;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // A pixel by screen position: x from the left, y up from the bottom.
    std::array<int, 3> At(Vector2 screen) const {
        const int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
        const int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }
};

float Luminance(std::array<int, 3> c) { return 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2]; }

// Screen rectangle of a UI object.
Rect ScreenRect(const char* path) {
    SceneObject* o = SceneObject::Find(path);
    if (!o) return {};
    const auto c = RectTransform::Of(o)->GetWorldCorners();
    return Rect::MinMax({c[0].x, c[0].y}, {c[2].x, c[2].y});
}

class ScreenshotTest : public testing_support::HeadlessTestWithParam<const char*> {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Content::Install();
        ASSERT_TRUE(SceneManager::LoadSceneNow("RenderTest"));
        Canvas::ForceUpdateCanvases();
    }

    // Runs the game for 60 frames and reads the screenshot; empty when the run was skipped.
    Picture Shoot(const std::string& prefix) {
        const testing_support::TempFolder dir;
        if (dir.path.empty()) {
            ADD_FAILURE() << "no temporary folder for the run";
            return {};
        }
        const auto png = dir / (std::string(GetParam()) + ".png");
        const std::string command = prefix + " '" GB_GAME_EXECUTABLE "' --scene RenderTest --frames 60 --screenshot '" +
                                    png.string() + "' --data-dir '" + (dir / "data").string() + "' --seed 1";
        // Under the guard: the virtual display and the game end with the test, however it ends.
        const testing_support::ChildRun run =
            testing_support::RunGuarded("/bin/sh", {"-c", command}, dir / "log.txt", 240);
        EXPECT_EQ(run.exitCode, std::optional<int>(0)) << command << "\n" << run.output;
        Picture pic;
        int channels = 0;
        stbi_uc* data = stbi_load(png.c_str(), &pic.width, &pic.height, &channels, 4);
        EXPECT_NE(data, nullptr) << "no screenshot at " << png;
        if (data) {
            pic.rgba.assign(data, data + static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 4);
            stbi_image_free(data);
        }
        return pic;
    }
};

}  // namespace

TEST_P(ScreenshotTest, TheRenderTestSceneShowsALitShadowedSceneAndItsUI) {
    std::string prefix;
    if (std::string(GetParam()) == "xvfb") {
        if (testing_support::FindProgram("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
        prefix = "LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24'";
    } else {
        prefix = "LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen";
    }
    const Picture pic = Shoot(prefix);
    ASSERT_EQ(pic.width, 1280);
    ASSERT_EQ(pic.height, 720);

    // The sky above the horizon is blue.
    const auto sky = pic.At({640, 700});
    EXPECT_GT(sky[2], sky[0] + 20);

    // The tower is red; the ground beside its shadow is lit green, its shadow clearly darker.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vector3 towerCentre = SceneObject::Find("Tower")->transform().position();
    const auto tower = pic.At(Vector2(cam->WorldToScreenPoint(towerCentre)));
    EXPECT_GT(tower[0], 2 * tower[1]);
    const Vector3 sunDir = SceneObject::Find("Sun")->transform().forward();
    const Vector3 shadowPoint = towerCentre + sunDir * (towerCentre.y / -sunDir.y);
    Vector3 litPoint = shadowPoint;
    litPoint.z -= 2.0f;  // in front of the tower, on the sun's side
    const auto shadow = pic.At(Vector2(cam->WorldToScreenPoint(shadowPoint)));
    const auto lit = pic.At(Vector2(cam->WorldToScreenPoint(litPoint)));
    EXPECT_GT(lit[1], lit[0]);
    EXPECT_GT(lit[1], lit[2]);
    EXPECT_GT(shadow[1], shadow[2]);  // still grass
    EXPECT_GT(Luminance(lit), Luminance(shadow) * 1.3f) << "no shadow behind the tower";

    // The panel is dark and translucent over the scene, with light text inside its title.
    const Rect panel = ScreenRect("Canvas/Panel");
    const auto panelColour = pic.At({panel.xMax() - 20, panel.center().y});
    EXPECT_LT(Luminance(panelColour), 60.0f);
    const Rect title = ScreenRect("Canvas/Panel/Title");
    int bright = 0, total = 0;
    for (int y = static_cast<int>(title.yMin()); y < static_cast<int>(title.yMax()); ++y)
        for (int x = static_cast<int>(title.xMin()); x < static_cast<int>(title.xMax()); ++x, ++total)
            if (Luminance(pic.At({static_cast<float>(x), static_cast<float>(y)})) > 200) ++bright;
    // Glyphs cover part of the title's box, not none and not all of it.
    EXPECT_GT(bright, total / 40);
    EXPECT_LT(bright, total / 2);

    // The star image is yellow at its centre.
    const auto star = pic.At(ScreenRect("Canvas/Panel/Star").center());
    EXPECT_GT(star[0], 200);
    EXPECT_GT(star[1], 160);
    EXPECT_LT(star[2], 120);

    // The dial is filled three quarters clockwise from the top: green in the right half and
    // the lower left, the dark dial in the upper-left quarter.
    const Rect dial = ScreenRect("Canvas/Dial/Fill");
    const Vector2 c = dial.center();
    const float r = dial.width * 0.3f;
    const auto upperRight = pic.At({c.x + r, c.y + r});
    const auto lowerLeft = pic.At({c.x - r, c.y - r});
    const auto upperLeft = pic.At({c.x - r, c.y + r});
    EXPECT_GT(upperRight[1], 150);
    EXPECT_GT(lowerLeft[1], 150);
    EXPECT_LT(upperLeft[1], 80);
}

INSTANTIATE_TEST_SUITE_P(Display, ScreenshotTest, ::testing::Values("xvfb", "offscreen"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });
