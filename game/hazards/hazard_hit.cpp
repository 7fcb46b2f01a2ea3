#include "game/hazards/hazard_hit.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/field_visitor.h"
#include "engine/core/scene_object.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/scoring/score_manager.h"
#include "game/shell/audio_manager.h"

namespace game::hazard {
namespace {

constexpr std::string_view GuideType = "VelkaButtonController";

// Reads one bool field by name through the component's reflection.
class BoolFieldReader : public engine::FieldVisitorBase {
public:
    explicit BoolFieldReader(std::string_view wanted) : wanted(wanted) {}
    void Bool(std::string_view name, bool& value) override {
        if (name == wanted) result = value;
    }
    bool result = false;

private:
    std::string_view wanted;
};

}  // namespace

void ShowExclamation() {
    if (engine::Component* guide = engine::FindObjectOfTypeName(GuideType)) guide->ReceiveMessage("ShowExclamation");
}

bool GuideIsRunning() {
    engine::Component* guide = engine::FindObjectOfTypeName(GuideType);
    if (!guide) return false;
    BoolFieldReader reader("isRunning");
    guide->VisitFields(reader);
    return reader.result;
}

void DamagingHit(float amount, bool guideIdleOnly) {
    ScoreManager* score = ScoreManager::instance();
    if (!score) return;
    if (!guideIdleOnly || !GuideIsRunning()) ShowExclamation();
    score->damagePoints += amount;
}

engine::Animator* ParentAnimator(const engine::Component& hazard) {
    engine::Transform* parent = hazard.transform().parent();
    return parent ? parent->sceneObject().GetComponentInParent<engine::Animator>() : nullptr;
}

void Trigger(engine::Animator* animator, std::string_view trigger) {
    if (animator) animator->SetTrigger(trigger);
}

void PlaySound(std::string_view name) {
    if (AudioManager* audio = AudioManager::instance()) audio->Play(std::string(name));
}

void FreezeRig() {
    if (ExcavatorAnimatorController* rig = ExcavatorAnimatorController::instance()) rig->PauseAnimator();
}

}  // namespace game::hazard
