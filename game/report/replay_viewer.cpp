/*
 * Plays a recorded attempt back inside its own level by standing in for the main loop's frames.
 * Watch fills the one shared Session and starts the tape; from then on Drive decides for each real
 * frame whether to seek, stand still or run recorded frames. Apart from leaving, the controls only
 * change the Session, so a seek or a pause takes effect at the next Drive call. The tape keeps the
 * position. End hands the frames, the time scale and the pilots back, whether the player leaves or
 * the level changes under the replay.
 */
#include "game/report/replay_viewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loaded_hook.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/reflect/prefab_library.h"
#include "engine/time/time.h"
#include "engine/ui/widgets/image.h"
#include "game/autopilot/pilot_installer.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/excavator/joy_stick_controller.h"
#include "game/excavator/orbit_camera.h"
#include "game/localization/game_texts.h"
#include "game/minigames/city/hoe_ram_button_controller.h"
#include "game/report/attempt_recorder.h"
#include "game/report/play_tape.h"
#include "game/report/replay_runner.h"
#include "game/report/report_screen.h"
#include "game/report/report_texts.h"
#include "game/scoring/pause_panel_controller.h"

namespace game {

GB_REGISTER_COMPONENT(ReplayViewer);

namespace {

// At most this many recorded frames in one real one; a machine too slow for the speed plays
// slower instead of falling further behind.
constexpr int MaxFramesPerShownFrame = 8;
constexpr engine::Color HighlightColor = engine::Color::Hex(0xFFC94A);

struct Session {
    bool active = false;
    bool pilotsWereSuspended = false;
    PlayRecording recording;
    std::string returnScene;
    bool paused = false;
    float speed = 1.0f;
    double budget = 0.0;
    // Set by the controls and taken by Drive at the start of a frame, because seeking may rebuild
    // the level and with it the component that asked.
    std::optional<size_t> seekTo;
};

Session& State() {
    static Session session;
    return session;
}

// May run twice: the pilots' flag is put back only while the session is active, so a second call
// does not overwrite it with an old value.
void End() {
    Session& s = State();
    if (s.active) PilotInstaller::suspended = s.pilotsWereSuspended;
    s.active = false;
    s.seekTo.reset();
    PlayTape::Instance().EndReplay();
    engine::Runtime::SetFrameDriver(nullptr);
    engine::Time::timeScale = 1.0f;
}

void RunOn(size_t frame);

// Builds the level again and runs it to frame without drawing.
void PlayFromStartTo(size_t frame) {
    Session& s = State();
    PlayTape& tape = PlayTape::Instance();
    // Rewound before the level loads, so that the new level's first frame reads the first recorded
    // one.
    tape.BeginReplay(s.recording);
    AttemptRecorder::ForgetLastReplay();
    engine::Time::timeScale = 1.0f;
    // The load has to be immediate, as RunOn steps the level right after it. When it fails, Drive
    // learns of it by active being false.
    if (!engine::SceneManager::LoadSceneNow(s.recording.level)) {
        End();
        return;
    }
    RunOn(frame);
}

// Runs recorded frames without drawing up to frame; stops early should the game stand still
// (a frame that takes no recorded frame).
void RunOn(size_t frame) {
    PlayTape& tape = PlayTape::Instance();
    while (tape.ReplayPosition() < frame && !tape.ReplayDone()) {
        const size_t before = tape.ReplayPosition();
        engine::Runtime::Step(tape.NextStep(), engine::FrameOptions{.render = false});
        // A step that leaves the position where it was would otherwise repeat for ever.
        if (tape.ReplayPosition() == before) break;
    }
}

// The tape only runs forward, so going back costs a run from the start: from 900 to 600 takes 600
// steps, from 600 to 900 only 300.
void RunTo(size_t frame) {
    if (frame < PlayTape::Instance().ReplayPosition())
        PlayFromStartTo(frame);
    else
        RunOn(frame);
}

// Each path through here has to step the runtime at least once, or the picture and the buttons
// would stop for that frame.
void Drive(float realStep) {
    Session& s = State();
    PlayTape& tape = PlayTape::Instance();
    // The level was left another way (the pause panel's buttons): watching ends there.
    if (!s.active || !tape.Replaying() || engine::SceneManager::GetActiveScene().name != s.recording.level) {
        // End takes this driver off, but the present frame is still owed, so it runs as an
        // ordinary one.
        End();
        engine::Runtime::Step(realStep);
        return;
    }
    if (s.seekTo) {
        const size_t target = std::min(*s.seekTo, s.recording.frames.size());
        s.seekTo.reset();
        RunTo(target);
        // Time saved up before the seek is dropped. RunTo has drawn nothing, so the code below
        // still has to show a frame, frozen when paused.
        s.budget = 0.0;
        if (!s.active) {
            engine::Runtime::Step(realStep);
            return;
        }
    }
    if (s.paused || tape.ReplayDone()) {
        engine::Runtime::Step(realStep, engine::FrameOptions{.frozen = true});
        return;
    }
    // With real frames and recorded steps both of 1/60 s, half speed adds 1/120 s: the first frame
    // finds too little and stands frozen, the second runs one recorded frame. Double speed adds
    // 1/30 s and runs two. The 1e-6 keeps rounding from holding back a step that just fits.
    s.budget += static_cast<double>(realStep) * s.speed;
    const std::vector<RecordedFrame>& frames = s.recording.frames;
    size_t at = tape.ReplayPosition();
    int count = 0;
    double taken = 0.0;
    while (count < MaxFramesPerShownFrame && at + static_cast<size_t>(count) < frames.size() &&
           taken + frames[at + static_cast<size_t>(count)].step <= s.budget + 1e-6) {
        taken += frames[at + static_cast<size_t>(count)].step;
        ++count;
    }
    if (count == 0) {
        engine::Runtime::Step(realStep, engine::FrameOptions{.frozen = true});
        return;
    }
    // The rest carries over to the next frame, except at the limit: a real frame of 0.5 s at
    // normal speed runs 8 steps of 1/60 s, about 0.13 s, and forgets the other 0.37 s.
    s.budget = count == MaxFramesPerShownFrame ? 0.0 : s.budget - taken;
    for (int i = 0; i < count; ++i)
        engine::Runtime::Step(tape.NextStep(), engine::FrameOptions{.render = i == count - 1});
}

// Rounds down: 187.42 gives 187, shown as 03:07. A negative time counts as zero.
std::string Clock(double seconds) {
    const int whole = static_cast<int>(std::floor(std::max(0.0, seconds)));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
    return text;
}

}  // namespace

bool ReplayViewer::Watch(PlayRecording recording, std::string returnScene) {
    if (std::optional<std::string> refusal = ReplayRunner::Refusal(recording)) {
        engine::Log::Warning("Replay: " + *refusal);
        return false;
    }
    // Puts the controls over the replayed level once it is built.
    static engine::SceneLoadedHook installer([](engine::Scene& scene) {
        // The hook is registered once, on the first accepted Watch, and stays, so it must check
        // for itself that a replay is on and that the scene is its level.
        const Session& s = State();
        if (!s.active || scene.name != s.recording.level || engine::FindObjectOfType<ReplayViewer>()) return;
        const engine::SceneObject* prefab = engine::PrefabLibrary::Get(ReplayViewer::ControlsPrefab);
        if (!prefab) return;
        engine::Instantiate(*prefab);
    });
    Session& s = State();
    s = Session{};
    s.active = true;
    // The recorded hands play; no pilot joins them.
    s.pilotsWereSuspended = PilotInstaller::suspended;
    PilotInstaller::suspended = true;
    s.recording = std::move(recording);
    s.returnScene = std::move(returnScene);
    AttemptRecorder::ForgetLastReplay();
    PlayTape::Instance().BeginReplay(s.recording);
    engine::Runtime::SetFrameDriver(Drive);
    engine::SceneManager::LoadScene(s.recording.level);
    return true;
}

bool ReplayViewer::Watching() { return State().active; }
bool ReplayViewer::Paused() { return State().paused; }
float ReplayViewer::Speed() { return State().speed; }
size_t ReplayViewer::Position() { return PlayTape::Instance().ReplayPosition(); }
size_t ReplayViewer::Length() { return State().recording.frames.size(); }
void ReplayViewer::SetPaused(bool paused) { State().paused = paused; }
void ReplayViewer::SetSpeed(float speed) {
    State().speed = std::clamp(speed, 0.25f, 4.0f);
    State().paused = false;
}
void ReplayViewer::SeekTo(size_t frame) { State().seekTo = frame; }

void ReplayViewer::StopWatching() {
    Session& s = State();
    if (!s.active) return;
    const std::string back = s.returnScene.empty() ? std::string("Report") : s.returnScene;
    ReportScreen::requestedLevel = s.recording.level;
    End();
    engine::SceneManager::LoadScene(back);
}

void ReplayViewer::Start() {
    // The replay plays the recorded hands: the level's own controls take no touches.
    if (ExcavatorAnimatorController* rig = ExcavatorAnimatorController::instance())
        for (JoyStickController* j : {rig->leftJoyStickController.Get(), rig->rightJoyStickController.Get()})
            if (j)
                if (engine::Image* base = j->GetComponent<engine::Image>()) base->raycastTarget = false;
    for (HoeRamButtonController* b : engine::FindObjectsOfType<HoeRamButtonController>())
        if (engine::Image* image = b->GetComponent<engine::Image>()) image->raycastTarget = false;
    // The level's own pause would stop its stopwatch where the attempt did not; the viewer's
    // play and pause take its place.
    for (PausePanelController* panel : engine::FindObjectsOfType<PausePanelController>()) panel->SetEnabled(false);
    if (engine::SceneObject* pause = engine::SceneObject::Find("PauseButtonReal")) pause->SetActive(false);
}

void ReplayViewer::Update() {
    const Session& s = State();
    const size_t length = std::max<size_t>(1, s.recording.frames.size());
    const size_t at = Position();
    // Moving the bar without a notice keeps this update from coming back through Scrub as a seek.
    if (engine::Slider* bar = scrubBar.Get()) bar->SetValueWithoutNotify(static_cast<float>(at) / length);
    if (engine::Text* t = timeLabel.Get()) {
        double played = 0.0;
        for (size_t i = 0; i < at && i < s.recording.frames.size(); ++i) played += s.recording.frames[i].step;
        t->text = Clock(played) + " / " + Clock(s.recording.Seconds());
    }
    if (engine::Text* t = playLabel.Get())
        t->text =
            GameTexts::Tr(s.paused || PlayTape::Instance().ReplayDone() ? report_texts::Play : report_texts::Pause);
    // Exact comparison works, as 0.5, 1 and 2 have exact float values that SetSpeed's clamp leaves
    // alone; another speed highlights none.
    const std::pair<engine::Handle<engine::Text>*, float> speeds[] = {
        {&halfLabel, 0.5f}, {&normalLabel, 1.0f}, {&doubleLabel, 2.0f}};
    for (const auto& [label, speed] : speeds)
        if (engine::Text* t = label->Get()) t->color = s.speed == speed ? HighlightColor : engine::Color::Hex(0xFFFFFF);
    // A gamepad's right stick orbits the camera, as a drag on the screen does.
    if (ExcavatorAnimatorController* rig = ExcavatorAnimatorController::instance())
        if (OrbitCamera* cam = rig->orbitCam.Get()) {
            const engine::Vector2 stick{engine::Input::GetGamepadAxis(engine::GamepadAxis::RightX),
                                        engine::Input::GetGamepadAxis(engine::GamepadAxis::RightY)};
            // A stick seldom rests at exactly zero, so small deflections are ignored. Full
            // deflection turns by 600 units a second, 10 in a frame of 1/60 s.
            if (std::fabs(stick.x) > 0.15f || std::fabs(stick.y) > 0.15f)
                cam->ApplyDrag(stick * (600.0f * engine::Time::unscaledDeltaTime), 1280.0f);
        }
    if (engine::Input::GetGamepadButtonDown(engine::GamepadButton::B)) StopWatching();
}

void ReplayViewer::TogglePlay() {
    Session& s = State();
    if (PlayTape::Instance().ReplayDone()) {
        // Played to the end: play again from the start.
        s.seekTo = 0;
        // The replay may have been paused at its end; left set, the restarted level would stand
        // frozen at frame 0.
        s.paused = false;
        return;
    }
    s.paused = !s.paused;
}

void ReplayViewer::Scrub(float share) {
    const size_t length = State().recording.frames.size();
    // With 1000 frames a share of 0.25 asks for frame 250, and 1 for the length itself, which
    // plays to the end.
    SeekTo(static_cast<size_t>(std::lround(std::clamp(share, 0.0f, 1.0f) * static_cast<double>(length))));
}

}  // namespace game
