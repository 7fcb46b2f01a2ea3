#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "game/report/play_recording.h"

namespace game {

class ExcavatorAnimatorController;
class HoeRamButtonController;

// The tape every level is played onto and played back from. Recording: each scene built draws
// its own seed from the random source and seeds the source with it, so a level's random numbers
// depend on that seed alone; then, in every frame that moves the game, once the frame's input
// is final, the joysticks are quantised to what a recording keeps (the simulation reads exactly
// what is stored) and the frame is kept with the hammer buttons. Playing: the next build of the
// recording's level takes its seed, clocks and control scheme, and each frame that moves the
// game gets the recorded joysticks and buttons in place of the live ones. Frames in which the
// game's clocks stand still (a pause, a frozen replay frame) are neither kept nor consumed.
class PlayTape final : public engine::EngineSystem {
public:
    // The process's tape (added to the runtime's systems on the first call).
    static PlayTape& Instance();

    // Every level built from now on is recorded (off by default).
    void SetRecording(bool on) { recordingOn = on; }
    bool Recording() const { return recordingOn; }
    // Recordings keep ghost samples (the expert's run).
    void SetKeepGhost(bool on) { keepGhost = on; }

    // The play of the level being played so far: seed, clocks, scheme and frames, level empty
    // before a level was built. Valid until the next scene is built.
    const PlayRecording& Capture() const { return capture; }
    // The attempt is over: later frames of this level are not kept.
    void StopCapture() { capturing = false; }

    // Plays recording from the next build of its level on.
    void BeginReplay(PlayRecording recording);
    // Back to live input; the control scheme the replay set is put back.
    void EndReplay();
    bool Replaying() const { return replay.has_value(); }
    // The recording being played; valid while Replaying().
    const PlayRecording& Replay() const { return *replay; }
    // Frames of the replay played so far.
    size_t ReplayPosition() const { return next; }
    bool ReplayDone() const { return !replay || next >= replay->frames.size(); }
    // The unscaled step of the next recorded frame (1/60 s past the end).
    float NextStep() const;

    void OnSceneBuilding(std::string_view sceneName) override;
    void OnInputApplied() override;
    void OnReset() override;

private:
    void Bind();
    void Record();
    void Play();

    bool recordingOn = false;
    bool keepGhost = false;
    bool capturing = false;
    bool bound = false;
    PlayRecording capture;
    std::optional<PlayRecording> replay;
    bool replayBuilt = false;
    size_t next = 0;
    std::optional<int> savedControls;
    std::optional<int> savedSAEISO;
    engine::Handle<ExcavatorAnimatorController> rig;
    std::vector<engine::Handle<HoeRamButtonController>> buttons;
};

}  // namespace game
