#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/widgets/graphic.h"
#include "game/shell/accessibility.h"

namespace game {

// Gives the images and labels on its object the colour-safe palette's colour for their role
// while the ColourSafe option is on, and their own colour otherwise. The own colour is the one
// they had when this component woke; what a graphic's alpha is doing (a fade) is kept.
class ColourSafeTint : public engine::Component {
    GB_COMPONENT(ColourSafeTint, engine::Component)
public:
    PaletteRole role = PaletteRole::Warning;
    GB_FIELDS(role)

    void Awake() override;
    void Start() override;
    // Tints for the option as last read (Accessibility::Apply calls it).
    void Apply();

private:
    struct Tinted {
        engine::Handle<engine::Graphic> graphic;
        engine::Color own;
    };
    std::vector<Tinted> tinted;
};

}  // namespace game
