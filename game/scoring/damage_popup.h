#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "engine/ui/widgets/text.h"
#include "game/scoring/score_manager.h"

namespace game {

// A short pop-up where the machine hit something: the label rises from the contact's point on
// screen and fades, with the damage taken of the limit ("OUCH! 1 / 2"). A hit without a point
// shows it above the screen's centre. The label is this object's child, laid out from the
// canvas's lower-left corner; its colour is its own, or the colour-safe palette's warning colour
// with ColourSafe on.
class DamagePopup : public engine::Component, public DamageListener {
    GB_COMPONENT(DamagePopup, engine::Component)
public:
    engine::Handle<engine::Text> label;
    // Seconds of scaled time the pop-up shows; canvas units it rises meanwhile.
    float duration = 1.2f;
    float rise = 70.0f;
    GB_FIELDS(label, duration, rise)

    void Awake() override;
    void OnDamage(const DamageHit& hit) override;

private:
    engine::Routine Show(engine::Vector2 at);
    engine::RoutineHandle showing{};
    engine::Color ownColour{1, 1, 1, 1};
};

}  // namespace game
