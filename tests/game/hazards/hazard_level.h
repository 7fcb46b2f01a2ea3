#pragma once
// The site hazards' test level, built in code: real trigger volumes, a kinematic "machine"
// whose parts are tagged like the excavator's, a score manager, an audio manager whose clips are
// short tones, and a recording guide character bound as the level's guide.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip_library.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/audio/sound_recipe.h"
#include "engine/audio/sound_synthesizer.h"
#include "engine/core/scene_object.h"
#include "engine/core/service_slot.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/hazards/car.h"
#include "game/shell/audio_manager.h"
#include "game/shell/guide.h"
#include "tests/game/scoring/level_fixture.h"

namespace hazards_test {

using scoring_test::kFrame;

// The guide character as the hazards reach it: counts its exclamations; isRunning stands for a
// bubble on screen.
class RecordingGuide : public engine::Component, public game::Guide {
    GB_COMPONENT(RecordingGuide, engine::Component)
public:
    bool isRunning = false;
    int exclamations = 0;
    void Awake() override { engine::ServiceSlot<game::Guide>::Bind(this); }
    void ShowExclamation() override { ++exclamations; }
    bool IsRunning() const override { return isRunning; }
};

inline const std::vector<std::string> kSounds = {"TreeHit",     "WorkerHit",     "Swing1",       "Swing2",
                                                 "Break Stake", "Drone_Explode", "VehicleCrash", "Task Fail"};

// A controller with one trigger per name; each trigger plays the state of the same name from
// any state, so the current state tells which trigger fired last.
inline std::shared_ptr<const engine::AnimatorController> TriggerController(std::initializer_list<std::string> triggers,
                                                                           float stateSeconds = 0.5f) {
    std::string params, clips, states = R"({"name": "Idle"})", transitions;
    for (const std::string& t : triggers) {
        params += std::string(params.empty() ? "" : ",") + R"({"name": ")" + t + R"(", "type": "trigger"})";
        clips += std::string(clips.empty() ? "" : ",") + "\"" + t + "\": {\"length\": " + std::to_string(stateSeconds) +
                 ", \"curves\": []}";
        states += R"(, {"name": ")" + t + R"(", "clip": ")" + t + R"(", "loop": false})";
        transitions += std::string(transitions.empty() ? "" : ",") + R"({"from": "*", "to": ")" + t +
                       R"(", "conditions": [{"parameter": ")" + t + R"("}], "canTransitionToSelf": true})";
    }
    const std::string json = R"({"name": "Test", "parameters": [)" + params + R"(], "clips": {)" + clips +
                             R"(}, "layers": [{"states": [)" + states + R"(], "transitions": [)" + transitions + "]}]}";
    auto parsed = engine::AnimatorController::Parse(json, "test controller");
    EXPECT_TRUE(parsed) << parsed.error;
    return parsed.controller;
}

inline std::string StateOf(const engine::Animator* animator) {
    return animator ? animator->GetCurrentAnimatorStateInfo(0).name : std::string("<none>");
}

class HazardLevel : public scoring_test::LevelFixture {
protected:
    // Runs before the level is built (a fixture that loads a scene first).
    virtual void BeforeBuild() {}

    void SetUp() override {
        LevelFixture::SetUp();
        BeforeBuild();
        engine::AudioClipLibrary::Clear();
        device = engine::AudioSystem::UseDevice(std::make_unique<engine::RecordingAudioDevice>());
        for (const std::string& name : kSounds) {
            auto parsed = engine::ParseSoundRecipe(R"({"length": 0.05, "layers": [{"frequency": 440}]})", name, name);
            ASSERT_TRUE(parsed);
            engine::AudioClipLibrary::Add(engine::SoundSynthesizer::Render(*parsed.recipe));
        }
        engine::Runtime::BeginCreationBatch();
        auto* audio = engine::SceneObject::Create("AudioManager")->AddComponent<game::AudioManager>();
        for (const std::string& name : kSounds) audio->sounds.push_back({.name = name, .clip = name});
        score = MakeLevel();
        guide = engine::SceneObject::Create("Guide")->AddComponent<RecordingGuide>();
        machine = engine::SceneObject::Create("Machine");
        machine->transform().SetPosition(kParked);
        machine->AddComponent<engine::Rigidbody>()->Apply({.useGravity = false, .isKinematic = true});
        bucket = Part("Bucket");
        stick = Part("Stick");
        stick->SetActive(false);
        engine::Runtime::EndCreationBatch();
        Run(kFrame);
    }
    void TearDown() override {
        LevelFixture::TearDown();
        engine::AudioClipLibrary::Clear();
    }

