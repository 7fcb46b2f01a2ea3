#pragma once
// A real level scene of the mini-games, loaded headless from the content folder with a
// recording sound device, in a fresh data folder; and a machine part (tag Player, or any tag)
// that a test puts into a volume for a moment, as the excavator's parts meet the props.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/content.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/prefab_library.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

namespace minigames_test {

class LevelScene : public testing_support::HeadlessTest {
protected:
    void Open(const std::string& scene) {
        ASSERT_FALSE(dataFolder.path.empty());
        sound = engine::AudioSystem::UseDevice(std::make_unique<engine::RecordingAudioDevice>());
        engine::Content::Install();
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(scene));
        Step();
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        engine::PrefabLibrary::Clear();
    }

    // A part of the given tag at a point, kinematic like the machine's, until Leave.
    engine::SceneObject* Enter(engine::Vector3 at, const std::string& tag = "Player", float size = 0.2f) {
        engine::Runtime::BeginCreationBatch();
        engine::SceneObject* part = engine::SceneObject::Create("Probe");
        part->tag = tag;
        part->layer = 8;
        part->transform().SetPosition(at);
        part->AddComponent<engine::Rigidbody>()->isKinematic = true;
        auto* box = part->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {size, size, size};
        engine::Runtime::EndCreationBatch();
        Simulate(0.1f);
        return part;
    }
    void Leave(engine::SceneObject* part) {
        engine::Destroy(*part);
        Simulate(0.1f);
    }
    void Touch(const engine::Collider& volume, const std::string& tag = "Player") {
        Leave(Enter(volume.bounds().center, tag));
    }

    int Played(const std::string& clip) const { return sound->StartCount(clip); }

    testing_support::FreshDataFolder dataFolder;
    engine::RecordingAudioDevice* sound = nullptr;
};

}  // namespace minigames_test
