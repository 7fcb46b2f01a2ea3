#pragma once

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/text.h"
#include "platform/util/tween/tween_alpha_jy.h"

namespace Tarkel::Jobyard::UI {

// The platform's account button, with the signed-in player's initials on it. Its animator
// plays "LoginButtonAppear" and "LoginButtonDisappear".
class JobyardButton : public engine::Component {
    GB_COMPONENT(JobyardButton, engine::Component)
public:
    engine::Handle<engine::Button> _button;
    engine::Handle<engine::Image> _buttonImage;
    engine::Handle<engine::Text> _initialsText;
    engine::Handle<TweenAlpha_JY> _initialsTween;
    bool appearOnStart = true;
    GB_FIELDS(_button, _buttonImage, _initialsText, _initialsTween, appearOnStart)
    GB_METHODS(PlayAppearAnimation, PlayDisappearAnimation, ShowInitials, HideInitials)

    void Start() override;
    void SetTouchable(bool touchable);
    void SetInitialsText(const std::string& initials);
    void ShowInitials();
    void HideInitials();
    // Plays the appear state unless the button is already visible; touchable either way.
    void PlayAppearAnimation();
    void PlayDisappearAnimation();
    bool Visible() const { return visible; }

private:
    bool visible = false;
};

}  // namespace Tarkel::Jobyard::UI
