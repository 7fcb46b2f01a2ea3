#pragma once

#include "engine/core/component.h"

namespace Tarkel::Jobyard {

// Marks the scene object that holds the platform's panels; the badge pop-up refers to it.
class JobyardUIManager : public engine::Component {
    GB_COMPONENT(JobyardUIManager, engine::Component)
};

}  // namespace Tarkel::Jobyard

namespace Tarkel::Jobyard::UI {
using Tarkel::Jobyard::JobyardUIManager;
}  // namespace Tarkel::Jobyard::UI
