/*
 * Maps a stored step to a scale factor and passes it to the text widget through a static call, so
 * no label is touched here.
 */
#include "game/localization/text_size.h"

#include "engine/io/player_prefs.h"
#include "engine/ui/widgets/text.h"

namespace game {

float TextSize::Factor(Step step) {
    switch (step) {
        case Step::Normal:
            return 1.0f;
        case Step::Large:
            return 1.2f;
        case Step::Largest:
            return 1.4f;
    }
    return 1.0f;
}

TextSize::Step TextSize::Stored() {
    const int value = engine::PlayerPrefs::GetInt(kKey, 0);
    // The range check comes before the cast, so a stored 3 or -1 gives Normal.
    return value >= 0 && value <= 2 ? static_cast<Step>(value) : Step::Normal;
}

void TextSize::Set(Step step) {
    engine::PlayerPrefs::SetInt(kKey, static_cast<int>(step));
    Apply(step);
}

void TextSize::Apply(Step step) { engine::Text::SetSizeScale(Factor(step)); }

}  // namespace game
