/*
 * Shared fixture for the toolkit tests: static helpers create canvases and elements, and input
 * helpers queue an event and then step one frame so that it is handled before they return. A press
 * and its release therefore fall in different frames.
 */
#pragma once
// Builds small UI hierarchies and feeds pointers for the toolkit tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/canvas_scaler.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/image.h"
#include "tests/support/headless_test.h"

namespace uitest {

using namespace engine;

class UiTest : public testing_support::HeadlessTest {
public:
    // A screen-covering canvas; with a reference resolution it scales to the screen.
    static Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0, Vector2 reference = {}) {
        SceneObject* o = SceneObject::Create(name);
        o->AddComponent<RectTransform>();
        auto* canvas = o->AddComponent<Canvas>();
        canvas->sortingOrder = sortingOrder;
        // Without a reference resolution no scaler is added, and one canvas unit stays one pixel.
        if (reference.x > 0) {
            auto* scaler = o->AddComponent<CanvasScaler>();
            scaler->referenceResolution = reference;
        }
        return canvas;
    }

    // An element centred at anchoredPosition (pivot in the middle) of the given size.
    static RectTransform* MakeRect(const std::string& name, Transform& parent, Vector2 position, Vector2 size) {
        SceneObject* o = SceneObject::Create(name, &parent);
        auto* rt = o->AddComponent<RectTransform>();
        // The size delta equals the size while the two anchors coincide. A test that spreads them
        // afterwards turns the same numbers into a difference from the anchored area, so {-20,
        // -40} then means 20 narrower and 40 lower.
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }

    // The Image goes on before T, so the widget is added to an object that already has a graphic.
    template <class T>
    static T* MakeElement(const std::string& name, Transform& parent, Vector2 position, Vector2 size) {
        RectTransform* rt = MakeRect(name, parent, position, size);
        rt->sceneObject().AddComponent<Image>();
        return rt->sceneObject().AddComponent<T>();
    }

    static void Frame() { Step(); }
    static void TouchDown(int finger, Vector2 p) {
        Input::QueueTouch(finger, TouchPhase::Began, p);
        Frame();
    }
    // Meant to follow a TouchDown with the same finger index, which ties the events into one
    // gesture.
    static void TouchMove(int finger, Vector2 p) {
        Input::QueueTouch(finger, TouchPhase::Moved, p);
        Frame();
    }
    static void TouchUp(int finger, Vector2 p) {
        Input::QueueTouch(finger, TouchPhase::Ended, p);
        Frame();
    }
    static void MouseDown(Vector2 p) {
        // The position is queued ahead of the button, so both reach the same frame and the press
        // belongs to p.
        Input::QueueMousePosition(p);
        Input::QueueMouseButton(0, true);
        Frame();
    }
    static void MouseUp(Vector2 p) {
        Input::QueueMousePosition(p);
        Input::QueueMouseButton(0, false);
        Frame();
    }
};

}  // namespace uitest
