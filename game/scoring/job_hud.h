#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/text.h"

namespace game {

// The level HUD's job card and damage pill: the job in one line, its live counter with a bar
// (whatever the job: it reads the level's JobProgress), and the damage taken of the damage
// star's limit. The time left is the Timer's. Labels change only when their values do.
class JobHud : public engine::Component {
    GB_COMPONENT(JobHud, engine::Component)
public:
    // Shown only while the level has a job to show.
    engine::Handle<engine::SceneObject> card;
    engine::Handle<engine::Text> jobLabel;
    engine::Handle<engine::Text> counterLabel;
    // A horizontally filled image: the counter's share.
    engine::Handle<engine::Image> counterFill;
    // Shown only in a level with a score manager.
    engine::Handle<engine::SceneObject> damagePill;
    engine::Handle<engine::Text> damageLabel;
    // Takes warningColor and warningSprite once the damage reaches the limit (the next hit
    // costs the star), calmColor and its own sprite before; the colour-safe palette's calm and
    // warning colours with ColourSafe on. The sprite tells the two apart without colour.
    engine::Handle<engine::Image> damageIcon;
    engine::Color calmColor{0.18f, 0.7f, 0.42f, 1.0f};
    engine::Color warningColor{1.0f, 0.36f, 0.29f, 1.0f};
    std::string warningSprite;
    GB_FIELDS(card, jobLabel, counterLabel, counterFill, damagePill, damageLabel, damageIcon, calmColor, warningColor,
              warningSprite)

    void Start() override;

    void Update() override;

    // "Damage 1 / 2" of damage points (a quarter hit shows as 0.25) and the limit.
    static std::string FormatDamage(float points, int limit);

private:
    std::string calmSprite;
};

}  // namespace game
