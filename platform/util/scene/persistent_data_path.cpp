/*
 * Fills the object's own text label once: Awake finds the label, Start writes the path, and
 * without a label nothing is written.
 */
#include "platform/util/scene/persistent_data_path.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/io/data_folder.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(PersistentDataPath);

void PersistentDataPath::Awake() { text = GetComponent<engine::Text>(); }

void PersistentDataPath::Start() {
    if (engine::Text* label = text.Get()) label->text = engine::DataFolder::Path().string();
}

}  // namespace Tarkel::Jobyard
