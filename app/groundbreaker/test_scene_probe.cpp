/*
 * A component that logs its references on waking, then on start counts itself in the stored
 * settings and places an optional marker, so a scene's wiring shows in the log.
 */
#include "app/groundbreaker/test_scene_probe.h"

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/transform.h"
#include "engine/io/player_prefs.h"
#include "engine/time/time.h"

namespace game {

GB_REGISTER_COMPONENT(TestSceneProbe);

void TestSceneProbe::Awake() {
    engine::Log::Info("TestSceneProbe " + label + ": target " + (target ? target->name() : std::string("none")) +
                      ", partner " + (partner ? partner->label : std::string("none")) + ", template " +
                      (markerTemplate ? markerTemplate->name : std::string("none")));
}

void TestSceneProbe::Start() {
    if (!startCounterKey.empty())
        engine::PlayerPrefs::SetInt(startCounterKey, engine::PlayerPrefs::GetInt(startCounterKey) + 1);
    if (!markerTemplate) return;
    engine::SceneObject* placed = engine::Instantiate(*markerTemplate, &transform());
    // When nothing was placed, marker keeps its earlier value.
    if (!placed) return;
    placed->transform().SetLocalPosition(markerOffset);
    marker = placed;
    engine::Log::Info("TestSceneProbe " + label + ": placed " + placed->name);
}

void TestSceneProbe::Update() {
    // Scaling by the frame time keeps the turn independent of frame rate: speed 90 and gain 2 give
    // 3 per 1/60 s frame.
    if (mode == ProbeMode::Spin) transform().Rotate({0, speed * settings.gain * engine::Time::deltaTime, 0});
}

}  // namespace game
