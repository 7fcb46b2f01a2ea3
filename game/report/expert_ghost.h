#pragma once
#include <optional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/widgets/text.h"
#include "game/report/play_recording.h"

namespace game {

// The expert's machine doing the same job at the same time, as a see-through ghost over the
// player's: a copy of the machine's meshes with their own animator, posed every frame from the
// expert's recording (its ghost samples of the rig's channels, eased between samples) at the
// seconds of play the level has run, and a line saying how far ahead or behind the expert the
// player is by the job's progress. Put into a level when the "ExpertGhost" setting is 1 and the
// expert has a recording of it; never into a replay.
class ExpertGhost : public engine::Component {
    GB_COMPONENT(ExpertGhost, engine::Component)
public:
    // The stored setting: 0 off (the default), 1 on.
    static constexpr const char* SettingKey = "ExpertGhost";
    static constexpr const char* LabelPrefab = "UI/GhostLabel";
    static bool Enabled();
    static void SetEnabled(bool on);
    // Every level loaded from now on gets its ghost while the setting is on.
    static void InstallForLevels();

    // Opacity of the ghost's surfaces.
    float opacity = 0.35f;
    engine::Handle<engine::Text> label;
    GB_FIELDS(opacity, label)

    // The expert's pose and progress seconds into the recording, eased between its samples
    // (the last sample past the end).
    static GhostSample SampleAt(const PlayRecording& recording, double seconds);
    // Seconds the player is behind the expert (negative: ahead) having done progress of the job
    // in seconds: the player's time less the expert's when the expert had done as much. Nullopt
    // before any progress or without samples.
    static std::optional<double> SecondsBehind(const PlayRecording& recording, float progress, double seconds);
    // "12 s behind the expert", "3 s ahead of the expert", "Level with the expert".
    static std::string Describe(double secondsBehind);

    void Start() override;
    void Update() override;

    // The pose shown this frame, and the seconds of play it is for.
    const GhostSample& Pose() const { return pose; }
    double Seconds() const { return seconds; }
    const engine::Transform* Model() const { return model.Get(); }

private:
    void Build();

    const PlayRecording* recording = nullptr;
    engine::Handle<engine::Transform> model;
    engine::Handle<engine::Animator> animator;
    GhostSample pose;
    double seconds = 0.0;
};

}  // namespace game
