#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/tween/tween_alpha.h"
#include "engine/ui/tween/tween_position.h"

namespace game {

// The in-level banner that slides in when a level ends: a background and a text that fade in
// and two side pieces that slide in. Forward play of the four tweens brings it in, reverse play
// takes it out. The completion and failure banners derive from it.
class LevelBanner : public engine::Component {
public:
    using Super = engine::Component;
    using Self = LevelBanner;
    static constexpr std::string_view StaticTypeName = "LevelBanner";
    std::string_view TypeName() const override { return StaticTypeName; }

    // Deactivated when the banner comes in (the HUD, the joysticks).
    std::vector<engine::Handle<engine::SceneObject>> turnOff;
    engine::Handle<engine::TweenAlpha> background;
    // Its object also carries the banner's text label.
    engine::Handle<engine::TweenAlpha> text;
    engine::Handle<engine::TweenPosition> left;
    engine::Handle<engine::TweenPosition> right;
    GB_FIELDS(turnOff, background, text, left, right)
    GB_METHODS(ShowPanel, HidePanel)

    // Plays the four tweens forward from their beginning.
    void ShowPanel();
    // Plays them in reverse from their end, the side pieces first.
    void HidePanel();
    // The banner's text label: the one on the text tween's object.
    void SetBannerText(const std::string& value);
    std::string BannerText() const;

protected:
    void TurnOffObjects();
    static void PlaySound(const std::string& name);
};

}  // namespace game
