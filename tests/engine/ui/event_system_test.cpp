/*
 * Feeds made-up touches and mouse input to a UI built in code, then checks which element got the
 * events and how buttons, toggles, sliders and scroll views responded. The tests share one
 * pattern: build a canvas, place elements around its centre at (640, 360) with y pointing up, send
 * a pointer, and read back counters or recorded event names. Input given through the Input::Queue
 * calls waits for the next Frame(), while the results of TouchDown, TouchMove and TouchUp are
 * checked straight after the call. The probe components defined here stand in for game code that
 * receives events or changes the UI from a handler.
 */
#include "engine/ui/events/event_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/mask.h"
#include "engine/ui/widgets/scroll_rect.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/toggle.h"
#include "ui_test_scene.h"

namespace uitest {
namespace {

// Records every pointer event it receives, like a joystick base would.
class PointerProbe : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
    GB_COMPONENT(PointerProbe, Component)
public:
    std::vector<std::string> events;
    Vector2 lastPosition;
    void OnPointerDown(PointerEventData& e) override { Record("down", e); }
    void OnPointerUp(PointerEventData& e) override { Record("up", e); }
    void OnBeginDrag(PointerEventData& e) override { Record("begin", e); }
    void OnDrag(PointerEventData& e) override { Record("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Record("end", e); }

private:
    void Record(const char* what, PointerEventData& e) {
        events.push_back(what);
        // Overwritten by each event, so after a full gesture it holds the position of the last
        // event delivered, not of the press.
        lastPosition = e.position;
    }
};

// A receiver for click bindings from scene files.
class ClickReceiver : public Component {
    GB_COMPONENT(ClickReceiver, Component)
public:
    std::vector<int> received;
    // The method is listed here by name because a scene binding refers to it by string; the
    // binding test relies on that lookup.
    GB_METHODS(OnControlsClick)
    void OnControlsClick(int value) { received.push_back(value); }
};

class EventSystemTest : public UiTest {};

// Builds a 200 x 100 button that adds to the caller's counter. The listener holds a reference, so
// the counter must outlive any click on the button. At {0, 0} the button spans x 540..740 and y
// 310..410, which the touch points in the tests are chosen against.
Button* MakeButton(const std::string& name, Transform& parent, Vector2 pos, int& clicks) {
    auto* b = UiTest::MakeElement<Button>(name, parent, pos, {200, 100});
    b->onClick.AddListener([&clicks] { ++clicks; });
    return b;
}

TEST_F(EventSystemTest, PressAndReleaseOnAButtonClicksItOnceAndReleasingElsewhereDoesNot) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    MakeButton("Play", canvas->transform(), {0, 0}, clicks);
    const Vector2 centre{640, 360}, outside{100, 100};

    // A press always starts on the button's centre; the cases vary the device and the release
    // point. "mouse on" releases at (730, 400), just inside the corner at (740, 410), so a click
    // needs the same element, not the same point.
    struct Case {
        const char* name;
        bool mouse;
        Vector2 releaseAt;
        int clicks;
    };
    for (const Case& c : {Case{"touch on", false, centre, 1}, Case{"touch off", false, outside, 0},
                          Case{"mouse on", true, centre + Vector2{90, 40}, 1}, Case{"mouse off", true, outside, 0}}) {
        SCOPED_TRACE(c.name);
        // One button and one listener serve all the cases, so the count has to start again from
        // zero for each.
        clicks = 0;
        if (c.mouse) {
            MouseDown(centre);
            MouseUp(c.releaseAt);
        } else {
            // Finger 3 with no other finger down: a click does not depend on the finger's id being
            // 0.
            TouchDown(3, centre);
            TouchUp(3, c.releaseAt);
        }
        // One more frame after the release, so a click repeated in the following frame would show
        // up as 2.
        Frame();
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(EventSystemTest, ClickBindingCallsTheNamedMethodWithItsArgument) {
    Canvas* canvas = MakeCanvas();
    SceneObject* panel = SceneObject::Create("ControlPanel");
    auto* receiver = panel->AddComponent<ClickReceiver>();
    auto* b = MakeElement<Button>("Iso", canvas->transform(), {0, 0}, {200, 100});
    b->onClick.calls.push_back(
        {.target = panel, .method = "OnControlsClick", .mode = PersistentCallMode::Int, .intArgument = 3});
    // Bound after the good call and to a method the receiver does not list, so one click runs a
    // call that works and a call that finds nothing.
    b->onClick.calls.push_back({.target = panel, .method = "NoSuchMethod"});
    EXPECT_TRUE(b->onClick.calls[0].TargetHasMethod());
    EXPECT_FALSE(b->onClick.calls[1].TargetHasMethod());
    // Has to exist before the click, since the warning is logged while the click is being
    // delivered.
    LogCapture log;
    TouchDown(0, {640, 360});
    TouchUp(0, {640, 360});
    // The braces make a vector with one element of value 3, so this checks both the argument and
    // that the method ran just once.
    EXPECT_EQ(receiver->received, std::vector<int>{3});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "SendMessage NoSuchMethod has no receiver on ControlPanel!"));
}

TEST_F(EventSystemTest, TheTopMostElementTakesThePointer) {
    Canvas* back = MakeCanvas("Hud", 5);
    Canvas* front = MakeCanvas("Popup", 0);
    int hud = 0, popup = 0, sibling = 0;
    MakeButton("HudButton", back->transform(), {0, 0}, hud);
    // The popup canvas was made later but sorts lower, so the HUD is on top of it.
    MakeButton("PopupButton", front->transform(), {0, 0}, popup);
    // A later sibling draws over an earlier one.
    MakeButton("Later", back->transform(), {50, 0}, sibling);

    // HudButton spans x 540..740 and Later 590..790, so x 700 lies on both and the sibling order
    // decides.
    TouchDown(0, {700, 360});
    TouchUp(0, {700, 360});
    EXPECT_EQ(sibling, 1);
    EXPECT_EQ(hud, 0);
    // x 560 is left of Later's edge at 590, which leaves HudButton and PopupButton overlapping;
    // the canvas order (5 against 0) decides.
    TouchDown(0, {560, 360});
    TouchUp(0, {560, 360});
    EXPECT_EQ(hud, 1);
    EXPECT_EQ(popup, 0);

    // Raising the popup's canvas from 0 to 10 puts it above the HUD's 5. The same point is touched
    // again with no extra frame in between, so the new order must count at once.
    front->sortingOrder = 10;
    TouchDown(0, {560, 360});
    TouchUp(0, {560, 360});
    EXPECT_EQ(popup, 1);
}

TEST_F(EventSystemTest, CanvasGroupsLetPointersThroughOrMakeButtonsInert) {
    Canvas* canvas = MakeCanvas();
    int below = 0, above = 0;
    MakeButton("Below", canvas->transform(), {0, 0}, below);
    // Created after Below under the same canvas, so the overlay and its button draw on top and
    // would normally take the touch at the centre.
    SceneObject* overlay = SceneObject::Create("Overlay", &canvas->transform());
    overlay->AddComponent<RectTransform>();
    auto* group = overlay->AddComponent<CanvasGroup>();
    MakeButton("Above", overlay->transform(), {0, 0}, above);

    // The group sits on the parent, yet it is the child button that stops catching pointers: the
    // setting reaches down the hierarchy.
    group->blocksRaycasts = false;
    TouchDown(0, {640, 360});
    TouchUp(0, {640, 360});
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 0);
    EXPECT_FALSE(EventSystem::RaycastTop({640, 360}) == overlay);

