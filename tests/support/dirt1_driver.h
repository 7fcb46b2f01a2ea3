#pragma once
// The Dirt1 site loaded from the content folder and played through its two on-screen
// joysticks only: fingers go down on the joystick bases through the input layer, as a player's
// would. Shared by the scene test and the benchmark.
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/io/content.h"
#include "engine/reflect/prefab_library.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "game/dirt/bucket/bucket_dig_and_drop_controller.h"
#include "game/dirt/grid/dirt_voxel.h"
#include "game/dirt/grid/generate_dirt_grid.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/excavator/joy_stick_controller.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_runtime.h"

namespace dirt_test {

class Dirt1Driver {
public:
    static constexpr float Frame = testing_support::kHeadlessFrame;

    ~Dirt1Driver() { Close(); }

    // A fresh game in a temporary data folder (Simple scheme, SAE, as on a first start), with
    // the Dirt1 scene loaded and its first frame run. False when anything is missing.
    bool Open() {
        testing_support::ResetHeadlessRuntime();
        dataFolder.emplace();
        engine::AudioSystem::UseDevice(std::make_unique<engine::RecordingAudioDevice>());
        engine::Content::Install();
        if (!engine::SceneManager::LoadSceneNow("Dirt1")) return false;
        engine::Runtime::Step(Frame);
        rig = game::ExcavatorAnimatorController::instance();
        grid = game::GenerateDirtGrid::instance();
        bucket = engine::FindObjectOfType<game::BucketDigAndDropController>();
        left = Joystick("LeftJoyStickParent");
        right = Joystick("RightJoyStickParent");
        return rig && grid && bucket && left && right;
    }

    void Close() {
        if (!dataFolder) return;
        engine::Runtime::Reset();
        engine::PrefabLibrary::Clear();
        dataFolder.reset();
    }

    // The screen point of a stick position (-1..1 per axis) on a joystick's base.
    static engine::Vector2 ScreenPoint(game::JoyStickController* joystick, engine::Vector2 value) {
        engine::Canvas::ForceUpdateCanvases();
        const auto corners = engine::RectTransform::Of(*joystick)->GetWorldCorners();
        const engine::Vector2 min{corners[0].x, corners[0].y};
        const engine::Vector2 max{corners[2].x, corners[2].y};
        const engine::Vector2 centre = (min + max) * 0.5f;
        return {centre.x + value.x * (max.x - min.x) * 0.5f, centre.y + value.y * (max.y - min.y) * 0.5f};
    }

    // Holds a finger on a joystick at a stick position until done() or maxFrames have passed,
    // then lifts it. Returns the frames run.
    int HoldUntil(int finger, game::JoyStickController* joystick, engine::Vector2 value, int maxFrames,
                  const std::function<bool()>& done) {
        engine::Input::QueueTouch(finger, engine::TouchPhase::Began, ScreenPoint(joystick, value));
        int frames = 0;
        do {
            engine::Runtime::Step(Frame);
            ++frames;
        } while (frames < maxFrames && !done());
        engine::Input::QueueTouch(finger, engine::TouchPhase::Ended, ScreenPoint(joystick, value));
        engine::Runtime::Step(Frame);
        return frames + 1;
    }

    // How far a finger pushes: near the rim, inside the base (the rim itself may belong to the
    // graphic beside it).
    static constexpr float Push = 0.9f;

    // Drives a rig channel toward target: up or down on a joystick's vertical axis (linear
    // channels grow with Y), or sideways on the left one for the swing (which falls with X).
    int DriveY(const game::AnimationValues& channel, game::JoyStickController* joystick, float target,
               int maxFrames = 600) {
        const float start = channel.NormalizedTime();
        const float up = target > start ? Push : -Push;
        return HoldUntil(0, joystick, {0, up}, maxFrames, [&] {
            return up > 0 ? channel.NormalizedTime() >= target : channel.NormalizedTime() <= target;
        });
    }
    int SwingTo(float target, int maxFrames = 900) {
        const float start = rig->rotate.NormalizedTime();
        const float x = target < start ? Push : -Push;
        return HoldUntil(1, left, {x, 0}, maxFrames, [&] {
            return x > 0 ? rig->rotate.NormalizedTime() <= target : rig->rotate.NormalizedTime() >= target;
        });
    }

    // One pass of the bucket through the trench: reach out over it, lower the boom into the
    // dirt, pull the bucket in through it, lift it clear and reach out again, high enough to
    // swing over the truck's sides.
    void DigScoop(float depth = 0.8f) {
        DriveY(rig->stickAndBucket, left, 0.5f);
        DriveY(rig->boom, right, depth, 240);
        DriveY(rig->stickAndBucket, left, 0.2f);
        DriveY(rig->boom, right, 0.0f);
        DriveY(rig->stickAndBucket, left, 0.7f);
    }
    // Half a turn to the truck behind the machine, and back.
    void SwingToTruck() { SwingTo(0.0f); }
    void SwingToTrench() { SwingTo(0.5f); }
    // Pushes the stick out until the bucket tips past its dumping angle and empties, then
    // brings it back.
    void Dump() {
        HoldUntil(0, left, {0, Push}, 600,
                  [&] { return bucket->IsEmpty() && rig->stickAndBucket.NormalizedTime() >= 0.97f; });
        engine::Runtime::RunFrames(20);
        DriveY(rig->stickAndBucket, left, 0.7f);
    }

    // Pile positions the dig-trench check counts as loaded: behind the machine, above the bed.
    int LoadsInTruck() const {
        int n = 0;
        for (const engine::Vector3& p : grid->pileList)
            if (p.z < -17.0f && p.y > grid->truckCubeMinHeight) ++n;
        return n;
    }
    int DugCells() const {
        int n = 0;
        for (const auto& cell : grid->Cells())
            if (cell && cell->isDug) ++n;
        return n;
    }

    static game::JoyStickController* Joystick(const std::string& name) {
        engine::SceneObject* o = engine::SceneObject::Find(name);
        return o ? o->GetComponent<game::JoyStickController>() : nullptr;
    }

    // The game's data folder while the site is open.
    std::optional<testing_support::FreshDataFolder> dataFolder;
    game::ExcavatorAnimatorController* rig = nullptr;
    game::GenerateDirtGrid* grid = nullptr;
    game::BucketDigAndDropController* bucket = nullptr;
    game::JoyStickController* left = nullptr;
    game::JoyStickController* right = nullptr;
};

}  // namespace dirt_test
