/*
 * Stands between the input and the simulation: once a frame's input is in, it either stores the
 * joysticks and buttons or overwrites them. A scene build drops the previous scene's handles and
 * then starts a capture or hands over to a waiting replay. The first moving frame afterwards looks
 * up the rig and the buttons. Whoever drives a replay reads the next step before running the
 * frame, because playing the frame moves the position on.
 */
#include "game/report/play_tape.h"

#include <string>

#include "engine/base/random.h"
#include "engine/core/scene_object.h"
#include "engine/io/player_prefs.h"
#include "engine/time/time.h"
#include "game/excavator/controls.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/excavator/joy_stick_controller.h"
#include "game/minigames/city/hoe_ram_button_controller.h"
#include "game/objectives/job_progress.h"
#include "game/scoring/score_manager.h"

namespace game {
namespace {

// No value means the key is absent, which differs from a stored 0; restoring it deletes the key
// instead of leaving a default behind.
std::optional<int> StoredInt(std::string_view key) {
    if (!engine::PlayerPrefs::HasKey(key)) return std::nullopt;
    return engine::PlayerPrefs::GetInt(key, 0);
}

void RestoreInt(std::string_view key, const std::optional<int>& value) {
    if (value)
        engine::PlayerPrefs::SetInt(key, *value);
    else
        engine::PlayerPrefs::DeleteKey(key);
}

}  // namespace

PlayTape& PlayTape::Instance() { return engine::Runtime::InstalledSystem<PlayTape>(); }

float PlayTape::NextStep() const {
    if (!replay || next >= replay->frames.size()) return 1.0f / 60.0f;
    return replay->frames[next].step;
}

void PlayTape::BeginReplay(PlayRecording recording) {
    // Ends an earlier replay first, so the scheme it replaced is back in the preferences before
    // the next build saves it.
    EndReplay();
    replay = std::move(recording);
    replayBuilt = false;
    next = 0;
}

void PlayTape::EndReplay() {
    if (!replay) return;
    // The scheme is saved when the replay's level is built; restoring before that could delete the
    // player's keys.
    if (replayBuilt) {
        RestoreInt(ControlsKey, savedControls);
        RestoreInt(ControlsSAEISOKey, savedSAEISO);
    }
    replay.reset();
    replayBuilt = false;
    next = 0;
}

// Forgets what belongs to the scene but keeps the recording switches and a loaded replay.
void PlayTape::OnReset() {
    capturing = false;
    bound = false;
    rig = {};
    buttons.clear();
}

void PlayTape::OnSceneBuilding(std::string_view sceneName) {
    capturing = false;
    bound = false;
    rig = {};
    buttons.clear();
    // A replay claims one build. A later build of the same level neither rewinds the frames nor
    // saves the scheme again, which by then is the replay's own.
    if (replay && !replayBuilt && sceneName == replay->level) {
        replayBuilt = true;
        next = 0;
        savedControls = StoredInt(ControlsKey);
        savedSAEISO = StoredInt(ControlsSAEISOKey);
        engine::PlayerPrefs::SetInt(ControlsKey, replay->controls);
        engine::PlayerPrefs::SetInt(ControlsSAEISOKey, replay->controlsSAEISO);
        engine::Random::Seed(replay->seed);
        engine::Runtime::SetClocks(replay->clocks);
        return;
    }
    // A loaded replay blocks new captures, even while it waits for its level.
    if (replay || !recordingOn) return;
    capture = PlayRecording{};
    capture.level = std::string(sceneName);
    capture.seed = engine::Random::NextU64();
    engine::Random::Seed(capture.seed);
    capture.clocks = engine::Runtime::Clocks();
    capture.controls = engine::PlayerPrefs::GetInt(ControlsKey, 0) != 0 ? 1 : 0;
    capture.controlsSAEISO = engine::PlayerPrefs::GetInt(ControlsSAEISOKey, 0) != 0 ? 1 : 0;
    capturing = true;
}

void PlayTape::Bind() {
    if (bound) return;
    bound = true;
    rig = ExcavatorAnimatorController::instance();
    for (HoeRamButtonController* b : engine::FindObjectsOfType<HoeRamButtonController>()) {
        // A frame has eight button bits, and a button's place in this list is its bit, so a replay
        // relies on the search giving the same order.
        if (buttons.size() == 8) break;
        buttons.emplace_back(b);
    }
    // Only a level (a scene that rates its job) is worth keeping.
    if (!ScoreManager::instance()) capturing = false;
}

void PlayTape::OnInputApplied() {
    // A frame in which the game's clocks stand still changes nothing a recording holds.
    if (engine::Time::deltaTime <= 0.0f) return;
    // A replay still waiting for its level leaves this frame to the capture, if one is running.
    if (replay && replayBuilt)
        Play();
    else if (capturing)
        Record();
}

void PlayTape::Record() {
    Bind();
    // Bind clears the flag when the scene turns out to be no level.
    if (!capturing) return;
    if (capture.frames.size() >= PlayRecording::MaxFrames) {
        capturing = false;
        return;
    }
    RecordedFrame f;
    f.step = engine::Time::unscaledDeltaTime;
    if (ExcavatorAnimatorController* r = rig.Get()) {
        JoyStickController* sticks[2] = {r->leftJoyStickController.Get(), r->rightJoyStickController.Get()};
        for (int s = 0; s < 2; ++s) {
            JoyStickController* j = sticks[s];
            if (!j) continue;
            // A value stored as 64 goes back to the stick as 64/127, about 0.504, which is what a
            // replay will set.
            f.axes[static_cast<size_t>(2 * s)] = RecordedFrame::Quantise(j->RawX());
            f.axes[static_cast<size_t>(2 * s + 1)] = RecordedFrame::Quantise(j->RawY());
            // The simulation reads what the recording keeps.
            j->SetX(RecordedFrame::Value(f.axes[static_cast<size_t>(2 * s)]));
            j->SetY(RecordedFrame::Value(f.axes[static_cast<size_t>(2 * s + 1)]));
        }
    }
    // Buttons 0 and 2 held give 1 | 4 = 5.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (const HoeRamButtonController* b = buttons[i].Get(); b && b->buttonPressed)
            f.buttons |= static_cast<uint8_t>(1u << i);
    // The size is this frame's index, as the frame is added below: samples fall on frames 0, 6,
    // 12. Without a rig the channels stay 0.
    if (keepGhost && capture.frames.size() % PlayRecording::GhostInterval == 0) {
        GhostSample g;
        if (const ExcavatorAnimatorController* r = rig.Get())
            g.channels = {r->boom.NormalizedTime(), r->stick.NormalizedTime(), r->bucket.NormalizedTime(),
                          r->rotate.NormalizedTime(), r->stickAndBucket.NormalizedTime()};
        if (const JobProgress* job = JobProgress::Current()) g.progress = ProgressFraction(job->Progress());
        capture.ghost.push_back(g);
    }
    capture.frames.push_back(f);
}

void PlayTape::Play() {
    Bind();
    RecordedFrame f;
    // Past the last frame f keeps its defaults, so the sticks are centred and the buttons
    // released.
    if (next < replay->frames.size()) f = replay->frames[next++];
    if (ExcavatorAnimatorController* r = rig.Get()) {
        JoyStickController* sticks[2] = {r->leftJoyStickController.Get(), r->rightJoyStickController.Get()};
        for (int s = 0; s < 2; ++s) {
            JoyStickController* j = sticks[s];
            if (!j) continue;
            j->SetX(RecordedFrame::Value(f.axes[static_cast<size_t>(2 * s)]));
            j->SetY(RecordedFrame::Value(f.axes[static_cast<size_t>(2 * s + 1)]));
            // The knob shows what the player's thumb did.
            j->inputPoint = {j->RawX(), j->RawY()};
            j->PlaceKnob();
        }
    }
    // Writes released buttons too, so a live press does not stay: 5 presses buttons 0 and 2 and
    // releases 1.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (HoeRamButtonController* b = buttons[i].Get()) b->buttonPressed = (f.buttons >> i) & 1u;
}

}  // namespace game
