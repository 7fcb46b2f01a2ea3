#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace game {

// The job-selection screen: its scene buttons, and the get-paid panel that appears once the
// first two training-yard jobs have both been played for five stars or more in total.
class TaskSelectController : public engine::Component {
    GB_COMPONENT(TaskSelectController, engine::Component)
public:
    // The get-paid panel and the dimmed backdrop behind it.
    engine::Handle<engine::SceneObject> getPaid;
    engine::Handle<engine::SceneObject> getPaidBackground;
    GB_FIELDS(getPaid, getPaidBackground)
    GB_METHODS(GoToScene)

    // Loads through the scene changer, silently.
    void GoToScene(std::string sceneName);

    void Awake() override;
    void Start() override;
};

}  // namespace game
