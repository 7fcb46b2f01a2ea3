/*
 * Applies the current language to one label: text first, then the optional font size and position.
 * SetText pulls everything from the shared manager, so it can be run again after a change of
 * language or key.
 */
#include "platform/localization/tjy_localized_text.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets/text.h"
#include "platform/localization/tjy_localization_manager.h"
#include "platform/net/current_crewer.h"

namespace Tarkel::Jobyard {
namespace {

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

}  // namespace

GB_REGISTER_COMPONENT(TJYLocalizedText);

void TJYLocalizedText::SetText() {
    if (suppress) return;
    TJYLocalizationManager* manager = TJYLocalizationManager::instance.Get();
    engine::Text* label = GetComponent<engine::Text>();
    if (manager != nullptr && label != nullptr) {
        const std::string value = manager->GetLocalizedValue(key);
        // An empty translation leaves the label's present text in place; an unknown key does not,
        // as the manager returns its missing-text string for it.
        if (!value.empty()) label->text = value;
    }
    if (label != nullptr && (key == "Email1" || key == "Email2")) {
        // Must follow the text assignment, which brings the placeholder back on each refresh. With
        // no address stored, the placeholder is simply removed.
        ReplaceAll(label->text, "{address}", CurrentCrewer::emailAddr.value_or(""));
    }
    // Without a manager the English size and position apply.
    const bool english = manager == nullptr || manager->GameLanguage() == Language::ENGLISH;
    if (isSized && label != nullptr) label->fontSize = english ? englishSize : spanishSize;
    if (isChangedPosition) {
        const engine::Vector2 position = english ? englishPosition : spanishPosition;
        transform().SetLocalPosition({position.x, position.y, 0});
    }
}

void TJYLocalizedText::SetKey(std::string newKey) {
    key = std::move(newKey);
    SetText();
}

}  // namespace Tarkel::Jobyard
