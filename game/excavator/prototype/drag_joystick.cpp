/*
 * Turns a pointer position on the joystick's rectangle into a stick value, passes it on through
 * Set and moves the knob to match. Releasing the pointer sends zero the same way, so the value,
 * label and knob all return to the centre.
 */
#include "game/excavator/prototype/drag_joystick.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/scene_object.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/core/rect_transform_utility.h"
#include "game/excavator/joy_stick_controller.h"

namespace game {

std::string DragJoystick::Label(float vx, float vy) {
    // Two decimals, halves to even (the default rounding of the formatter).
    auto two = [](float v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
        std::string s = buffer;
        while (!s.empty() && s.back() == '0') s.pop_back();
        // Zeros go before the point, so "0.50" becomes "0.5" and "1.00" becomes "1". A tiny
        // negative such as -0.001 ends as "-0" and is shown as "0".
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s == "-0" ? std::string("0") : s;
    };
    return "X: " + two(vx) + "\nY: " + two(vy);
}

void DragJoystick::Set(engine::Vector2 raw) {
    // Each axis is clamped by itself, so a corner can give (1, 1); both are stored before Push
    // runs.
    x = std::clamp(raw.x, -1.0f, 1.0f);
    y = std::clamp(raw.y, -1.0f, 1.0f);
    Push();
    if (engine::Text* text = pointText.Get()) text->text = Label(x, y);
}

void DragJoystick::Drag(engine::Vector2 screenPoint) {
    engine::RectTransform* base = engine::RectTransform::Of(*this);
    if (!base) return;
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*base, screenPoint, local)) return;
    const engine::Rect r = base->rect();
    if (r.width == 0.0f || r.height == 0.0f) return;
    const engine::Vector2 value = JoyStickController::LocalPointToStickValue(local, r.size(), base->pivot());
    Set(value);
    if (engine::Image* knob = joyStickImage.Get())
        if (engine::RectTransform* k = engine::RectTransform::Of(*knob)) {
            engine::Vector2 v{x, y};
            const float length = std::sqrt(v.x * v.x + v.y * v.y);
            // The knob alone is held to a circle: (1, 1) is drawn at about (0.71, 0.71), which on
            // a 300-wide base is 71 across, while x and y stay 1.
            if (length > 1.0f) v = {v.x / length, v.y / length};
            k->SetAnchoredPosition({v.x * r.width / 3.0f, v.y * r.height / 3.0f});
        }
}

void DragJoystick::OnPointerUp(engine::PointerEventData&) {
    if (engine::Image* knob = joyStickImage.Get())
        if (engine::RectTransform* k = engine::RectTransform::Of(*knob)) k->SetAnchoredPosition({0, 0});
    Set({0, 0});
}

}  // namespace game
