#pragma once
#include <cstddef>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/text.h"
#include "game/report/play_recording.h"

namespace game {

// Watching a recorded attempt again in its level. Watch loads the level with the recording on
// the tape and takes over the main loop's frames: each real frame runs as many recorded frames
// as the speed asks (0.5, 1 or 2 times), drawing only the last, or a frozen frame when paused,
// between frames at half speed and at the end, so the camera still orbits and the buttons
// still answer. Seeking back builds the level again and runs the frames up to the point
// headless-fast without drawing them. The controls (a prefab over the level's HUD: "REPLAY",
// play/pause, the speeds, the scrub bar, the time and the way back) are this component's;
// leaving returns to the scene Watch was given. The recorded attempt is neither stored nor
// shared again.
class ReplayViewer : public engine::Component {
    GB_COMPONENT(ReplayViewer, engine::Component)
public:
    static constexpr const char* ControlsPrefab = "UI/ReplayControls";

    engine::Handle<engine::Text> playLabel;
    engine::Handle<engine::Text> timeLabel;
    engine::Handle<engine::Slider> scrubBar;
    // The speed buttons' labels, highlighted while their speed plays.
    engine::Handle<engine::Text> halfLabel;
    engine::Handle<engine::Text> normalLabel;
    engine::Handle<engine::Text> doubleLabel;
    GB_FIELDS(playLabel, timeLabel, scrubBar, halfLabel, normalLabel, doubleLabel)
    GB_METHODS(TogglePlay, PlayHalfSpeed, PlayNormalSpeed, PlayDoubleSpeed, Scrub, Leave)

    // Starts watching recording (refused with false when the level cannot play it): its level
    // loads at the end of the frame. Leaving returns to returnScene.
    static bool Watch(PlayRecording recording, std::string returnScene);
    static bool Watching();
    static bool Paused();
    static float Speed();
    // Frames of the recording played so far, and in all.
    static size_t Position();
    static size_t Length();
    static void SetPaused(bool paused);
    static void SetSpeed(float speed);
    // Goes to frame (at the next frame): forward by running on, back by playing again from the start.
    static void SeekTo(size_t frame);
    // Ends watching and loads the scene Watch was given.
    static void StopWatching();

    void Start() override;
    void Update() override;

    void TogglePlay();
    void PlayHalfSpeed() { SetSpeed(0.5f); }
    void PlayNormalSpeed() { SetSpeed(1.0f); }
    void PlayDoubleSpeed() { SetSpeed(2.0f); }
    // From the scrub bar: a share 0..1 of the recording.
    void Scrub(float share);
    void Leave() { StopWatching(); }

private:
    bool updatingBar = false;
};

}  // namespace game
