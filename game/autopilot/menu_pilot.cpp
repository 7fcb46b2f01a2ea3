// The menu pilot taps buttons the way a finger does: it waits until the screen offers the
// button (the scene's fade gone, the button active, usable, drawn and at rest), finds a point
// inside the button's rectangle where the UI's own ray cast lands on that button and nothing
// above it, puts a finger down there through the input layer and lifts it a frame later. The
// UI event system then turns that into the button's click, so every tap goes through exactly
// what a player's would: a button hidden, covered, disabled or still sliding in is not tapped.
#include "game/autopilot/menu_pilot.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/canvas_group.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/events/event_system.h"
#include "engine/ui/tween/tween_alpha.h"
#include "engine/ui/widgets/graphic.h"
#include "engine/ui/widgets/image.h"
#include "engine/ui/widgets/text.h"
#include "game/autopilot/pilot_installer.h"
#include "game/excavator/camera_movement_controller.h"
#include "game/scoring/feedback_controller.h"
#include "game/scoring/simple_feedback_controller.h"
#include "game/shell/bonus_level_ui.h"
#include "game/shell/intro_controller.h"
#include "game/shell/level_data.h"
#include "game/shell/main_menu_controller.h"
#include "game/shell/scene_changer.h"
#include "game/shell/task_select.h"
#include "game/shell/task_select_controller.h"

