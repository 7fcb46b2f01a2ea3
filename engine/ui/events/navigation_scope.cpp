// Focus moves among the controls that are live now (a tab page switched off takes its controls
// with it), so nothing here caches the list: a panel's handful of controls is gathered again on
// each key press. Arrow moves pick, among the controls whose centre lies that way, the one with
// the smallest distance along the move plus twice the distance across it, so a move along a row
// stays in the row and a move down a column stays in the column.
#include "engine/ui/events/navigation_scope.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/component_registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/toggle.h"

namespace engine {

GB_REGISTER_COMPONENT(NavigationScope);

namespace {

class NavigationSystem final : public EngineSystem {
public:
    std::vector<Handle<NavigationScope>> scopes;
    int64_t cancelFrame = -1;

    void OnInput() override {
        std::erase_if(scopes, [](const Handle<NavigationScope>& h) { return !h; });
        if (scopes.empty()) return;
        if (NavigationScope* top = scopes.back().Get()) top->Poll();
    }
    void OnReset() override {
        scopes.clear();
        cancelFrame = -1;
    }
};

NavigationSystem& System() { return Runtime::InstalledSystem<NavigationSystem>(); }

Vector2 CentreOf(Selectable& control) {
    RectTransform* rect = RectTransform::Of(control);
    if (!rect) return Vector2::zero();
    const auto corners = rect->GetWorldCorners();
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

}  // namespace

void NavigationScope::OnEnable() {
    auto& scopes = System().scopes;
    std::erase_if(scopes, [this](const Handle<NavigationScope>& h) { return !h || h.Get() == this; });
    scopes.emplace_back(this);
    frameShown = false;
    focused = nullptr;
    Selectable* first = firstSelected.Get();
    const auto controls = Controls();
    if (!first || std::find(controls.begin(), controls.end(), first) == controls.end())
        first = controls.empty() ? nullptr : controls.front();
    Focus(first);
}

void NavigationScope::OnDisable() {
    std::erase_if(System().scopes, [this](const Handle<NavigationScope>& h) { return !h || h.Get() == this; });
    suspended = false;
}

NavigationScope* NavigationScope::Top() {
    auto& scopes = System().scopes;
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it)
        if (NavigationScope* scope = it->Get()) return scope;
    return nullptr;
}

bool NavigationScope::CancelHandledThisFrame() { return System().cancelFrame == Time::frameCount; }

std::vector<Selectable*> NavigationScope::Controls() const {
    std::vector<Selectable*> out;
    for (Selectable* s : sceneObject().GetComponentsInChildren<Selectable>())
        if (s->isActiveAndEnabled() && s->IsInteractable()) out.push_back(s);
    return out;
}

void NavigationScope::Focus(Selectable* control) {
    focused = control;
    PlaceFrame();
}

void NavigationScope::PlaceFrame() {
    RectTransform* frame = focusFrame.Get();
    if (!frame) return;
    Selectable* control = focused.Get();
    const bool show = frameShown && control;
    if (show) {
        frame->transform().SetParent(&control->transform(), false);
        frame->transform().SetAsLastSibling();
        frame->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        frame->SetAnchoredPosition({0.0f, 0.0f});
        frame->SetSizeDelta({14.0f, 14.0f});
    }
    if (frame->sceneObject().activeSelf() != show) frame->sceneObject().SetActive(show);
}

void NavigationScope::Poll() {
    if (suspended || !isActiveAndEnabled()) return;
    // The focused control may have gone (its tab page closed): start again from the first.
    const auto controls = Controls();
    if (!focused || std::find(controls.begin(), controls.end(), focused.Get()) == controls.end()) {
        focused = controls.empty() ? nullptr : controls.front();
        PlaceFrame();
    }
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    auto down = [](KeyCode key, GamepadButton button) {
        return Input::GetKeyDown(key) || Input::GetGamepadButtonDown(button);
    };
    // A scope without a cancel leaves Esc to whoever else listens (the pause key).
    const bool cancels = !onCancel.calls.empty() || onCancel.listenerCount() > 0;
    if (cancels && (Input::GetKeyDown(KeyCode::Escape) || Input::GetGamepadButtonDown(GamepadButton::B))) {
        System().cancelFrame = Time::frameCount;
        onCancel.Invoke();
        return;
    }
    bool used = true;
    if (Input::GetKeyDown(KeyCode::Tab))
        Step(shift ? -1 : 1);
    else if (down(KeyCode::UpArrow, GamepadButton::DpadUp))
        Move({0.0f, 1.0f});
    else if (down(KeyCode::DownArrow, GamepadButton::DpadDown))
        Move({0.0f, -1.0f});
    else if (down(KeyCode::LeftArrow, GamepadButton::DpadLeft))
        Move({-1.0f, 0.0f});
    else if (down(KeyCode::RightArrow, GamepadButton::DpadRight))
        Move({1.0f, 0.0f});
    else if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space) ||
             Input::GetGamepadButtonDown(GamepadButton::A))
        Activate();
    else
        used = false;
    if (used && !frameShown) {
        frameShown = true;
        PlaceFrame();
    }
}

void NavigationScope::Step(int by) {
    const auto controls = Controls();
    if (controls.empty()) return;
    const auto it = std::find(controls.begin(), controls.end(), focused.Get());
    const int n = static_cast<int>(controls.size());
    const int at = it == controls.end() ? (by > 0 ? -1 : 0) : static_cast<int>(it - controls.begin());
    Focus(controls[((at + by) % n + n) % n]);
}

void NavigationScope::Move(Vector2 direction) {
    Selectable* from = focused.Get();
    if (!from) {
        Step(1);
        return;
    }
    // Left and right work a focused horizontal slider: a twentieth of its range a press (one
    // step of a whole-number slider at least).
    if (auto* slider = dynamic_cast<Slider*>(from); slider && direction.y == 0.0f) {
        const float range = std::abs(slider->maxValue - slider->minValue);
        float step = range / 20.0f;
        if (slider->wholeNumbers) step = std::max(1.0f, std::round(step));
        const bool up = (direction.x > 0.0f) != (slider->direction == SliderDirection::RightToLeft);
        slider->SetValue(slider->value() + (up ? step : -step));
        return;
    }
    const Vector2 origin = CentreOf(*from);
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* control : Controls()) {
        if (control == from) continue;
        const Vector2 c = CentreOf(*control);
        const Vector2 d{c.x - origin.x, c.y - origin.y};
        const float along = d.x * direction.x + d.y * direction.y;
        if (along <= 1.0f) continue;
        const float across = std::abs(d.x * direction.y - d.y * direction.x);
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = control;
        }
    }
    if (best) Focus(best);
}

void NavigationScope::Activate() {
    Selectable* control = focused.Get();
    if (!control) return;
    if (auto* button = dynamic_cast<Button*>(control))
        button->Press();
    else if (auto* toggle = dynamic_cast<Toggle*>(control))
        toggle->SetIsOn(!toggle->isOn());
}

}  // namespace engine
