#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/text.h"

namespace game {

// How a result or job card's star shows whether it was earned, never by colour alone: an
// earned star is the filled sprite with a tick (mark) on it, an unearned one the outline
// sprite without. Its colour is the image's own, or with ColourSafe on the colour-safe
// palette's earned or unearned star colour.
class StarLook : public engine::Component {
    GB_COMPONENT(StarLook, engine::Component)
public:
    // Reads markText on an earned star and nothing on an unearned one; may be empty.
    engine::Handle<engine::Text> mark;
    std::string markText = "\u2713";
    GB_FIELDS(mark, markText)

    void Awake() override;
    // Shows the star earned or not with these sprites.
    void Show(bool earned, const std::string& filledSprite, const std::string& emptySprite);
    // Colours for the option as last read (Accessibility::Apply calls it).
    void Apply();
    bool Earned() const { return earned; }

private:
    engine::Handle<engine::Image> image;
    engine::Color own{1, 1, 1, 1};
    bool earned = false;
};

// Sets a star image earned or not: through its StarLook when it has one, else the sprite only.
void ShowStar(engine::Image* image, bool earned, const std::string& filledSprite, const std::string& emptySprite);

}  // namespace game
