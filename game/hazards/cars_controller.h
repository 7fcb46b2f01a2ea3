#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/hazards/car.h"

namespace game {

// The passing traffic of a site: every few seconds one of the cars below it, picked at
// random, gets a random body colour and drives down the road, unless it is still on its way.
class CarsController : public engine::Component {
    GB_COMPONENT(CarsController, engine::Component)
public:
    // Collected on creation from the objects below this one.
    std::vector<engine::Handle<Car>> cars;
    // Material names for the car bodies.
    std::vector<std::string> materials;
    // Whole seconds between two departures: minimumInterval up to maximumInterval - 1.
    int minimumInterval = 2;
    int maximumInterval = 6;
    GB_FIELDS(materials, minimumInterval, maximumInterval)
    GB_METHODS(SendCar, StopAllCars)

    // Seconds of scaled game time from the start to the first departure.
    static constexpr float FirstDeparture = 0.5f;

    // Sends one car if the pick is idle, then schedules the next departure.
    void SendCar();
    // Freezes every car where it is (a crash).
    void StopAllCars();
    // Seconds to the next departure, drawn from the interval.
    int NextInterval() const;

    void Awake() override;
    void Start() override;
};

}  // namespace game
