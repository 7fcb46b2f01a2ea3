#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace Tarkel::Jobyard {

// Shows the text of `key` in the current language on the text label of its scene object,
// optionally with a font size and a local position per language.
class TJYLocalizedText : public engine::Component {
    GB_COMPONENT(TJYLocalizedText, engine::Component)

public:
    std::string key;
    int englishSize = 0;
    int spanishSize = 0;
    bool isSized = false;            // apply the font size of the language
    bool isChangedPosition = false;  // apply the position of the language
    engine::Vector2 englishPosition;
    engine::Vector2 spanishPosition;
    bool suppress = false;  // never touch this label
    GB_FIELDS(key, englishSize, spanishSize, isSized, isChangedPosition, englishPosition, spanishPosition, suppress)
    GB_METHODS(SetText, SetKey)

    // Refreshes the label from the localisation manager.
    // Labels outside the localisation manager's canvas (the ad and web view panels) take their
    // text from the scene's manager as they start.
    void Start() override { SetText(); }
    void SetText();
    void SetKey(std::string newKey);
};

}  // namespace Tarkel::Jobyard
