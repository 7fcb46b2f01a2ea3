#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class Autopilot;
class CarryPilot;

// Plays a sorting job (a dirt grid with a dirt truck and a rock truck) through the joysticks:
// first every rock into the rock truck, carried by the carry pilot, then the dirt into the dirt
// truck, dug and tipped by the dig autopilot. Each phase is the pilot that plays that kind of
// load; the sort pilot only hands over from one to the other.
class SortPilot : public engine::Component {
    GB_COMPONENT(SortPilot, engine::Component)
public:
    enum class Phase { Rocks, Dirt };

    int seed = 1;
    GB_FIELDS(seed)

    // From now on every scene loaded with a rig and a dirt grid that has a rock truck gets a sort
    // pilot with this seed.
    static void InstallForLevels(int seed);

    Phase phase() const { return current; }

    void Update() override;

private:
    Phase current = Phase::Rocks;
    engine::Handle<CarryPilot> rocks;
    engine::Handle<Autopilot> dirt;
};

}  // namespace game