    engine::SceneObject* Part(const std::string& name) {
        engine::SceneObject* part = engine::SceneObject::Create(name, &machine->transform());
        part->tag = "Player";
        part->layer = 8;
        auto* box = part->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {0.4f, 0.4f, 0.4f};
        return part;
    }

    // A trigger volume one metre across at a spot of the site, with the hazard on it.
    template <class T>
    T* Hazard(engine::Vector3 at, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* volume = engine::SceneObject::Create("Volume", parent ? &parent->transform() : nullptr);
        volume->transform().SetPosition(at);
        auto* box = volume->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {1, 1, 1};
        return volume->AddComponent<T>();
    }

    // An object carrying an animation controller, for the hazards that animate their parent.
    engine::SceneObject* Animated(const std::string& name, std::initializer_list<std::string> triggers) {
        engine::SceneObject* object = engine::SceneObject::Create(name);
        object->AddComponent<engine::Animator>()->SetController(TriggerController(triggers));
        return object;
    }

    static engine::ParticleSystem* Effect(const std::string& name) {
        auto* effect = engine::SceneObject::Create(name)->AddComponent<engine::ParticleSystem>();
        effect->main.playOnAwake = false;
        // Created playing (its object was active); the hazard starts it.
        effect->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
        return effect;
    }

    // The machine drives into the volume at that spot and back out, with tag on its bucket.
    void Touch(engine::Vector3 at, const std::string& tag = "Player") {
        bucket->tag = tag;
        machine->transform().SetPosition(at);
        Run(3 * kFrame);
        machine->transform().SetPosition(kParked);
        Run(3 * kFrame);
    }

    int Played(const std::string& sound) const { return device->StartCount(sound); }

    static constexpr engine::Vector3 kParked{0, 0, -50};
    engine::RecordingAudioDevice* device = nullptr;
    game::ScoreManager* score = nullptr;
    RecordingGuide* guide = nullptr;
    engine::SceneObject* machine = nullptr;
    engine::SceneObject* bucket = nullptr;
    engine::SceneObject* stick = nullptr;
};

// A lane of the road: its animator drives the car for driveSeconds after "Drive", then the car
// waits at the start again.
inline game::Car* MakeCar(engine::SceneObject& traffic, const std::string& name, float driveSeconds) {
    engine::SceneObject* lane = engine::SceneObject::Create(name, &traffic.transform());
    const std::string json = R"({"name": "Lane", "parameters": [{"name": "Drive", "type": "trigger"}],
        "clips": {"Drive": {"length": )" +
                             std::to_string(driveSeconds) + R"(, "curves": []}},
        "layers": [{"states": [{"name": "Idle"}, {"name": "Drive", "clip": "Drive", "loop": false}],
          "transitions": [{"from": "Idle", "to": "Drive", "conditions": [{"parameter": "Drive"}]},
                          {"from": "Drive", "to": "Idle", "exitTime": 1}]}]})";
    auto parsed = engine::AnimatorController::Parse(json, name);
    EXPECT_TRUE(parsed) << parsed.error;
    lane->AddComponent<engine::Animator>()->SetController(parsed.controller);
    engine::SceneObject* body = engine::SceneObject::Create("Body", &lane->transform());
    body->AddComponent<engine::MeshRenderer>()->materialName = "Unpainted";
    return body->AddComponent<game::Car>();
}

}  // namespace hazards_test
