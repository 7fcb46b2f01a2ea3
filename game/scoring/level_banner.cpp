/*
 * Drives four tweens as one banner and gives derived banners the shared steps: text, sound and
 * switching objects off. Any tween, label or object that is not there is skipped, so a partly
 * filled banner still plays the rest.
 */
#include "game/scoring/level_banner.h"

#include "engine/ui/widgets/text.h"
#include "game/shell/audio_manager.h"

namespace game {
namespace {

void PlayForwardFromStart(engine::Tweener* tween) {
    if (!tween) return;
    tween->SetForward();
    tween->ResetToBeginning();
    tween->PlayForward();
}

// The direction is set before ResetToBeginning so that the rewind lands on the end this direction
// starts from; swapped, the slide could start at the wrong end.
void PlayReverseFromEnd(engine::Tweener* tween) {
    if (!tween) return;
    tween->SetReverse();
    tween->ResetToBeginning();
    tween->PlayReverse();
}

}  // namespace

void LevelBanner::ShowPanel() {
    PlayForwardFromStart(background.Get());
    PlayForwardFromStart(text.Get());
    PlayForwardFromStart(left.Get());
    PlayForwardFromStart(right.Get());
}

void LevelBanner::HidePanel() {
    PlayReverseFromEnd(right.Get());
    PlayReverseFromEnd(left.Get());
    PlayReverseFromEnd(text.Get());
    PlayReverseFromEnd(background.Get());
}

void LevelBanner::SetBannerText(const std::string& value) {
    if (engine::TweenAlpha* tween = text.Get())
        if (auto* label = tween->GetComponent<engine::Text>()) label->text = value;
}

std::string LevelBanner::BannerText() const {
    if (engine::TweenAlpha* tween = text.Get())
        if (auto* label = tween->GetComponent<engine::Text>()) return label->text;
    // Without the tween or a label on its object the text reads as empty.
    return {};
}

void LevelBanner::TurnOffObjects() {
    for (auto& object : turnOff)
        if (engine::SceneObject* o = object.Get()) o->SetActive(false);
}

void LevelBanner::PlaySound(const std::string& name) {
    if (AudioManager* audio = AudioManager::instance()) audio->Play(name);
}

}  // namespace game
