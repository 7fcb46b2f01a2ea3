#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/widgets/text.h"

namespace Tarkel::Jobyard {

// Diagnostic label: shows the persistent data folder's path.
class PersistentDataPath : public engine::Component {
    GB_COMPONENT(PersistentDataPath, engine::Component)
public:
    // Own label, taken on creation.
    engine::Handle<engine::Text> text;

    void Awake() override;
    void Start() override;
};

}  // namespace Tarkel::Jobyard
