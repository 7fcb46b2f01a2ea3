/*
 * Drives audio sources through fixed 1/60 s frames and checks both what a source reports and what
 * reached the sound device. The fixture installs a recording device, fills the clip library with
 * two synthesised tones, and creates a source that takes its clips from there by name. Tests set
 * fields on the source or the static listener, run frames so the change takes effect, then count
 * the device's events. The last test swaps in an OpenAL loopback device and measures the rendered
 * samples instead.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip_library.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/openal_audio_device.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/audio/sound_recipe.h"
#include "engine/audio/sound_synthesizer.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "tests/support/headless_test.h"

using namespace engine;

namespace {

constexpr float Frame = 1.0f / 60.0f;

// The clip goes into the library under the recipe's name, which is how a source's clip field or
// PlayOneShot finds it. Length is overwritten after parsing, so one recipe text serves tones of
// different lengths.
std::shared_ptr<const AudioClip> Tone(const std::string& name, float seconds) {
    auto parsed = ParseSoundRecipe(R"({"layers": [{"frequency": 440}]})", name, name);
    EXPECT_TRUE(parsed);
    parsed.recipe->length = seconds;
    auto clip = SoundSynthesizer::Render(*parsed.recipe);
    AudioClipLibrary::Add(clip);
    return clip;
}

class AudioSourceTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        AudioClipLibrary::Clear();
        // The audio system takes ownership; this raw pointer only lets the tests read the recorded
        // events and goes out of use once another device is installed.
        device = AudioSystem::UseDevice(std::make_unique<RecordingAudioDevice>());
        Tone("Beep", 0.1f);
        Tone("Hum", 0.5f);
        source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    void TearDown() override {
        // The base tear-down comes first, so the recording device is still installed while it
        // runs.
        HeadlessTest::TearDown();
        AudioSystem::SetDevice(nullptr);
    }

    RecordingAudioDevice* device = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, LoopingSourceKeepsPlayingWhileTheTimeScaleIsZero) {
    source->clip = "Hum";
    source->loop = true;
    source->Play();
    Time::timeScale = 0.0f;
    // Sound time follows unscaled time, so the clip advances although Time::time stays at 0.
    Runtime::RunFrames(170, Frame);
    EXPECT_EQ(Time::time, 0.0);
    EXPECT_TRUE(source->isPlaying());
    // 170 frames of unscaled time is 2.833 s: the half-second clip wrapped five times.
    EXPECT_NEAR(source->time(), 170 * Frame - 2.5f, 1e-3f);
    // Wrapping round is no restart: five wraps still count as one start and no stop.
    EXPECT_EQ(device->StartCount("Hum"), 1);
    EXPECT_EQ(device->StopCount("Hum"), 0);

    // A sound that does not loop still ends on time while the game is paused.
    source->PlayOneShot("Beep");
    // Beep lasts 0.1 s, which is six frames; the seventh leaves room for rounding in the summed
    // frame times.
    Runtime::RunFrames(7, Frame);
    EXPECT_EQ(device->StopCount("Beep"), 1);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndByThemselves) {
    source->PlayOneShot("Beep", 0.5f);
    source->PlayOneShot("Beep");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->voiceCount(), 2);
    EXPECT_EQ(device->StartCount("Beep"), 2);
    // The first recorded event must be the first one-shot's start, carrying its volume. 0.5 is
    // exact in binary, so plain equality works.
    ASSERT_EQ(device->Events().front().value, 0.5) << "the one-shot's volume scale";
    // Five frames are 0.083 s, short of Beep's 0.1 s; two more make 0.117 s, past its end.
    Runtime::RunFrames(5, Frame);
    EXPECT_EQ(source->voiceCount(), 2);
    Runtime::RunFrames(2, Frame);
    EXPECT_EQ(source->voiceCount(), 0);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device->StopCount("Beep"), 2);
    EXPECT_EQ(device->ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayStopPauseAndPitch) {
    source->clip = "Hum";
    source->Play();
    Runtime::RunFrames(6, Frame);
    EXPECT_NEAR(source->time(), 0.1f, 1e-4f);
    // Play restarts; Stop ends main clip and one-shots alike.
    source->Play();
    EXPECT_EQ(source->time(), 0.0f);
    // Restarting replaces the voice: the old one is stopped and a new one started, hence two
    // starts and one stop.
    EXPECT_EQ(device->StartCount("Hum"), 2);
    EXPECT_EQ(device->StopCount("Hum"), 1);

    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    Runtime::RunFrames(10, Frame);
    EXPECT_EQ(source->time(), 0.0f);
    source->UnPause();
    // Time was held at 0 by the pause, so six frames at double speed give 6 / 60 * 2 = 0.2 s.
    source->pitch = 2.0f;
    Runtime::RunFrames(6, Frame);
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f) << "pitch 2 plays twice as fast";
    EXPECT_TRUE(std::any_of(device->Events().begin(), device->Events().end(), [](const AudioDeviceEvent& e) {
        return e.call == AudioDeviceCall::Pitch && e.value == 2.0;
    }));

    source->PlayOneShot("Beep");
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device->ActiveVoiceCount(), 0);
    // A non-looping clip ends at its end; SetTime while stopped sets where Play starts.
    source->pitch = 1.0f;
    // Starting at 0.45 s, four frames add 0.067 s and pass the clip's 0.5 s end. The position then
    // returns to 0, so the next Play would begin at the start.
    source->SetTime(0.45f);
    source->Play();
    EXPECT_NEAR(source->time(), 0.45f, 1e-6f);
    Runtime::RunFrames(4, Frame);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, ListenerPauseAndMasterVolume) {
    auto* menuClick = SceneObject::Create("Menu")->AddComponent<AudioSource>();
    menuClick->playOnAwake = false;
    menuClick->ignoreListenerPause = true;
    menuClick->clip = "Hum";
    source->clip = "Hum";
    source->Play();
    menuClick->Play();
    // Set before any frame has run, so the held source must still stand at exactly 0 while the one
    // that ignores the pause moves on.
    AudioListener::pause = true;
    AudioListener::volume = 0.25f;
    Runtime::RunFrames(6, Frame);
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_TRUE(source->isPlaying()) << "held by the listener, not stopped";
    EXPECT_NEAR(menuClick->time(), 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(device->masterVolume(), 0.25f);
    AudioListener::pause = false;
    source->volume = 0.5f;
    Runtime::RunFrames(6, Frame);
    EXPECT_NEAR(source->time(), 0.1f, 1e-4f);
    const auto& last = device->Events();
    EXPECT_TRUE(std::any_of(last.begin(), last.end(), [](const AudioDeviceEvent& e) {
        return e.call == AudioDeviceCall::Gain && e.value == 0.5;
    }));
    // One pause in total: the held voice is paused once rather than on each of the six frames, and
    // the ignoring source gets none.
    EXPECT_EQ(std::count_if(last.begin(), last.end(),
                            [](const AudioDeviceEvent& e) { return e.call == AudioDeviceCall::Pause; }),
              1);
}

TEST_F(AudioSourceTest, EnablingPlaysOnAwakeAndDisablingStops) {
    auto* object = SceneObject::Create("Music");
    // The object is inactive while the clip is set, so activating it is the moment playback
    // starts. playOnAwake is left at its default here.
    object->SetActive(false);
    auto* music = object->AddComponent<AudioSource>();
    music->clip = "Hum";
    music->loop = true;
    object->SetActive(true);
    EXPECT_TRUE(music->isPlaying());
    object->SetActive(false);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(device->ActiveVoiceCount(), 0);

    LogCapture log;
    music->Play();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioSource on Music cannot play while it is disabled"));
    // Activating starts the music again, so Destroy has a live voice to end; one frame is run
    // before checking that it has gone.
    object->SetActive(true);
    Destroy(*object);
    Runtime::RunFrames(1, Frame);
    EXPECT_EQ(device->ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, MissingClipsAreReportedOnce) {
    LogCapture log;
    source->clip = "No Such Sound";
    source->Play();
    source->Play();
    source->PlayOneShot("No Such Sound");
    // Three requests for the same missing name, through Play and PlayOneShot alike, log a single
    // error.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_FALSE(source->isPlaying());
    for (const char* bad : {"../secret", "a/b", ".hidden", ""})
        EXPECT_TRUE(AudioClipLibrary::FileFor(bad).empty()) << bad;
    // Found although SetUp cleared the library and added only Beep and Hum, so a clip need not
    // have been added by hand to exist.
    EXPECT_TRUE(AudioClipLibrary::Exists("Dig Dirt"));
    EXPECT_FALSE(AudioClipLibrary::Exists("No Such Sound"));
}

TEST_F(AudioSourceTest, SoundsMoveToANewDeviceAndAMissingOneIsReportedOnce) {
    source->clip = "Hum";
    source->loop = true;
    source->Play();
    Runtime::RunFrames(6, Frame);
    auto* next = AudioSystem::UseDevice(std::make_unique<RecordingAudioDevice>());
    // The playing loop is started on the new device without another Play call. From here on the
    // test reads next, not device.
    EXPECT_EQ(next->StartCount("Hum"), 1);
    EXPECT_TRUE(source->isPlaying());

    LogCapture log;
    // A null device is refused and the current one stays installed; the second identical failure
    // adds no warning.
    EXPECT_FALSE(AudioSystem::UseOutputDevice(nullptr, "no OpenAL output device"));
    EXPECT_FALSE(AudioSystem::UseOutputDevice(nullptr, "no OpenAL output device"));
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Audio: no sound device could be opened (no OpenAL output device); the game runs silent"));
    EXPECT_EQ(&AudioSystem::Device(), next) << "the silent game keeps timing sounds";
}

// Hears what the game plays through OpenAL's loopback device: no sound card involved.
TEST_F(AudioSourceTest, LoopbackDeviceHearsPlayingSources) {
    std::string error;
    auto loopback = OpenAlAudioDevice::OpenLoopback(AudioClip::DefaultFrequency, &error);
    if (!loopback) GTEST_SKIP() << "no OpenAL loopback device: " << error;
    OpenAlAudioDevice* out = AudioSystem::UseDevice(std::move(loopback));
    std::vector<int16_t> buffer(2 * 2205);
    // Each call renders the next stretch of sound, so a call whose result is dropped skips the
    // buffer in which a change is still settling. Samples are widened to int before abs, because
    // 32768 does not fit in 16 bits.
    auto peak = [&] {
        out->RenderLoopback(buffer);
        int p = 0;
        for (int16_t s : buffer) p = std::max(p, std::abs(static_cast<int>(s)));
        return p;
    };
    // OpenAL dithers its 16-bit output: silence reads as a sample or two of noise.
    constexpr int Silent = 2;
    EXPECT_LE(peak(), Silent);
    source->clip = "Hum";
    source->loop = true;
    source->Play();
    Runtime::RunFrames(1, Frame);
    const int loud = peak();
    EXPECT_GT(loud, 10000);
    // Volume changes are smoothed over a few samples; the next buffer is settled.
    source->volume = 0.1f;
    Runtime::RunFrames(1, Frame);
    peak();
    // A volume of 0.1 scales the peak to a tenth, accepted between 8 % and 12 % of the loud one.
    EXPECT_NEAR(peak(), loud * 0.1, loud * 0.02);
    source->Stop();
    peak();
    EXPECT_LE(peak(), Silent);
    source->volume = 1.0f;
    source->Play();
    // The source itself plays at full volume here, so silence can only come from the listener's
    // master volume.
    AudioListener::volume = 0.0f;
    Runtime::RunFrames(1, Frame);
    peak();
    EXPECT_LE(peak(), Silent);
}

}  // namespace
