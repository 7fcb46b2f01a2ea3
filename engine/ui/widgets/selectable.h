#pragma once
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/widgets/graphic.h"

namespace engine {

GB_ENUM(SelectableTransition, None, ColorTint)
GB_ENUM(SelectionState, Normal, Highlighted, Pressed, Disabled)

// Tint colours of a control's target graphic per state.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    // Seconds of real time to blend to a new state's colour.
    float fadeDuration = 0.1f;
    GB_RECORD(normalColor, highlightedColor, pressedColor, disabledColor, colorMultiplier, fadeDuration)
};

// Base of the controls the player works (buttons, toggles, sliders): interactable flag,
// pointer state and colour-tint transition.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    using Super = Component;
    using Self = Selectable;
    static constexpr std::string_view StaticTypeName = "Selectable";
    std::string_view TypeName() const override { return StaticTypeName; }

    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    // The graphic that is tinted; an own graphic when not set.
    Handle<Graphic> targetGraphic;
    ColorBlock colors;
    GB_FIELDS(interactable, transition, targetGraphic, colors)

    // interactable, and no canvas group above forbids it.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPointerDown() const { return *pointerDown; }
    bool isPointerInside() const { return *pointerInside; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    // Applies the tint of the current state at once (instant) or blending.
    void UpdateTint(bool instant);

private:
    Transient<bool> pointerDown{false};
    Transient<bool> pointerInside{false};
    Transient<int> downPointer{0};
    Transient<Color> shownTint{Color::white()};
};

}  // namespace engine
