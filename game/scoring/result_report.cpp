/*
 * Finds the scene's result screen at Start and calls SetBadges on it, or leaves that to a later
 * Report when reportOnStart is off.
 */
#include "game/scoring/result_report.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "game/scoring/feedback_controller.h"
#include "game/scoring/simple_feedback_controller.h"

namespace game {

GB_REGISTER_COMPONENT(ResultReport);

void ResultReport::Start() {
    if (reportOnStart) Report();
}

void ResultReport::Report() {
    // A scene reports its result once, however often the binding is run.
    if (reported) return;
    if (auto* full = engine::FindObjectOfType<FeedbackController>()) {
        // Set before SetBadges, so a nested Report returns early. With no screen found it stays
        // false, and a later call searches again.
        reported = true;
        full->SetBadges();
    } else if (auto* simple = engine::FindObjectOfType<SimpleFeedbackController>()) {
        reported = true;
        simple->SetBadges();
    } else {
        engine::Log::Warning("ResultReport: no result screen in this scene; nothing is reported");
    }
}

}  // namespace game
