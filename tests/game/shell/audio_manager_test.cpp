/*
 * Drives AudioManager through its named sounds and checks the result on a RecordingAudioDevice,
 * which counts starts and stops per clip. The fixture renders three short tones into
 * AudioClipLibrary, and MakeManager builds a manager whose table refers to them by clip name.
 * Tests then call Play, Stop or PlayRandomAudio and read either the device's counts or the source
 * held by a Sound entry. The clip library, the manager instance and the time scale are shared
 * state, so the order of setup and cleanup matters.
 */
#include "game/shell/audio_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip_library.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/audio/sound_recipe.h"
#include "engine/audio/sound_synthesizer.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "tests/support/headless_test.h"

using namespace engine;
using game::AudioManager;
using game::Sound;

namespace {

// The recipe text supplies only the one layer; its length is overwritten before rendering, so the
// caller decides how long the clip lasts. A failed ASSERT leaves only this helper, not SetUp.
void AddTone(const std::string& name, float seconds) {
    auto parsed = ParseSoundRecipe(R"({"layers": [{"frequency": 440}]})", name, name);
    ASSERT_TRUE(parsed);
    parsed.recipe->length = seconds;
    AudioClipLibrary::Add(SoundSynthesizer::Render(*parsed.recipe));
}

Sound Entry(const std::string& name, const std::string& clip, bool loop = false, bool playOnCreation = false) {
    Sound s;
    s.name = name;
    s.clip = clip;
    s.volume = 0.5f;
    s.pitch = 1.25f;
    s.loop = loop;
    s.playOnCreation = playOnCreation;
    return s;
}

class AudioManagerTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        AudioClipLibrary::Clear();
        // The system takes ownership of the device and hands back a plain pointer, which the tests
        // use for reading counts.
        device = AudioSystem::UseDevice(std::make_unique<RecordingAudioDevice>());
        AddTone("Dig Dirt", 0.3f);
        AddTone("Hum", 1.0f);
        AddTone("Music", 2.0f);
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        AudioClipLibrary::Clear();
    }

    // A manager built as a scene file builds it: the table is set before creation.
    AudioManager* MakeManager(std::vector<Sound> sounds, const std::string& name = "Audio") {
        // Creation is held open until the table is assigned; a sound marked playOnCreation could
        // not start if the manager set itself up with an empty table.
        Runtime::BeginCreationBatch();
        auto* manager = SceneObject::Create(name)->AddComponent<AudioManager>();
        manager->sounds = std::move(sounds);
        Runtime::EndCreationBatch();
        // For a duplicate this points at a manager that is removing itself, so the duplicate test
        // ignores the result.
        return manager;
    }

    RecordingAudioDevice* device = nullptr;
};

TEST_F(AudioManagerTest, CreationGivesEachSoundItsSourceAndStartsOnlyTheMusic) {
    AudioManager* manager = MakeManager({Entry("Dig Dirt", "Dig Dirt"), Entry("Music", "Music", true, true)});
    ASSERT_EQ(AudioManager::instance(), manager);
    const Sound* dig = manager->Find("Dig Dirt");
    const Sound* music = manager->Find("Music");
    ASSERT_TRUE(dig && dig->source && music && music->source);
    EXPECT_EQ(dig->source->clip, "Dig Dirt");
    EXPECT_FLOAT_EQ(dig->source->volume, 0.5f);
    EXPECT_FLOAT_EQ(dig->source->pitch, 1.25f);
    EXPECT_FALSE(dig->source->loop);
    EXPECT_TRUE(music->source->loop);
    EXPECT_FALSE(dig->source->isPlaying());
    EXPECT_TRUE(music->source->isPlaying());
    EXPECT_EQ(device->StartCount("Music"), 1);
    EXPECT_EQ(device->StartCount("Dig Dirt"), 0);
}

TEST_F(AudioManagerTest, ASoundThatIsPlayingIsNotRestartedAndPlaysAgainOnceItHasEnded) {
    AudioManager* manager = MakeManager({Entry("Dig Dirt", "Dig Dirt")});
    manager->Play("Dig Dirt");
    manager->Play("Dig Dirt");
    EXPECT_EQ(device->StartCount("Dig Dirt"), 1);
    Runtime::RunFrames(30);  // the 0.3 s clip has ended
    manager->Play("Dig Dirt");
    EXPECT_EQ(device->StartCount("Dig Dirt"), 2);
}

