#pragma once
#include "engine/core/service_slot.h"

namespace game {

// The level's guide character as the hazards and the machine see it. The guide binds itself
// through engine::ServiceSlot<Guide> on creation; a level without a guide shows none.
class Guide {
public:
    virtual ~Guide() = default;
    // Raises the guide's exclamation after a hit.
    virtual void ShowExclamation() = 0;
    // The guide is busy speaking (a bubble or a bark is on screen).
    virtual bool IsRunning() const = 0;

    // The level's live guide, or nullptr.
    static Guide* Current() { return engine::ServiceSlot<Guide>::Get(); }
};

}  // namespace game
