// Frame cost of the UI while the player holds the joysticks: a level's HUD (two joysticks
// with knobs, a camera button, a timer and a pause panel with buttons), a popup canvas of its
// own sort order and a nested canvas, on a 1280x720 screen laid out for 1920x1080.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/core/canvas_scaler.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/core/ui_draw_list.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/mask.h"
#include "engine/ui/widgets/text.h"

using namespace engine;

namespace {

// Moves its knob after the finger, as the game's joysticks do.
class BenchStick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
    GB_COMPONENT(BenchStick, Component)
public:
    Handle<RectTransform> knob;
    Vector2 value;
    void OnPointerDown(PointerEventData& d) override { Follow(d); }
    void OnDrag(PointerEventData& d) override { Follow(d); }
    void OnPointerUp(PointerEventData&) override {
        value = {};
        if (RectTransform* k = knob.Get()) k->SetAnchoredPosition({});
    }

private:
    void Follow(PointerEventData& d) {
        RectTransform* k = knob.Get();
        if (!k) return;
        const auto corners = RectTransform::Of(*this)->GetWorldCorners();
        const Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        value = (d.position - centre) * 0.01f;
        k->SetAnchoredPosition(value * 60.0f);
    }
};

RectTransform* Element(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    SceneObject* o = SceneObject::Create(name, &parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

Image* Picture(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    return Element(name, parent, anchor, position, size)->sceneObject().AddComponent<Image>();
}

void Label(const std::string& name, Transform& parent, Vector2 size, const std::string& text) {
    RectTransform* rt = Element(name, parent, {0.5f, 0.5f}, {}, size);
    rt->sceneObject().AddComponent<Text>()->text = text;
}

void MakeButton(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position) {
    Image* face = Picture(name, parent, anchor, position, {240, 90});
    face->sceneObject().AddComponent<Button>();
    Picture("Shade", face->transform(), {0.5f, 0}, {0, 6}, {230, 12})->raycastTarget = false;
    Label("Label", face->transform(), {220, 70}, name);
}

void MakeStick(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position) {
    Image* base = Picture(name, parent, anchor, position, {300, 300});
    Image* knob = Picture("Knob", base->transform(), {0.5f, 0.5f}, {}, {120, 120});
    knob->raycastTarget = false;
    base->sceneObject().AddComponent<BenchStick>()->knob = RectTransform::Of(*knob);
}

Canvas* MakeCanvas(const std::string& name, int order, Transform* parent = nullptr) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->AddComponent<RectTransform>();
    auto* canvas = o->AddComponent<Canvas>();
    canvas->sortingOrder = order;
    if (!parent) o->AddComponent<CanvasScaler>()->referenceResolution = {1920, 1080};
    return canvas;
}

// The HUD of a level, about fifty rect transforms deep up to six levels.
void BuildHud() {
    Canvas* hud = MakeCanvas("LevelHud", 0);
    Transform& root = hud->transform();
    Picture("DragDetector", root, {0.5f, 0.5f}, {}, {1920, 1080})->color = Color{0, 0, 0, 0};
    RectTransform* controls = Element("Controls", root, {0.5f, 0}, {0, 200}, {1920, 400});
    MakeStick("LeftStick", controls->transform(), {0, 0.5f}, {260, 0});
    MakeStick("RightStick", controls->transform(), {1, 0.5f}, {-260, 0});
    RectTransform* capsule = Element("RightCapsule", controls->transform(), {1, 0.5f}, {-520, 0}, {80, 260});
    Picture("ArrowUp", capsule->transform(), {0.5f, 1}, {0, -40}, {60, 60});
    Picture("ArrowDown", capsule->transform(), {0.5f, 0}, {0, 40}, {60, 60});

    Image* pill = Picture("TimerPill", root, {0.5f, 1}, {0, -60}, {320, 90});
    Image* clock = Picture("ClockFace", pill->transform(), {0, 0.5f}, {50, 0}, {70, 70});
    Picture("HandUp", clock->transform(), {0.5f, 0.5f}, {0, 12}, {6, 28});
    Picture("HandSide", clock->transform(), {0.5f, 0.5f}, {10, 0}, {22, 6});
    Label("TimeLabel", pill->transform(), {200, 70}, "01:30");
    MakeButton("CameraButton", root, {1, 1}, {-160, -80});
    MakeButton("PauseButton", root, {0, 1}, {160, -80});

    // The pause panel, shown but faded out, with a scrolling list behind a mask.
    RectTransform* panel = Element("PausePanel", root, {0.5f, 0.5f}, {}, {0, 0});
    panel->SetAnchors({0, 0}, {1, 1});
    auto* group = panel->sceneObject().AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    Picture("Dim", panel->transform(), {0.5f, 0.5f}, {}, {1920, 1080});
    Image* card = Picture("Card", panel->transform(), {0.5f, 0.5f}, {}, {800, 700});
    Image* ribbon = Picture("Ribbon", card->transform(), {0.5f, 1}, {0, -40}, {700, 100});
    Label("Title", ribbon->transform(), {600, 80}, "Paused");
    Image* viewport = Picture("Viewport", card->transform(), {0.5f, 0.5f}, {0, -40}, {700, 520});
    viewport->sceneObject().AddComponent<Mask>();
    RectTransform* list = Element("Content", viewport->transform(), {0.5f, 1}, {0, -300}, {700, 600});
    float y = -80.0f;
    for (const char* name : {"Continue", "Retry", "Levels", "Sound"}) {
        MakeButton(name, list->transform(), {0.5f, 1}, {0, y});
        y -= 130.0f;
    }

    // A nested canvas (drawn with the HUD) holding the score, and a popup canvas on top.
    Canvas* scoreCanvas = MakeCanvas("ScoreCanvas", 0, &root);
    Label("Score", scoreCanvas->transform(), {300, 80}, "Score 0");
    Canvas* popup = MakeCanvas("Toast", 5, &root);
    popup->overrideSorting = true;
    Image* toast = Picture("ToastCard", popup->transform(), {0.5f, 1}, {0, -220}, {600, 90});
    Label("ToastText", toast->transform(), {560, 70}, "Keep the bucket level");
}

// Screen points of the two sticks on a 1280x720 screen, where the layout is scaled by 2/3.
const Vector2 kLeftStick{173.3f, 133.3f};
const Vector2 kRightStick{1106.7f, 133.3f};

void SetUpHud() {
    Log::SetEchoToStderr(false);
    Screen::width = 1280;
    Screen::height = 720;
    Runtime::Reset();
    BuildHud();
    Runtime::Step(1.0f / 60);
}

// Both fingers down on the sticks, then held and moving a little every frame: the input step
// raycasts each finger and drags each stick; nothing else runs in the frame.
void BM_FrameWithTwoHeldFingers(benchmark::State& state) {
    SetUpHud();
    Input::QueueTouch(0, TouchPhase::Began, kLeftStick);
    Input::QueueTouch(1, TouchPhase::Began, kRightStick);
    Runtime::Step(1.0f / 60);
    const SceneObject* left = EventSystem::RaycastTop(kLeftStick);
    const SceneObject* right = EventSystem::RaycastTop(kRightStick);
    if (!left || left->name != "LeftStick" || !right || right->name != "RightStick")
        state.SkipWithError("the fingers miss the sticks");
    int frame = 0;
    for (auto _ : state) {
        const Vector2 wobble{static_cast<float>(frame % 20) - 10.0f, static_cast<float>(frame % 14) - 7.0f};
        Input::QueueTouch(0, TouchPhase::Moved, kLeftStick + wobble);
        Input::QueueTouch(1, TouchPhase::Moved, kRightStick - wobble);
        Runtime::Step(1.0f / 60);
        ++frame;
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Runtime::Reset();
}
BENCHMARK(BM_FrameWithTwoHeldFingers)->Unit(benchmark::kMicrosecond);

// One pointer test against the whole HUD (layout included), as each held finger costs.
void BM_RaycastTop(benchmark::State& state) {
    SetUpHud();
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::RaycastTop(kRightStick));
    Runtime::Reset();
}
BENCHMARK(BM_RaycastTop)->Unit(benchmark::kMicrosecond);

// The layout pass the input and render steps run, with one knob moved each time.
void BM_ForceUpdateCanvases(benchmark::State& state) {
    SetUpHud();
    RectTransform* knob = RectTransform::Of(SceneObject::Find("LevelHud/Controls/LeftStick/Knob"));
    int frame = 0;
    for (auto _ : state) {
        knob->transform().SetLocalPosition({static_cast<float>(frame++ % 30), 0, 0});
        Canvas::ForceUpdateCanvases();
    }
    Runtime::Reset();
}
BENCHMARK(BM_ForceUpdateCanvases)->Unit(benchmark::kMicrosecond);

// The list the renderer draws from, corners and all.
void BM_BuildUIDrawList(benchmark::State& state) {
    SetUpHud();
    for (auto _ : state) benchmark::DoNotOptimize(BuildUIDrawList().size());
    Runtime::Reset();
}
BENCHMARK(BM_BuildUIDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
