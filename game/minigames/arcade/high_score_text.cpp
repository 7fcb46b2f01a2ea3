/*
 * Writes the prefix and stored score into the label once, at start; a score recorded afterwards
 * leaves the text unchanged.
 */
#include "game/minigames/arcade/high_score_text.h"

#include "engine/core/component_registry.h"
#include "engine/io/player_prefs.h"

namespace game {

GB_REGISTER_COMPONENT(HighScoreText);

void HighScoreText::Start() {
    label = GetComponent<engine::Text>();
    if (engine::Text* text = label.Get())
        text->text = prefix + std::to_string(engine::PlayerPrefs::GetInt(playerPrefKey, 0));
}

}  // namespace game
