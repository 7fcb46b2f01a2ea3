#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace game {

GB_ENUM(ProbeMode, Idle, Spin)

struct ProbeSettings {
    float gain = 1.0f;
    std::vector<int> steps;
    GB_RECORD(gain, steps)
};

// The component of content/scenes/Test.json, which proves the data path from file to running
// objects: its fields cover every kind a scene file can set, Awake reports what its
// references point at (they are resolved before any Awake), Start places a clone of
// markerTemplate and counts its starts in the stored settings under startCounterKey (when
// set), and Update turns the object while mode is Spin.
class TestSceneProbe : public engine::Component {
    GB_COMPONENT(TestSceneProbe, engine::Component)
public:
    std::string label;
    // Degrees per second of scaled time about the object's Y axis.
    float speed = 0.0f;
    ProbeMode mode = ProbeMode::Idle;
    engine::Color tint;
    // Local position of the marker placed at start.
    engine::Vector3 markerOffset;
    engine::Handle<engine::Transform> target;
    engine::Handle<TestSceneProbe> partner;
    engine::Handle<engine::SceneObject> markerTemplate;
    std::vector<engine::Vector3> waypoints;
    ProbeSettings settings;
    std::string startCounterKey;
    GB_FIELDS(label, speed, mode, tint, markerOffset, target, partner, markerTemplate, waypoints, settings,
              startCounterKey)

    void Awake() override;
    void Start() override;
    void Update() override;

    // The marker placed at start, if any.
    engine::Handle<engine::SceneObject> marker;
};

}  // namespace game
