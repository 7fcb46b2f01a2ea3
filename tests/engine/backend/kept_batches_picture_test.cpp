// The renderer keeps its batches from frame to frame. The real Dirt1 site, played through its
// joysticks under a camera that circles it while dirt cubes are added, dug and carried, must
// look exactly the same, pixel for pixel, as when every frame is gathered from scratch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backend/game_window.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/reflect/prefab_library.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "tests/support/data_folder.h"

using namespace engine;

namespace {

constexpr int kFrames = 120;
constexpr int kShots[] = {20, 70, 120};

// The centre of a UI object on the screen, plus an offset in halves of its size.
Vector2 ScreenPoint(const char* name, Vector2 offset) {
    SceneObject* o = SceneObject::Find(name);
    if (!o) return {};
    Canvas::ForceUpdateCanvases();
    const auto c = RectTransform::Of(o)->GetWorldCorners();
    const Vector2 min{c[0].x, c[0].y}, max{c[2].x, c[2].y};
    const Vector2 centre = (min + max) * 0.5f;
    return {centre.x + offset.x * (max.x - min.x) * 0.5f, centre.y + offset.y * (max.y - min.y) * 0.5f};
}

// A run of the site: the pictures at kShots, empty when no window opens.
std::vector<std::vector<uint8_t>> Play(bool keepBatches) {
    std::vector<std::vector<uint8_t>> shots;
    Runtime::Reset();
    testing_support::FreshDataFolder data;
    GameWindow window;
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.fixedStep = true;
    options.openAudio = false;
    options.vsync = false;
    options.keepRenderBatches = keepBatches;
    if (!window.Open(options)) return shots;
    Random::Seed(1);
    Content::Install();
    if (!SceneManager::LoadSceneNow("Dirt1")) {
        ADD_FAILURE() << "Dirt1 does not load";
        return shots;
    }
    // A heap of loose cubes beside the trench, on the grid the merger uses.
    const float cell = 0.3048f;
    std::vector<SceneObject*> heap;
    auto* carrier = SceneObject::Create("Carrier");
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 8; ++z) {
                auto* o = SceneObject::Create("HeapCell", y == 2 && x < 4 ? &carrier->transform() : nullptr);
                o->transform().SetPosition({2.0f + x * cell, y * cell + cell * 0.5f, 3.0f + z * cell});
                o->transform().SetLocalScale({cell, cell, cell});
                o->AddComponent<MeshFilter>()->meshName = "cube";
                o->AddComponent<MeshRenderer>()->materialName = (x + z) % 3 == 0 ? "DirtDark" : "Dirt";
                heap.push_back(o);
            }
    // The camera is the script's alone: whatever else steers it is stopped.
    Transform* cam = Camera::main() ? &Camera::main()->transform() : nullptr;
    if (cam)
        for (const auto& c : cam->sceneObject().Components())
            if (c.get() != cam && c.get() != Camera::main()) c->SetEnabled(false);
    const Vector3 start = cam ? cam->position() : Vector3{};
    const Vector3 target{3.5f, 0.0f, 4.0f};
    const char* left = "LeftJoyStickParent";
    const char* right = "RightJoyStickParent";
    Input::QueueTouch(0, TouchPhase::Began, ScreenPoint(left, {0, 0.8f}));
    Input::QueueTouch(1, TouchPhase::Began, ScreenPoint(right, {0.6f, -0.5f}));
    size_t next = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
        if (cam) {
            cam->SetPosition(target + Quaternion::Euler(0, frame * 1.5f, 0) * (start - target));
            cam->LookAt(target);
        }
        if (frame == 40) Input::QueueTouch(0, TouchPhase::Ended, ScreenPoint(left, {0, 0.8f}));
        if (frame == 60) Input::QueueTouch(1, TouchPhase::Ended, ScreenPoint(right, {0.6f, -0.5f}));
        // Digging into the heap, dropping cubes back, carrying the top row away.
        if (frame % 10 == 5) heap[static_cast<size_t>(frame * 7) % heap.size()]->SetActive(false);
        if (frame % 20 == 15) heap[static_cast<size_t>(frame * 3) % heap.size()]->SetActive(true);
        if (frame > 50 && frame < 90) carrier->transform().Translate({0, 0, 0.02f});
        if (frame == 80) {
            auto* stray = SceneObject::Create("Stray");
            stray->transform().SetPosition({1.0f, 0.5f, 2.0f});
            stray->transform().SetLocalScale({cell, cell, cell});
            stray->AddComponent<MeshFilter>()->meshName = "cube";
            stray->AddComponent<MeshRenderer>()->materialName = "Dirt";
        }
        if (frame == 100) Destroy(*heap[5]);
        const bool shot = next < std::size(kShots) && kShots[next] == frame;
        if (shot) window.CaptureNextFrame();
        if (!window.RunFrame()) break;
        if (shot) {
            shots.push_back(window.capturedPixels());
            // KEPT_BATCHES_PICTURES=DIR keeps the pictures to look at.
            if (const char* dir = std::getenv("KEPT_BATCHES_PICTURES")) {
                EXPECT_TRUE(window.SaveCapture(std::string(dir) + (keepBatches ? "/kept-" : "/fresh-") +
                                               std::to_string(frame) + ".png"));
            }
            ++next;
        }
    }
    window.Close();
    Runtime::Reset();
    PrefabLibrary::Clear();
    return shots;
}

}  // namespace

TEST(KeptBatchesPictureTest, Dirt1LooksTheSameAsWhenEveryFrameIsGatheredFromScratch) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    Log::SetEchoToStderr(false);
    const auto kept = Play(true);
    if (kept.empty()) GTEST_SKIP() << "no OpenGL 3.3 window (SDL offscreen driver unavailable)";
    const auto fresh = Play(false);
    ASSERT_EQ(kept.size(), std::size(kShots));
    ASSERT_EQ(fresh.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(kept[i].size(), 1280u * 720u * 4u);
        ASSERT_EQ(fresh[i].size(), kept[i].size());
        size_t differing = 0;
        for (size_t p = 0; p < kept[i].size(); p += 4)
            differing +=
                kept[i][p] != fresh[i][p] || kept[i][p + 1] != fresh[i][p + 1] || kept[i][p + 2] != fresh[i][p + 2];
        EXPECT_EQ(differing, 0u) << "pixels differ in the picture of frame " << kShots[i];
    }
    // The pictures show a scene that changes, or the comparison proves little.
    EXPECT_NE(kept.front(), kept.back());
}
