// The localisation reader: a damaged file must give an empty or partial table and a logged
// error, never a failure, and every lookup must still answer.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "platform/localization/localization_data.h"
#include "platform/localization/tjy_localization_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Tarkel::Jobyard::TJYLocalizationManager* manager = [] {
        engine::Log::SetEchoToStderr(false);
        auto* object = engine::SceneObject::Create("Localization");
        return object->AddComponent<Tarkel::Jobyard::TJYLocalizationManager>();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    manager->LoadLocalizedTextFrom(&text);
    // The first entry of a key wins; English is shown.
    if (auto parsed = Tarkel::Jobyard::LocalizationData::FromJson(text)) {
        std::map<std::string, std::string> first;
        for (const auto& item : parsed->items) first.emplace(item.Key, item.English);
        for (const auto& [key, english] : first) {
            if (manager->GetLocalizedValue(key) != english) __builtin_trap();
        }
    } else if (manager->GetLocalizedValue("Email1") != "Localized text not found") {
        __builtin_trap();
    }
    return 0;
}
