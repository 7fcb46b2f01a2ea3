/*
 * Tracks the pointer over a control and tints its graphic to match. The pointer handlers only set
 * flags, currentSelectionState reduces them to one state, and UpdateTint turns that state into a
 * colour, at once on enable and blended on Update. A derived class that overrides these methods
 * has to call them to keep flags and tint working.
 */
#include "engine/ui/widgets/selectable.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/events/event_system.h"

namespace engine {

void Selectable::Awake() {
    if (!sceneObject().GetComponent<RectTransform>()) sceneObject().AddComponent<RectTransform>();
    if (!targetGraphic) targetGraphic = sceneObject().GetComponent<Graphic>();
    EventSystem::Ensure();
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::EffectOn(sceneObject()).interactable; }

// The order sets the priority: Disabled hides a held press, and a press keeps the control Pressed
// even after the pointer slides off.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (*pointerDown) return SelectionState::Pressed;
    if (*pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (!IsInteractable()) return;
    pointerDown = true;
    downPointer = eventData.pointerId;
}

// Only the pointer that pressed last can release. Interactability is not checked, so a control
// disabled while held still clears its press.
void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (*downPointer == eventData.pointerId) pointerDown = false;
}

void Selectable::OnPointerEnter(PointerEventData&) { pointerInside = true; }

void Selectable::OnPointerExit(PointerEventData&) { pointerInside = false; }

void Selectable::OnEnable() { UpdateTint(true); }

// Clears the flags so that no stale press survives until the next enable, and returns the graphic
// to an untinted white.
void Selectable::OnDisable() {
    pointerDown = false;
    pointerInside = false;
    Graphic* g = targetGraphic.Get();
    if (!g) g = sceneObject().GetComponent<Graphic>();
    if (g && transition == SelectableTransition::ColorTint) g->tintColor = Color::white();
}

void Selectable::Update() { UpdateTint(false); }

void Selectable::UpdateTint(bool instant) {
    Graphic* g = targetGraphic.Get();
    if (!g) g = sceneObject().GetComponent<Graphic>();
    if (!g || transition != SelectableTransition::ColorTint) return;
    Color wanted = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            wanted = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            wanted = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            wanted = colors.pressedColor;
            break;
        case SelectionState::Disabled:
            wanted = colors.disabledColor;
            break;
    }
    wanted = wanted * colors.colorMultiplier;
    Color shown = *shownTint;
    if (instant || colors.fadeDuration <= 0) {
        shown = wanted;
    } else {
        // Covers a share of the remaining difference: 0.02 s with a fadeDuration of 0.1 moves 20
        // percent of the way, so the change slows as it nears the wanted colour.
        const float step = std::clamp(Time::unscaledDeltaTime / colors.fadeDuration, 0.0f, 1.0f);
        auto toward = [step](float a, float b) { return a + (b - a) * step; };
        shown = {toward(shown.r, wanted.r), toward(shown.g, wanted.g), toward(shown.b, wanted.b),
                 toward(shown.a, wanted.a)};
    }
    shownTint = shown;
    g->tintColor = shown;
}

}  // namespace engine
