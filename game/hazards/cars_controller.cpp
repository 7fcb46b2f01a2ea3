/*
 * Keeps traffic going with a timer that renews itself: Start books the first SendCar, and each
 * SendCar books the next. The car's own readiness check decides whether a pick leaves, so cars on
 * the road or stopped are passed over.
 */
#include "game/hazards/cars_controller.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace game {

GB_REGISTER_COMPONENT(CarsController);

void CarsController::Awake() {
    cars.clear();
    for (Car* car : sceneObject().GetComponentsInChildren<Car>(true)) cars.emplace_back(car);
}

void CarsController::Start() {
    CallAfter(FirstDeparture, [this] { SendCar(); });
}

int CarsController::NextInterval() const {
    if (maximumInterval <= minimumInterval) {
        // An empty range: keep the traffic going at the shorter gap rather than stopping it.
        engine::Log::Warning("CarsController: maximumInterval " + std::to_string(maximumInterval) +
                             " is not above minimumInterval " + std::to_string(minimumInterval));
        // Bounds of 3 and 3 give 3 seconds; 0 and 0 give 1, so the timer never fires without a gap
        // here.
        return std::max(minimumInterval, 1);
    }
    // The upper bound is left out, so 2 and 6 draw 2 to 5. A negative draw becomes 0.
    return std::max(engine::Random::Range(minimumInterval, maximumInterval), 0);
}

void CarsController::SendCar() {
    if (!cars.empty()) {
        Car* car = cars[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(cars.size())))].Get();
        // A busy pick is not replaced by another car; this turn simply passes.
        if (car && car->IsCarReadyToDrive()) {
            if (!materials.empty())
                car->SetCarMaterial(
                    materials[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(materials.size())))]);
            car->PlayDriveAnimation();
        }
    }
    // Booked outside the checks, so an empty list or a busy pick doesn't end the chain.
    CallAfter(static_cast<float>(NextInterval()), [this] { SendCar(); });
}

void CarsController::StopAllCars() {
    for (const auto& handle : cars)
        if (Car* car = handle.Get()) car->PauseAnimator();
}

}  // namespace game
