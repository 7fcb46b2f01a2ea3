#include "game/shell/star_look.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "game/shell/accessibility.h"

namespace game {

GB_REGISTER_COMPONENT(StarLook);

void StarLook::Awake() {
    image = GetComponent<engine::Image>();
    if (const engine::Image* mine = image.Get()) {
        own = mine->color;
        // Until a controller shows a result, the star is what the layout drew: the outline
        // sprite is the unearned one.
        earned = mine->sprite != "StarEmpty";
    }
    Apply();
}

void StarLook::Show(bool isEarned, const std::string& filledSprite, const std::string& emptySprite) {
    earned = isEarned;
    if (engine::Image* star = image.Get()) {
        const std::string& sprite = earned ? filledSprite : emptySprite;
        if (!sprite.empty()) star->sprite = sprite;
    }
    Apply();
}

void StarLook::Apply() {
    if (engine::Image* star = image.Get()) {
        engine::Color colour = Accessibility::Pick(earned ? PaletteRole::StarEarned : PaletteRole::StarUnearned, own);
        colour.a = star->color.a;
        star->color = colour;
    }
    // The text, not the label's enabled state: the result screens reveal a star by enabling
    // every graphic under it.
    if (engine::Text* tick = mark.Get()) {
        const std::string& shown = earned ? markText : std::string();
        if (tick->text != shown) tick->text = shown;
    }
}

void ShowStar(engine::Image* image, bool earned, const std::string& filledSprite, const std::string& emptySprite) {
    if (!image) return;
    if (StarLook* look = image->GetComponent<StarLook>()) {
        look->Show(earned, filledSprite, emptySprite);
        return;
    }
    const std::string& sprite = earned ? filledSprite : emptySprite;
    if (!sprite.empty()) image->sprite = sprite;
}

}  // namespace game
