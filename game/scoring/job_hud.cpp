/*
 * Polls JobProgress::Current() and ScoreManager::instance() on every Update and copies what they
 * report into the card and the pill. The two halves are independent, so a level may have a job
 * without a rating or the reverse. Widget handles are checked before use, so a scene can leave
 * some of them empty.
 */
#include "game/scoring/job_hud.h"

#include <cstdio>

#include "engine/core/component_registry.h"
#include "game/objectives/job_progress.h"
#include "game/scoring/score_manager.h"
#include "game/shell/accessibility.h"

namespace game {

GB_REGISTER_COMPONENT(JobHud);

namespace {

void SetText(engine::Text* label, const std::string& text) {
    if (label && label->text != text) label->text = text;
}

void SetActive(engine::SceneObject* object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
}

}  // namespace

// %g drops trailing zeros: 1.0 of 2 reads "1 / 2", 0.25 of 2 reads "0.25 / 2".
std::string JobHud::FormatDamage(float points, int limit) {
    char text[48];
    std::snprintf(text, sizeof text, "%g / %d", static_cast<double>(points), limit);
    return text;
}

void JobHud::Start() {
    // Remembered before the first Update can put warningSprite on the icon; Update needs it to go
    // back to the calm look.
    if (const engine::Image* icon = damageIcon.Get()) calmSprite = icon->sprite;
}

void JobHud::Update() {
    const JobProgress* job = JobProgress::Current();
    SetActive(card.Get(), job != nullptr);
    if (job) {
        SetText(jobLabel.Get(), job->JobText());
        const JobProgressReading reading = job->Progress();
        const std::string count = FormatProgressCount(reading);
        SetText(counterLabel.Get(), count.empty() ? reading.label : reading.label + "  " + count);
        if (engine::Image* fill = counterFill.Get()) {
            const float share = ProgressFraction(reading);
            if (fill->fillAmount != share) fill->SetFillAmount(share);
        }
    }
    const ScoreManager* score = ScoreManager::instance();
    SetActive(damagePill.Get(), score != nullptr);
    if (!score) return;
    SetText(damageLabel.Get(), FormatDamage(score->damagePoints, score->maxDamagePoints));
    if (engine::Image* icon = damageIcon.Get()) {
        // Warns at the limit, not past it: with a limit of 2, 1.75 is calm and 2 warns, although 2
        // still earns the star.
        const bool atLimit = score->damagePoints >= static_cast<float>(score->maxDamagePoints);
        const engine::Color colour = atLimit ? Accessibility::Pick(PaletteRole::Warning, warningColor)
                                             : Accessibility::Pick(PaletteRole::Calm, calmColor);
        if (!(icon->color == colour)) icon->color = colour;
        // With no warningSprite set, the calm sprite stays and only the colour changes.
        const std::string& sprite = atLimit && !warningSprite.empty() ? warningSprite : calmSprite;
        if (icon->sprite != sprite) icon->sprite = sprite;
    }
}

}  // namespace game