namespace game {

GB_REGISTER_COMPONENT(MenuPilot);

namespace {

// The pilot's finger, clear of the ones a player's hand and the in-level autopilot use.
constexpr int PilotFinger = 5;
// Frames a button has to stay where it is before it counts as at rest (not sliding in).
constexpr int RestFrames = 3;
// Seconds to leave the screen alone after a tap that did not change the scene.
constexpr float SettleSeconds = 0.5f;
// Seconds a result screen is on before the pilot goes on: its reveal ends after about 4 s, and
// whoever watches the autopilot gets a moment with the whole report.
constexpr float ResultViewSeconds = 6.5f;

std::string PathOf(const engine::SceneObject& object) {
    std::string path = object.name;
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->sceneObject().name + "/" + path;
    return path;
}

std::string LabelOf(const engine::Button& button) {
    const engine::Text* label = button.sceneObject().GetComponentInChildren<engine::Text>();
    return label ? label->text : std::string{};
}

std::string ActiveSceneName() { return engine::SceneManager::GetActiveScene().name; }

bool InBuild(const std::string& scene) { return !scene.empty() && engine::SceneManager::BuildIndexOf(scene) >= 0; }

// The scene a bound GoToScene call of the button leads to, or empty.
std::string TargetOf(const engine::Button& button) {
    for (const engine::PersistentCall& call : button.onClick.calls)
        if (call.mode == engine::PersistentCallMode::String &&
            (call.method == "GoToScene" || call.method == "LoadSceneByName"))
            return call.stringArgument;
    return {};
}

bool CallsMethod(const engine::Button& button, std::string_view method) {
    for (const engine::PersistentCall& call : button.onClick.calls)
        if (call.method == method) return true;
    return false;
}

// The scene has uncovered itself: the fade overlay is clear and not moving.
bool FadeFinished() {
    SceneChanger* changer = SceneChanger::instance();
    engine::TweenAlpha* fade = changer ? changer->fade.Get() : nullptr;
    if (!fade) return true;
    if (fade->enabled()) return false;
    const engine::CanvasGroup* group = fade->sceneObject().GetComponent<engine::CanvasGroup>();
    return !group || group->alpha <= 0.01f;
}

// Index of the job site whose button group holds the object, or -1.
int SiteOf(const CameraMovementController& selection, const engine::SceneObject& object) {
    for (size_t i = 0; i < selection.jobButtons.size(); ++i)
        if (const engine::TweenPosition* site = selection.jobButtons[i].Get())
            if (object.transform().IsChildOf(site->transform())) return static_cast<int>(i);
    return -1;
}

engine::Button* ButtonUnder(const engine::Handle<engine::SceneObject>& root) {
    engine::SceneObject* object = root.Get();
    return object ? object->GetComponentInChildren<engine::Button>() : nullptr;
}

}  // namespace

void MenuPilot::Install() {
    static PilotInstaller installer([] {
        if (engine::FindObjectOfType<MenuPilot>(true)) return;
        engine::SceneObject::Create("MenuPilot")->AddComponent<MenuPilot>();
    });
}

void MenuPilot::Start() {
    if (engine::FindObjectOfType<MainMenuController>())
        kind = Screen::MainMenu;
    else if (engine::FindObjectOfType<CameraMovementController>() || engine::FindObjectOfType<TaskSelect>())
        kind = Screen::JobSelection;
    else if (engine::FindObjectOfType<IntroController>())
        kind = Screen::Intro;
    else if (engine::FindObjectOfType<FeedbackController>() || engine::FindObjectOfType<SimpleFeedbackController>())
        kind = Screen::Result;
    else
        kind = Screen::Other;
    if (kind != Screen::Other) engine::Log::Info("Menu pilot: on " + ActiveSceneName());
}

void MenuPilot::OnDisable() {
    if (fingerDown) engine::Input::QueueTouch(PilotFinger, engine::TouchPhase::Canceled, fingerAt);
    fingerDown = false;
}

engine::Button* MenuPilot::WantedOnJobSelection(std::string& what) {
    // The pay cheque covers the screen until it is collected.
    if (auto* shell = engine::FindObjectOfType<TaskSelectController>())
        if (engine::SceneObject* paid = shell->getPaid.Get(); paid && paid->activeInHierarchy()) {
            what = "the pay cheque's button";
            return ButtonUnder(shell->getPaid);
        }

    // The first unlocked level of the build not yet played for all its stars, in the order
    // the screen lists them; when every one is, the first unlocked one again.
    engine::Button* chosen = nullptr;
    engine::Button* replay = nullptr;
    std::string chosenKey;
    for (engine::Button* button : engine::FindObjectsOfType<engine::Button>()) {
        const LevelData* record = nullptr;
        bool inBuild = false;
        int most = 3;
        std::string key;
        if (const TaskSelect* level = button->GetComponent<TaskSelect>()) {
            // A level that earns no stars (the arcade) is no job to finish.
            if (level->stars.empty()) continue;
            record = level->record();
            inBuild = InBuild(level->sceneName);
            most = static_cast<int>(level->stars.size());
            key = level->levelIdentifier;
        } else if (const BonusLevelUI* bonus = button->GetComponent<BonusLevelUI>()) {
            record = bonus->record();
            inBuild = InBuild(bonus->yesSceneIntro) && InBuild(bonus->noSceneIntro);
            most = 1;
            key = bonus->levelIdentifier;
        } else {
            continue;
        }
        if (!record || !inBuild || record->isLocked) continue;
        if (!replay) replay = button;
        if (record->numberOfStars < most) {
            chosen = button;
            chosenKey = key;
            break;
        }
    }
    if (!chosen) chosen = replay;
    if (!chosen) {
        what = "an unlocked level";
        return nullptr;
    }

    // Glide to the level's job site first.
    if (CameraMovementController* selection = engine::FindObjectOfType<CameraMovementController>()) {
        const int site = SiteOf(*selection, chosen->sceneObject());
        if (site >= 0 && site != selection->currentJobIndex) {
            const bool right = site > selection->currentJobIndex;
            what = right ? "the right arrow" : "the left arrow";
            for (engine::Button* arrow : engine::FindObjectsOfType<engine::Button>())
                if (CallsMethod(*arrow, right ? "GoRight" : "GoLeft")) return arrow;
            return ButtonUnder(right ? selection->rightButton : selection->leftButton);
        }
    }
    what = "the button of " + (chosenKey.empty() ? PathOf(chosen->sceneObject()) : chosenKey);
    return chosen;
}

engine::Button* MenuPilot::WantedOnResult(std::string& what) {
    const std::vector<engine::Handle<engine::Image>>* side = nullptr;
    if (auto* full = engine::FindObjectOfType<FeedbackController>())
        side = &full->sideButtons;
    else if (auto* simple = engine::FindObjectOfType<SimpleFeedbackController>())
        side = &simple->sideButtons;
    what = "the result screen's buttons";
    if (!side) return nullptr;

    // A level's result scene follows it in the build, so the button back to index - 1 retries.
    const int resultIndex = engine::SceneManager::BuildIndexOf(ActiveSceneName());
    engine::Button* next = nullptr;
    engine::Button* back = nullptr;
    for (const auto& image : *side) {
        engine::Image* picture = image.Get();
        engine::Button* button = picture ? picture->GetComponent<engine::Button>() : nullptr;
        if (!button) continue;
        const std::string target = TargetOf(*button);
        if (target == "TaskSelect" || target == "MainMenu") {
            if (!back) back = button;
        } else if (CallsMethod(*button, "GoToBonusLevel") ||
                   (!target.empty() &&
                    (resultIndex <= 0 || engine::SceneManager::BuildIndexOf(target) != resultIndex - 1))) {
            if (!next) next = button;
        }
    }
    if (next && !LevelDoneData::isFail) {
        what = "the result screen's next button";
        return next;
    }
    what = "the result screen's button back to the job sites";
    return back ? back : next;
}

engine::Button* MenuPilot::Wanted(std::string& what) {
    switch (kind) {
        case Screen::MainMenu: {
            // A new player is offered the first lesson, and takes it.
            const MainMenuController* menu = engine::FindObjectOfType<MainMenuController>();
            const bool offered = menu && menu->FirstRunPanelShown();
            what = offered ? "the first lesson's button" : "the play button";
            for (engine::Button* button : engine::FindObjectsOfType<engine::Button>()) {
                if (offered ? CallsMethod(*button, "StartFirstLesson")
                            : (CallsMethod(*button, "Play") || TargetOf(*button) == "TaskSelect"))
                    return button;
            }
            return nullptr;
        }
        case Screen::JobSelection:
            return WantedOnJobSelection(what);
        case Screen::Intro: {
            what = "the intro's tap to go on";
            IntroController* intro = engine::FindObjectOfType<IntroController>();
            return intro ? intro->screenButton.Get() : nullptr;
        }
        case Screen::Result:
            return WantedOnResult(what);
        case Screen::Other:
            break;
    }
    return nullptr;
}

bool MenuPilot::TapPoint(engine::Button& button, engine::Vector2& point) {
    if (!button.sceneObject().activeInHierarchy() || !button.isActiveAndEnabled() || !button.IsInteractable())
        return false;
    const engine::Graphic* face = button.targetGraphic.Get();
    if (!face) face = button.GetComponent<engine::Graphic>();
    if (face && !face->isActiveAndEnabled()) return false;
    engine::RectTransform* rect = engine::RectTransform::Of(button);
    if (!rect) return false;

    engine::Canvas::ForceUpdateCanvases();
    const auto corners = rect->GetWorldCorners();
    const engine::Vector2 min{corners[0].x, corners[0].y};
    const engine::Vector2 max{corners[2].x, corners[2].y};
    const engine::Vector2 centre = (min + max) * 0.5f;
    // At rest: a button sliding in is not tapped until it has stopped.
    const bool still = std::fabs(centre.x - lastCentre.x) < 0.5f && std::fabs(centre.y - lastCentre.y) < 0.5f;
    stillFrames = still ? stillFrames + 1 : 0;
    lastCentre = centre;
    if (stillFrames < RestFrames) return false;

    // The centre first, then points spread over the rectangle, where the finger would land on
    // this button and not on something drawn over it.
    const float fractions[] = {0.5f, 0.3f, 0.7f, 0.15f, 0.85f};
    for (float fy : fractions)
        for (float fx : fractions) {
            const engine::Vector2 p{min.x + (max.x - min.x) * fx, min.y + (max.y - min.y) * fy};
            if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(engine::Screen::width) ||
                p.y >= static_cast<float>(engine::Screen::height))
                continue;
            engine::SceneObject* hit = engine::EventSystem::RaycastTop(p);
            if (!hit || !hit->transform().IsChildOf(button.transform())) continue;
            // The click goes to the nearest control up from what the ray hit.
            const engine::Selectable* control = nullptr;
            for (const engine::Transform* t = &hit->transform(); t && !control; t = t->parent())
                control = t->sceneObject().GetComponent<engine::Selectable>();
            if (control != &button) continue;
            point = p;
            return true;
        }
    return false;
}

