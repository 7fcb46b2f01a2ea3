/*
 * Checks the alternate excavator controller inside a loaded level, with the standard rig and
 * joysticks switched off. Simulated fingers move the alternate joysticks, the controller turns
 * each axis outside its dead zone into motion, and the tests read the result as normalized
 * animation time. Bucket fill, shake and the blocking back volume are driven by direct calls.
 */
#include "game/excavator/alternate_excavator_animator_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "game/excavator/alternate_joy_stick_controller.h"
#include "game/excavator/joy_stick_device_input.h"
#include "level_fixture.h"

namespace rigtest {
namespace {

using game::AlternateExcavatorAnimatorController;
using game::AlternateJoyStickController;

// The machine and HUD of a level, switched over to the alternate rig and joysticks.
class AlternateRigTest : public LevelTest {
protected:
    // The base SetUp and LoadLevel come first because they supply the rig and joysticks copied
    // here. The controller gets its motions and joysticks before the step that lets it start.
    void SetUp() override {
        LevelTest::SetUp();
        LoadLevel(1, 0);
        altLeft = Swap(left);
        altRight = Swap(right);
        SceneObject& machine = rig->sceneObject();
        alt = machine.AddComponent<AlternateExcavatorAnimatorController>();
        alt->stick = rig->stick;
        alt->bucket = rig->bucket;
        alt->boom = rig->boom;
        alt->rotate = rig->rotate;
        alt->fill = rig->fill;
        alt->left = rig->left;
        alt->right = rig->right;
        alt->back = rig->back;
        alt->leftJoyStickController = altLeft;
        alt->rightJoyStickController = altRight;
        // With both controllers enabled, two of them would drive the same machine.
        rig->SetEnabled(false);
        Runtime::Step(Frame);
    }
    // The alternate joystick goes on the same object as the standard one, so that one and its
    // device input are disabled first. A dead zone of 0.2 is what makes 0.15 count as no input
    // below.
    static AlternateJoyStickController* Swap(game::JoyStickController* joystick) {
        SceneObject& base = joystick->sceneObject();
        joystick->SetEnabled(false);
        base.GetComponent<game::JoyStickDeviceInput>()->SetEnabled(false);
        auto* a = base.AddComponent<AlternateJoyStickController>();
        a->XdeadZoneRadius = a->YdeadZoneRadius = 0.2f;
        return a;
    }
    AlternateJoyStickController* altLeft = nullptr;
    AlternateJoyStickController* altRight = nullptr;
    AlternateExcavatorAnimatorController* alt = nullptr;
};

TEST_F(AlternateRigTest, ItStartsFromFixedValuesAndBecomesTheAlternateInstance) {
    EXPECT_EQ(AlternateExcavatorAnimatorController::instance(), alt);
    EXPECT_FLOAT_EQ(alt->rotate.NormalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(alt->stick.NormalizedTime(), 0.4f);
    EXPECT_FLOAT_EQ(alt->bucket.NormalizedTime(), 0.4f);
    EXPECT_FLOAT_EQ(alt->boom.NormalizedTime(), 0.4f);
}

TEST_F(AlternateRigTest, EachAxisDrivesItsMotionOutsideTheDeadZone) {
    alt->boom.maxSpeed = 0.5f;
    // At 0.5 per second, 60 frames at full deflection would add 0.5. The limited vector has y = 1
    // / 1.0112 = 0.989, so the boom ends near 0.894.
    Hold(0, right, {0.15f, 1}, 60);  // X inside the dead zone: the bucket stays
    // (0.15, 1) is limited to length 1 before it drives the boom.
    EXPECT_NEAR(alt->boom.NormalizedTime(), 0.4f + 0.5f / std::sqrt(1.0f + 0.15f * 0.15f), 1e-3f);
    EXPECT_FLOAT_EQ(alt->bucket.NormalizedTime(), 0.4f);
    // Finger 0 still holds the right stick while finger 1 turns the machine, so both sticks work
    // at once.
    Hold(1, left, {1, 0}, 10);
    EXPECT_LT(alt->rotate.NormalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(alt->stick.NormalizedTime(), 0.4f);
    Lift(0, right);
    Lift(1, left);
    EXPECT_EQ(altRight->RawY(), 0.0f);
}

TEST_F(AlternateRigTest, TheBackVolumeHoldsTheArmBelowWhereItIs) {
    Collider* block = SceneObject::Create("Block")->AddComponent<BoxCollider>();
    // The trigger is called directly, so the block need not overlap the volume. While it is
    // inside, raising the boom is refused but lowering it still works.
    alt->back->OnTriggerEnter(*block);
    Hold(0, right, {0, 1}, 20);
    EXPECT_FLOAT_EQ(alt->boom.NormalizedTime(), 0.4f);
    MoveFinger(0, right, {0, -1});
    Runtime::RunFrames(5);
    EXPECT_LT(alt->boom.NormalizedTime(), 0.4f);
}

TEST_F(AlternateRigTest, FillAndShakeReachTheAnimator) {
    alt->SetBucketFill(0.75f);
    EXPECT_FLOAT_EQ(alt->fill.NormalizedTime(), 0.75f);
    // The fill time is set at once, but the dirt's scale follows only when frames run.
    Runtime::RunFrames(2);
    EXPECT_GT(SceneObject::Find("BucketDirt")->transform().localScale().y, 0.5f);
    Transform& base = SceneObject::Find("Bone_Base")->transform();
    alt->Shake();
    Runtime::RunFrames(6);
    EXPECT_GT(base.localPosition().magnitude(), 0.005f);
}

}  // namespace
}  // namespace rigtest