    // Still catches the pointer, but the button does nothing while not interactable.
    group->blocksRaycasts = true;
    group->interactable = false;
    TouchDown(0, {640, 360});
    TouchUp(0, {640, 360});
    // Still 1 from the first touch: an inert button swallows the press and does not hand it on to
    // the button beneath.
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 0);
}

TEST_F(EventSystemTest, ADragReachesThePressedElementUntilReleaseEvenOutsideIt) {
    Canvas* canvas = MakeCanvas();
    auto* probe = MakeElement<PointerProbe>("Stick", canvas->transform(), {0, 0}, {200, 200});
    TouchDown(1, {640, 360});
    TouchMove(1, {645, 360});  // inside the drag threshold
    // 60 from the press point, which is past the threshold. This single move yields both "begin"
    // and "drag"; the 5-unit move before it yields nothing.
    TouchMove(1, {700, 360});
    TouchMove(1, {1100, 600});  // far outside the element
    TouchUp(1, {1100, 600});
    // "up" comes before "end", so a handler that clears its state on release must still cope with
    // the end of the drag that follows.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "end"}));
    EXPECT_EQ(probe->lastPosition, (Vector2{1100, 600}));
}

TEST_F(EventSystemTest, TwoFingersWorkTwoElementsAtOnce) {
    Canvas* canvas = MakeCanvas();
    auto* left = MakeElement<PointerProbe>("Left", canvas->transform(), {-400, 0}, {200, 200});
    auto* right = MakeElement<PointerProbe>("Right", canvas->transform(), {400, 0}, {200, 200});
    // Both touches are queued before one Frame(), so the two presses are handled in the same
    // frame. The elements are centred at x 240 and x 1040.
    Input::QueueTouch(0, TouchPhase::Began, {240, 360});
    Input::QueueTouch(1, TouchPhase::Began, {1040, 360});
    Frame();
    TouchUp(0, {240, 360});
    EXPECT_EQ(left->events, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(right->events, (std::vector<std::string>{"down"}));
    // A finger lifted this frame still answers for this frame.
    EXPECT_TRUE(EventSystem::IsPointerOverUI(0));
    // A lifted finger is forgotten one frame after its release, while finger 1, still held, goes
    // on answering.
    Frame();
    EXPECT_FALSE(EventSystem::IsPointerOverUI(0));
    EXPECT_TRUE(EventSystem::IsPointerOverUI(1));
}

TEST_F(EventSystemTest, IsPointerOverUiAnswersForTheMouseAndFingers) {
    Canvas* canvas = MakeCanvas();
    MakeElement<PointerProbe>("Panel", canvas->transform(), {0, 0}, {200, 200});
    // No mouse button is pressed: hovering over the panel is enough to count as over the UI.
    Input::QueueMousePosition({640, 360});
    Frame();
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    // Has no Frame() of its own; the mouse move is taken in along with the touch that follows.
    Input::QueueMousePosition({20, 20});
    TouchDown(2, {20, 20});
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
    EXPECT_FALSE(EventSystem::IsPointerOverUI(2));
    // Asks about a bare point inside the panel (x 540..740, y 260..460), although neither the
    // mouse nor the finger is there.
    EXPECT_TRUE(EventSystem::IsScreenPointOverUI({700, 400}));
}

TEST_F(EventSystemTest, ASliderFollowsADrag) {
    Canvas* canvas = MakeCanvas();
    RectTransform* root = MakeRect("Volume", canvas->transform(), {0, 0}, {400, 40});
    auto* slider = root->sceneObject().AddComponent<Slider>();
    root->sceneObject().AddComponent<Image>();
    RectTransform* area = MakeRect("HandleArea", root->transform(), {0, 0}, {0, 0});
    area->SetAnchors({0, 0}, {1, 1});
    RectTransform* handle = MakeRect("Handle", area->transform(), {0, 0}, {20, 0});
    // Anchored to the left edge over the full height of the area. The slider places the handle by
    // moving these anchors, so a value at the maximum shows as an anchor x of 1.
    handle->SetAnchors({0, 0}, {0, 1});
    handle->sceneObject().AddComponent<Image>();
    slider->handleRect = handle;
    slider->minValue = 0;
    slider->maxValue = 10;
    std::vector<float> changes;
    slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

    // The slider spans x 440..840 on screen.
    TouchDown(0, {540, 360});
    EXPECT_NEAR(slider->value(), 2.5f, 1e-4f);
    TouchMove(0, {740, 380});
    EXPECT_NEAR(slider->value(), 7.5f, 1e-4f);
    // Far beyond the right end at x 840, so the value is held at maxValue. The drag goes on even
    // though the finger has left the slider.
    TouchMove(0, {2000, 380});
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    TouchUp(0, {2000, 380});
    // One change for the press and one for each of the two moves; the release at an unchanged
    // position adds none.
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_NEAR(handle->anchorMin().x, 1.0f, 1e-6f);

    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
}

TEST_F(EventSystemTest, DraggingAScrollViewMovesItsContentAndCancelsTheButtonUnderTheFinger) {
    Canvas* canvas = MakeCanvas();
    RectTransform* view = MakeRect("Credits", canvas->transform(), {0, 0}, {400, 300});
    view->sceneObject().AddComponent<Image>();
    view->sceneObject().AddComponent<Mask>();
    auto* scroll = view->sceneObject().AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // Without inertia the content stops where the finger leaves it, which makes the exact position
    // checked below possible.
    scroll->inertia = false;
    RectTransform* content = MakeRect("Content", view->transform(), {0, 0}, {400, 900});
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    // The anchors now stretch across the view's width, so the width here is an addition to it: 0
    // gives 400, while keeping 400 would give 800. The height is 900 because both anchors share
    // the top edge.
    content->SetSizeDelta({0, 900});
    content->SetAnchoredPosition({0, 0});
    scroll->content = content;
    int clicks = 0;
    // 100 below the content's top edge, which starts at the view's top (y 510 on screen).
    MakeButton("Entry", content->transform(), {0, 350}, clicks);
    // An entry further down lies below the view, outside its mask, and cannot be hit.
    int hidden = 0;
    // Centred at y 100 on screen (content centre 60, plus 40), while the view ends at y 210.
    MakeButton("Hidden", content->transform(), {0, 40}, hidden);

    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
    const Vector2 entry{640, 410};
    TouchDown(0, entry);
    // Passes the threshold, so the drag begins here at y 450 with the content still in place. The
    // next move, to y 610, shifts it by 610 - 450 = 160 rather than by the full 200.
    TouchMove(0, entry + Vector2{0, 40});
    TouchMove(0, entry + Vector2{0, 200});
    TouchUp(0, entry + Vector2{0, 200});
    EXPECT_EQ(clicks, 0);
    // The content follows the finger from where the drag began (past the threshold).
    EXPECT_NEAR(content->anchoredPosition().y, 160.0f, 1e-3f);
    // The scrollable range is 900 - 300 = 600 and 1 means the top, so moving 160 up leaves 1 -
    // 160/600, about 0.733.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 160.0f / 600.0f, 1e-4f);

    // Scrolling back to the top returns Hidden to y 100, exactly the point touched next, so the
    // mask alone keeps the press from it.
    scroll->SetVerticalNormalizedPosition(1.0f);
    TouchDown(0, {640, 100});
    TouchUp(0, {640, 100});
    EXPECT_EQ(hidden, 0);
}

TEST_F(EventSystemTest, AToggleFlipsOnClickAndShowsItsCheckMark) {
    Canvas* canvas = MakeCanvas();
    auto* toggle = MakeElement<Toggle>("Mute", canvas->transform(), {0, 0}, {100, 100});
    RectTransform* check = MakeRect("Check", toggle->transform(), {0, 0}, {50, 50});
    toggle->graphic = check->sceneObject().AddComponent<Image>();
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    // The check mark covers the centre as well, so the click lands on a child image and has to
    // reach the toggle above it in the hierarchy.
    TouchDown(0, {640, 360});
    TouchUp(0, {640, 360});
    // One click leads to off, so a new toggle starts on.
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(*toggle->graphic->fadeAlpha, 0.0f);
    EXPECT_EQ(changes, std::vector<bool>{false});
}

TEST_F(EventSystemTest, AButtonTintsWhilePressedAndWhenDisabled) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* b = MakeButton("Start", canvas->transform(), {0, 0}, clicks);
    // With no fade the tint is reached at once; otherwise the checks right after a touch could
    // read a colour halfway through the change.
    b->colors.fadeDuration = 0;
    auto* image = b->sceneObject().GetComponent<Image>();
    TouchDown(0, {640, 360});
    EXPECT_EQ(*image->tintColor, b->colors.pressedColor);
    TouchUp(0, {640, 360});
    EXPECT_EQ(*image->tintColor, b->colors.normalColor);
    b->interactable = false;
    // The flag is a plain assignment, so the disabled tint is applied by the next frame and not by
    // the line above.
    Frame();
    EXPECT_EQ(*image->tintColor, b->colors.disabledColor);
    TouchDown(0, {640, 360});
    TouchUp(0, {640, 360});
    // The 1 comes from the first press, made while the button was still enabled; the press on the
    // disabled button adds nothing.
    EXPECT_EQ(clicks, 1);
}