void MenuPilot::Update() {
    if (kind == Screen::Other) return;
    switch (step) {
        case Step::Look: {
            std::string what;
            engine::Button* button = Wanted(what);
            engine::Vector2 point;
            const bool viewed = kind != Screen::Result || waited >= ResultViewSeconds;
            if (button && viewed && FadeFinished() && TapPoint(*button, point)) {
                engine::Input::QueueTouch(PilotFinger, engine::TouchPhase::Began, point);
                fingerDown = true;
                fingerAt = point;
                engine::Log::Info("Menu pilot: tapping " + PathOf(button->sceneObject()) + " (\"" + LabelOf(*button) +
                                  "\") on " + ActiveSceneName());
                step = Step::Lift;
                break;
            }
            if (!button) stillFrames = 0;
            waited += engine::Time::unscaledDeltaTime;
            if (!warned && waited > patience) {
                warned = true;
                engine::Log::Warning("Menu pilot: " + what + " did not show on " + ActiveSceneName() + " within " +
                                     std::to_string(static_cast<int>(patience)) + " s");
            }
            break;
        }
        case Step::Lift:
            // Lifted where it went down: the event system clicks the button it was pressed on.
            engine::Input::QueueTouch(PilotFinger, engine::TouchPhase::Ended, fingerAt);
            fingerDown = false;
            ++taps;
            settle = 0.0f;
            step = Step::Settle;
            break;
        case Step::Settle:
            // A tap that changes the scene ends this pilot with its scene; one that does not (an
            // arrow, a panel's button) is followed by the next look once the screen has moved.
            settle += engine::Time::unscaledDeltaTime;
            if (settle >= SettleSeconds && !engine::SceneManager::IsLoadPending() && FadeFinished()) {
                step = Step::Look;
                waited = 0.0f;
                warned = false;
                stillFrames = 0;
            }
            break;
    }
}

}  // namespace game
