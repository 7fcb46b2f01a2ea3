/*
 * Loads the text table and hands out texts in the shown language. Awake claims the shared
 * instance, collects the labels under the canvas and fills the table; Start then has the labels
 * fetch their texts. Each label calls back into GetLocalizedValue, so the table and _shownLanguage
 * must be set before a refresh. SetGameLanguage changes the language and repeats that refresh.
 */
#include "platform/localization/tjy_localization_manager.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/io/player_prefs.h"
#include "platform/localization/localization_data.h"
#include "platform/localization/localization_resources.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(TJYLocalizationManager);

void TJYLocalizationManager::Awake() {
    if (instance && instance.Get() != this) {
        // Returning here keeps a duplicate from loading a table or overwriting the stored
        // language.
        engine::Destroy(&sceneObject());
        return;
    }
    instance = this;
    GetAllTextObjects();
    // The device's language is remembered; what is shown starts in English either way.
    engine::PlayerPrefs::SetInt("Language", LocalizationResources::SystemLanguageIsSpanish() ? 1 : 0);
    _shownLanguage = Language::ENGLISH;
    LoadLocalizedText("TJYLocalizationFile");
}

void TJYLocalizationManager::Start() { SetAllTextObjects(); }

void TJYLocalizationManager::LoadLocalizedText(const std::string& fileName) {
    const std::optional<std::string> text = LocalizationResources::LoadText(fileName);
    // The pointer refers to the local optional, which outlives this call; null reports a missing
    // file.
    LoadLocalizedTextFrom(text ? &*text : nullptr);
}

void TJYLocalizationManager::LoadLocalizedTextFrom(const std::string* text) {
    localizedText.clear();
    if (text == nullptr) {
        engine::Log::Error("Cannot find file!");
    } else if (const std::optional<LocalizationData> data = LocalizationData::FromJson(*text)) {
        for (const LocalizationItem& item : data->items) {
            // The first item with a key wins; later ones are logged and skipped.
            if (localizedText.count(item.Key) != 0) {
                engine::Log::Error(item.Key);
                engine::Log::Error("An item with the same key has already been added. Key: " + item.Key);
                continue;
            }
            // The order must match the Language values, since GetLocalizedValue uses them as
            // indexes: ENGLISH is 0, SPANISH is 1.
            localizedText[item.Key] = {item.English, item.Spanish};
        }
    } else {
        engine::Log::Error("The localisation file is not a JSON object; no texts were read");
    }
    // Set after a failed load too, so ready means the attempt is over, not that texts exist.
    // Lookups in an empty table return the missing-text string.
    isReady = true;
}

std::string TJYLocalizationManager::GetLocalizedValue(const std::string& key) const {
    auto found = localizedText.find(key);
    if (found == localizedText.end()) return missingTextString;
    const auto index = static_cast<std::size_t>(_shownLanguage);
    return index < found->second.size() ? found->second[index] : missingTextString;
}

void TJYLocalizationManager::SetGameLanguage(Language currentLanguage) {
    _shownLanguage = currentLanguage;
    engine::PlayerPrefs::SetInt("Language", static_cast<int>(currentLanguage));
    SetAllTextObjects();
}

// Takes a snapshot: a label added under the canvas later is not refreshed until this runs again.
// Without a canvas the list stays empty.
void TJYLocalizationManager::GetAllTextObjects() {
    allTextObjects.clear();
    engine::SceneObject* root = canvas.Get();
    if (root == nullptr) return;
    for (TJYLocalizedText* label : root->GetComponentsInChildren<TJYLocalizedText>()) {
        allTextObjects.emplace_back(label);
    }
}

void TJYLocalizationManager::SetAllTextObjects() {
    for (const auto& label : allTextObjects) {
        // The list holds handles, so a label destroyed since it was collected is skipped.
        if (TJYLocalizedText* live = label.Get()) live->SetText();
    }
}

}  // namespace Tarkel::Jobyard