TEST_F(AudioManagerTest, StopEndsAPlayingSoundAndIgnoresOneThatIsNotPlaying) {
    // The manager is asked for the entry name, Stick, while the device counts under the clip name,
    // Hum.
    AudioManager* manager = MakeManager({Entry("Stick", "Hum", true)});
    manager->Stop("Stick");
    EXPECT_EQ(device->StopCount("Hum"), 0);
    manager->Play("Stick");
    Runtime::RunFrames(3);
    manager->Stop("Stick");
    EXPECT_EQ(device->StopCount("Hum"), 1);
    EXPECT_FALSE(manager->Find("Stick")->source->isPlaying());
}

TEST_F(AudioManagerTest, AnUnknownNameLogsTheErrorAndPlaysNothing) {
    AudioManager* manager = MakeManager({Entry("Dig Dirt", "Dig Dirt")});
    LogCapture log;
    manager->Play("Drop Dirt");
    manager->Stop("Drop Dirt");
    manager->Play("dig dirt");  // names compare exactly
    // Play and Stop each log this message once.
    EXPECT_EQ(log.Count("Sound: Drop Dirt not found!"), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Sound: dig dirt not found!"));
    EXPECT_EQ(device->ActiveVoiceCount(), 0);
}

TEST_F(AudioManagerTest, ASecondManagerRemovesItselfAndTheFirstStaysInCharge) {
    AudioManager* first = MakeManager({Entry("Dig Dirt", "Dig Dirt")});
    // Its music is marked to play on creation, so a start count of 0 shows that the duplicate gave
    // up before using its table.
    MakeManager({Entry("Music", "Music", true, true)}, "Audio2");
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(AudioManager::instance(), first);
    EXPECT_EQ(SceneObject::Find("Audio2"), nullptr);
    EXPECT_EQ(device->StartCount("Music"), 0);  // the duplicate made no sources

    // Once the first one's object is gone (its scene unloaded), a new manager takes over.
    Destroy(first->sceneObject());
    Runtime::FlushDestroys();
    EXPECT_EQ(AudioManager::instance(), nullptr);
    AudioManager* next = MakeManager({Entry("Music", "Music", true, true)}, "Audio3");
    EXPECT_EQ(AudioManager::instance(), next);
}

TEST_F(AudioManagerTest, PlayRandomAudioPlaysOneOfTheNamesUniformly) {
    AudioManager* manager = MakeManager({Entry("A", "Dig Dirt"), Entry("B", "Hum"), Entry("C", "Music")});
    // A fixed seed makes the 300 picks repeatable. An even choice gives about 100 each, so the
    // bound of 70 leaves room for chance but catches a name that is clearly neglected.
    Random::Seed(7);
    std::vector<int> picks(3);
    for (int i = 0; i < 300; ++i) {
        manager->PlayRandomAudio({"A", "B", "C"});
        for (int k = 0; k < 3; ++k) {
            Sound* s = manager->Find(std::string(1, static_cast<char>('A' + k)));
            if (s->source->isPlaying()) {
                ++picks[static_cast<size_t>(k)];
                // Silenced before the next round; a sound left playing would be counted again
                // without having been picked.
                s->source->Stop();
            }
        }
    }
    for (int count : picks) EXPECT_GT(count, 70);
    LogCapture log;
    manager->PlayRandomAudio({});
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(AudioManagerTest, SoundsKeepPlayingWhileTheGameIsPaused) {
    AudioManager* manager = MakeManager({Entry("Stick", "Hum")});
    manager->Play("Stick");
    // The time scale is global and outlives the test, so it is set back at the end; the checks
    // between are EXPECTs, which do not return early.
    Time::timeScale = 0.0f;
    Runtime::RunFrames(30);
    EXPECT_TRUE(manager->Find("Stick")->source->isPlaying());
    Runtime::RunFrames(40);  // the one-second clip ends on real time
    EXPECT_FALSE(manager->Find("Stick")->source->isPlaying());
    Time::timeScale = 1.0f;
}

}  // namespace
