#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "platform/localization/language.h"
#include "platform/localization/tjy_localized_text.h"

namespace Tarkel::Jobyard {

// Reads the localisation file (the built-in text resource "TJYLocalizationFile") into a table of
// texts by key, one per language, and refreshes the localised labels under its canvas when the
// language changes. The first manager is `instance`; a later one removes its own scene object.
class TJYLocalizationManager : public engine::Component {
    GB_COMPONENT(TJYLocalizationManager, engine::Component)

public:
    static inline engine::Handle<TJYLocalizationManager> instance;

    engine::Handle<engine::SceneObject> canvas;  // the labels live under it
    std::vector<engine::Handle<TJYLocalizedText>> allTextObjects;
    GB_FIELDS(canvas)

    void Awake() override;
    void Start() override;

    Language GameLanguage() const { return _shownLanguage; }
    void GameLanguage(Language value) { _shownLanguage = value; }

    // Builds the table anew from the text resource of that name.
    void LoadLocalizedText(const std::string& fileName);
    // The same from the file's text (none: no such file).
    void LoadLocalizedTextFrom(const std::string* text);
    // The key's text in the shown language, or "Localized text not found".
    std::string GetLocalizedValue(const std::string& key) const;
    // Shows and stores the language and refreshes every collected label.
    void SetGameLanguage(Language currentLanguage);
    void GetAllTextObjects();
    void SetAllTextObjects();
    bool GetIsReady() const { return isReady; }

private:
    std::map<std::string, std::vector<std::string>> localizedText;
    bool isReady = false;
    std::string missingTextString = "Localized text not found";
    Language _shownLanguage = Language::ENGLISH;
};

}  // namespace Tarkel::Jobyard