// Runs a change to the UI when pressed, as a button that closes its panel does.
class PressChanger : public Component, public IPointerDownHandler {
    GB_COMPONENT(PressChanger, Component)
public:
    // Left empty when the game makes the change between frames, hence the check before the call.
    std::function<void()> change;
    int presses = 0;
    void OnPointerDown(PointerEventData&) override {
        // Counted before the change runs, because the change may hide or move this very element.
        ++presses;
        if (change) change();
    }
};

TEST_F(EventSystemTest, ASecondFingerSeesWhatTheFirstFingersHandlerOrTheGameChanged) {
    // Behind: a probe over the whole screen. In front, on a canvas of its own drawn above, a
    // cover and, drawn over it, a panel inside a masked frame; the first finger presses the
    // panel, whose handler changes the UI; the second finger, in the same frame, must find what
    // the change left on top; so must a finger pressed a frame after the game made the change.
    struct Scene {
        PointerProbe* behind;
        Canvas* frontCanvas;
        RectTransform* frame;
        PressChanger* front;
        CanvasGroup* group;
    };
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        // The name of the object finger 1 should land on. The expected press count and the events
        // of the probe behind are worked out from it too.
        const char* secondHits;
    };
    // Both points lie inside the panel (x 490..790, y 260..460) to begin with. The shrinking cases
    // are sized to keep the first and lose the second: a 40-wide panel ends at x 660 and a 60-wide
    // mask at x 670, both short of x 700.
    const Vector2 first{640, 360}, second{700, 380};
    const std::vector<Case> cases = {
        {"nothing changes", [](Scene&) {}, "Panel"},
        {"panel hidden", [](Scene& s) { s.front->sceneObject().SetActive(false); }, "Cover"},
        {"image disabled", [](Scene& s) { s.front->sceneObject().GetComponent<Image>()->SetEnabled(false); }, "Cover"},
        {"group stops blocking", [](Scene& s) { s.group->blocksRaycasts = false; }, "Cover"},
        {"panel moved away",
         [](Scene& s) {
             RectTransform::Of(*s.front)->SetAnchoredPosition({-500, 0});
         },
         "Cover"},
        {"panel shrunk",
         [](Scene& s) {
             RectTransform::Of(*s.front)->SetSizeDelta({40, 40});
         },
         "Cover"},
        {"mask shrunk",
         [](Scene& s) {
             s.frame->SetSizeDelta({60, 60});
         },
         "Cover"},
        {"frame sent under the cover", [](Scene& s) { s.frame->transform().SetAsFirstSibling(); }, "Cover"},
        {"canvas sent back", [](Scene& s) { s.frontCanvas->sortingOrder = -1; }, "Behind"},
        {"frame taken out of the canvas", [](Scene& s) { s.frame->transform().SetParent(nullptr); }, "Cover"},
    };
    for (const Case& c : cases)
        for (const bool byHandler : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (byHandler ? " by the handler" : " between frames"));
            // The changes hide, move or detach parts of the UI, so each run starts from a clean
            // runtime and builds its scene afresh.
            testing_support::ResetHeadlessRuntime();
            Scene scene{};
            Canvas* back = MakeCanvas("Back", 0);
            scene.behind = MakeElement<PointerProbe>("Behind", back->transform(), {0, 0}, {1280, 720});
            scene.frontCanvas = MakeCanvas("Front", 1);
            MakeRect("Cover", scene.frontCanvas->transform(), {0, 0}, {500, 400})->sceneObject().AddComponent<Image>();
            scene.frame = MakeRect("Frame", scene.frontCanvas->transform(), {0, 0}, {400, 300});
            // The frame's image serves the mask but must not catch pointers; otherwise a touch
            // that misses the panel could stop at the frame instead of reaching the cover.
            scene.frame->sceneObject().AddComponent<Image>()->raycastTarget = false;
            scene.frame->sceneObject().AddComponent<Mask>()->showMaskGraphic = false;
            scene.front = MakeElement<PressChanger>("Panel", scene.frame->transform(), {0, 0}, {300, 200});
            scene.group = scene.front->sceneObject().AddComponent<CanvasGroup>();
            Scene* live = &scene;
            const auto change = c.change;
            // The handler keeps a pointer to the local scene and its own copy of the change, so it
            // may run only while this pass of the loop lasts.
            if (byHandler) scene.front->change = [live, change] { change(*live); };
            // Runs a frame on the unchanged UI first, so that anything worked out from the old
            // layout is already in place when the change comes.
            Frame();

            if (byHandler) {
                // Finger 0 is queued first and its handler has to run before finger 1 is resolved,
                // although both arrive in one frame.
                Input::QueueTouch(0, TouchPhase::Began, first);
                Input::QueueTouch(1, TouchPhase::Began, second);
                Frame();
            } else {
                TouchDown(0, first);
                change(scene);
                TouchDown(1, second);
            }
            // The first finger always presses the panel once; a second press is counted just when
            // nothing changed and finger 1 lands there as well.
            EXPECT_EQ(scene.front->presses, std::string(c.secondHits) == "Panel" ? 2 : 1);
            EXPECT_EQ(scene.behind->events, std::string(c.secondHits) == "Behind" ? std::vector<std::string>{"down"}
                                                                                  : std::vector<std::string>{});
            // Finger 1 has not been lifted, so its pointer data is still there to look at.
            const PointerEventData* pointer = EventSystem::GetPointer(1);
            ASSERT_NE(pointer, nullptr);
            // The hit object is reached through Get(), which is checked before its name is read. A
            // failed ASSERT leaves the whole test, so the remaining cases are skipped.
            ASSERT_NE(pointer->pointerCurrentRaycast.Get(), nullptr);
            EXPECT_EQ(pointer->pointerCurrentRaycast.Get()->name, c.secondHits);
        }
}

}  // namespace
}  // namespace uitest
