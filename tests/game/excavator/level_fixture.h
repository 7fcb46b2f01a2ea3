#pragma once
// A job level reduced to the machine: the real Excavator and JoystickHud prefabs and an audio
// manager, loaded from the content folder as a scene file loads them, in a fresh data folder.
// Helpers drive the joysticks with touches, keys and a gamepad through the input layer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/player_prefs.h"
#include "engine/reflect/prefab_library.h"
#include "engine/reflect/scene_file.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/excavator/joy_stick_controller.h"
#include "tests/support/content_folder.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

namespace rigtest {

using namespace engine;

constexpr float Frame = testing_support::kHeadlessFrame;

class LevelTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        PrefabLibrary::SetFolder(testing_support::ContentFolder() / "prefabs");
        audio = AudioSystem::UseDevice(std::make_unique<RecordingAudioDevice>());
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        PrefabLibrary::Clear();
    }

    // Loads the machine and its HUD; machineFields are extra fields of the rig ("" for none).
    // Stored settings are written first, as the menus would have.
    void LoadLevel(int controls, int saeIso, const std::string& machineFields = "") {
        PlayerPrefs::SetInt("Controls", controls);
        PlayerPrefs::SetInt("ControlsSAEISO", saeIso);
        std::string rigEntry;
        if (!machineFields.empty())
            rigEntry =
                R"(, "components": [{"type": "ExcavatorAnimatorController", "fields": {)" + machineFields + "}}]";
        const std::string scene = R"({"objects": [
            {"name": "Audio", "components": [{"type": "AudioManager", "fields": {"sounds": [
                {"name": "Stick", "clip": "Stick", "volume": 0.6, "pitch": 1, "loop": true},
                {"name": "Damage Metal", "clip": "Damage Metal", "volume": 1, "pitch": 1}]}}]},
            {"prefab": "JoystickHud", "name": "Hud"},
            {"prefab": "Excavator", "name": "Excavator")" +
                                  rigEntry + R"(}]})";
        LogCapture log;
        const SceneFileResult result = SceneFile::LoadText(scene, "rig test scene");
        ASSERT_TRUE(result.ok) << (result.problems.empty() ? "" : result.problems.front());
        Runtime::Step(Frame);
        for (const LogLine& line : log.Lines()) {
            EXPECT_NE(line.level, LogLevel::Error) << line.text;
            if (std::getenv("GB_SHOW_WARNINGS")) std::printf("log: %s\n", line.text.c_str());
        }
        rig = game::ExcavatorAnimatorController::instance();
        ASSERT_NE(rig, nullptr);
        left = Joystick("LeftJoyStickParent");
        right = Joystick("RightJoyStickParent");
        ASSERT_TRUE(left && right);
    }

    static game::JoyStickController* Joystick(const std::string& name) {
        SceneObject* o = SceneObject::Find(name);
        return o ? o->GetComponent<game::JoyStickController>() : nullptr;
    }

    // The screen point of a stick position (-1..1 per axis) on a joystick's base; the edges
    // are taken a hair inside, so a press at +-1 lands on the base.
    static Vector2 ScreenPoint(game::JoyStickController* joystick, Vector2 value) {
        value = value * 0.9995f;
        Canvas::ForceUpdateCanvases();
        const auto corners = RectTransform::Of(*joystick)->GetWorldCorners();
        const Vector2 min{corners[0].x, corners[0].y};
        const Vector2 max{corners[2].x, corners[2].y};
        const Vector2 centre = (min + max) * 0.5f;
        return {centre.x + value.x * (max.x - min.x) * 0.5f, centre.y + value.y * (max.y - min.y) * 0.5f};
    }

    // Puts a finger on a joystick at a stick position and keeps it there for frames frames
    // (the press frame included); the finger stays down afterwards.
    void Hold(int finger, game::JoyStickController* joystick, Vector2 value, int frames) {
        Input::QueueTouch(finger, TouchPhase::Began, ScreenPoint(joystick, value));
        Runtime::Step(Frame);
        Runtime::RunFrames(frames - 1);
    }
    void MoveFinger(int finger, game::JoyStickController* joystick, Vector2 value) {
        Input::QueueTouch(finger, TouchPhase::Moved, ScreenPoint(joystick, value));
        Runtime::Step(Frame);
    }
    void Lift(int finger, Vector2 where) {
        Input::QueueTouch(finger, TouchPhase::Ended, where);
        Runtime::Step(Frame);
    }
    void Lift(int finger, game::JoyStickController* joystick) { Lift(finger, ScreenPoint(joystick, {0, 0})); }

    // The world Euler Z of the bucket bone: its tip angle in the arm's plane.
    static float BucketAngle() {
        SceneObject* bucket = SceneObject::Find("Bone_Bucket");
        return bucket ? bucket->transform().eulerAngles().z : -1.0f;
    }
    static bool IsDumping(float eulerZ) {
        return (eulerZ > 238.0f && eulerZ < 360.0f) || (eulerZ > 0.0f && eulerZ < 10.0f);
    }

    // The game's data folder, fresh for each test.
    testing_support::FreshDataFolder dataFolder;
    RecordingAudioDevice* audio = nullptr;
    game::ExcavatorAnimatorController* rig = nullptr;
    game::JoyStickController* left = nullptr;
    game::JoyStickController* right = nullptr;
};

}  // namespace rigtest
