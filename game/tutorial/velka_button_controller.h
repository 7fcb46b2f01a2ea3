#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "engine/ui/tween/tween_position.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/text.h"
#include "game/shell/guide.h"
#include "platform/util/tween/tween_scale_controller.h"

namespace game {

// Velka, the site dog who guides the player through every level: her portrait with a small
// notification icon. At the start she shows the level's instruction in a speech bubble for
// five seconds (the portrait's button shows it again); after every damaging hit she barks,
// the icon turns into an exclamation and a warning remark stays for four seconds. One bubble
// at a time: a request while one is up is dropped, not queued.
class VelkaButtonController : public engine::Component, public Guide {
    GB_COMPONENT(VelkaButtonController, engine::Component)
public:
    // Pop the portrait and the icon in one after the other before the first instruction.
    bool isTutorial = false;
    // The instruction bubble; forward play shows it.
    engine::Handle<engine::TweenPosition> instructionTween;
    engine::Handle<engine::Text> instructionText;
    // The warning bubble; forward play shows it.
    engine::Handle<engine::TweenPosition> exclamationTween;
    engine::Handle<engine::Text> exclamationText;
    // Sprites of the notification icon at rest and during a warning.
    std::string questionIcon;
    std::string exclamationIcon;
    engine::Handle<engine::Image> notificationIcon;
    // The mark drawn on the icon ("?" at rest, "!" during a warning); may be empty.
    engine::Handle<engine::Text> notificationMark;
    // The level's instruction; "NEWLINE" stands for a line break.
    std::string instruction;
    std::vector<std::string> damageStrings{"Try not to break everything, ok?", "Be careful! This stuff is expensive!",
                                           "You gotta watch where you're going!",
                                           "Whoa! Watch out! Gotta be more careful!"};
    // A bubble routine is running.
    bool isRunning = false;

private:
    engine::Handle<Tarkel::Jobyard::TweenScaleController> characterBubble;
    engine::Handle<Tarkel::Jobyard::TweenScaleController> notificationBubble;

public:
    GB_FIELDS(isTutorial, instructionTween, instructionText, exclamationTween, exclamationText, questionIcon,
              exclamationIcon, notificationIcon, notificationMark, instruction, damageStrings, isRunning,
              characterBubble, notificationBubble)
    GB_METHODS(ShowInstruction, ShowExclamation, PlayRandomBark)

    // Seconds the instruction stays up, and the warning.
    static constexpr float InstructionSeconds = 5.0f;
    static constexpr float WarningSeconds = 4.0f;

    // The instruction bubble, unless a bubble is up.
    void ShowInstruction();
    // Bark, exclamation and a warning remark, unless a bubble is up.
    void ShowExclamation() override;
    bool IsRunning() const override { return isRunning; }
    // "Bark1", "Bark2" or "Bark3", each as likely.
    void PlayRandomBark();
    // One of damageStrings, each as likely; empty when there is none.
    std::string GetRandomDamageString() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine PopInRoutine();
    engine::Routine InstructionRoutine();
    engine::Routine WarningRoutine();
    void SetIcon(bool warning);
};

}  // namespace game
