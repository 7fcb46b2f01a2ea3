/*
 * Drives the excavator's rig in a loaded level and checks how joystick input becomes motion. A
 * finger sets a joystick's value, the rig advances the matching channel's normalized time by speed
 * and frame time unless a bounds volume blocks it, and the animator turns the channel times into
 * bone poses. Tests of input therefore read channel times, while tests of pose set the times
 * directly, step frames and then read transforms. The camera views, the stun and shake layers and
 * the hoe-ram variant of the rig are covered as well. Stored choices are written before the level
 * loads, because the rig takes its scheme and first view from them.
 */
#include "game/excavator/excavator_animator_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/widgets/button.h"
#include "game/excavator/hoe_ram_excavator_animator_controller.h"
#include "level_fixture.h"

namespace rigtest {
namespace {

using game::AnimationValues;

class RigTest : public LevelTest {
protected:
    // Fills a bounds volume of the machine with a static block, as a dirt cell would.
    static Collider* Obstruct(game::BoundsCollider* volume) {
        // The block stands where the volume is at the time of the call and is not attached to the
        // machine. The overlap is noticed once frames have been stepped, so callers run a few
        // before they ask CanMove.
        SceneObject* block = SceneObject::Create("Obstacle");
        block->transform().SetPosition(volume->transform().position());
        auto* box = block->AddComponent<BoxCollider>();
        box->size = {0.2f, 0.2f, 0.2f};
        return box;
    }
};

TEST_F(RigTest, StartUpPutsTheChannelsAtTheirStartAndLoadsTheSchemesController) {
    LoadLevel(0, 0);
    EXPECT_EQ(rig->animator->controller, game::ExcavatorAnimatorController::SimpleControllerResource);
    // These times are the reference for later tests; the boom's 0.45, for instance, is compared
    // again after input that should or should not move it.
    EXPECT_FLOAT_EQ(rig->boom.NormalizedTime(), 0.45f);
    EXPECT_FLOAT_EQ(rig->stick.NormalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(rig->bucket.NormalizedTime(), 0.3f);
    EXPECT_FLOAT_EQ(rig->stickAndBucket.NormalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(rig->rotate.NormalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(rig->fill.NormalizedTime(), 0.0f);
    // The prefab's machine found the HUD's joysticks by their sides.
    EXPECT_EQ(rig->leftJoyStickController.Get(), left);
    EXPECT_EQ(rig->rightJoyStickController.Get(), right);
    // Facing forward with the bucket carried, not dumping.
    EXPECT_NEAR(SceneObject::Find("Bone_Twist")->transform().eulerAngles().y, 0.0f, 0.01f);
    EXPECT_FALSE(IsDumping(BucketAngle()));
}

TEST_F(RigTest, TheRealisticSchemeLoadsTheAlternateController) {
    LoadLevel(1, 0);
    EXPECT_EQ(rig->animator->controller, game::ExcavatorAnimatorController::RealisticControllerResource);
    EXPECT_EQ(rig->controls, 1);
}

TEST_F(RigTest, FullDeflectionForOneSecondMovesMaxSpeedTimesTheBoostAndStaysInRange) {
    LoadLevel(1, 0);
    // Sixty frames make one second, so full deflection moves the boom by 0.5 x 1 x 1 s = 0.5. With
    // the boost at 2 the same hold gives 0.5 x 2 x 1 s = 1.0, exactly the end of the range.
    rig->boom.maxSpeed = 0.5f;
    rig->boom.SetNormalizedTime(0.0f);
    Hold(0, right, {0, 1}, 60);  // right joystick up drives the boom under SAE
    EXPECT_NEAR(rig->boom.NormalizedTime(), 0.5f, 1e-3f);
    // The finger is lifted before the channel is rewound, so the boosted run is measured from 0
    // with a hold of its own.
    Lift(0, right);

    rig->boom.SetNormalizedTime(0.0f);
    rig->speedBoost = 2.0f;
    Hold(0, right, {0, 1}, 60);
    EXPECT_NEAR(rig->boom.NormalizedTime(), 1.0f, 1e-3f);
    // The finger is still down, so another second of input has to be absorbed by the upper limit.
    // The 120 frames downward would cover 2.0 and must likewise stop at 0.
    Runtime::RunFrames(60);
    EXPECT_FLOAT_EQ(rig->boom.NormalizedTime(), 1.0f);
    MoveFinger(0, right, {0, -1});
    Runtime::RunFrames(120);
    EXPECT_FLOAT_EQ(rig->boom.NormalizedTime(), 0.0f);
    Lift(0, right);
}

TEST_F(RigTest, ABlockedMaxChannelMovesOnlyTowardZero) {
    LoadLevel(1, 0);
    Obstruct(rig->back.Get());
    Runtime::RunFrames(3);
    // Stops the test here if the overlap was not registered, since the channels would then move
    // for a reason unrelated to blocking.
    ASSERT_FALSE(rig->back->CanMove());
    // The comparison values are taken after the obstacle is in place, so frames spent waiting for
    // the overlap do not count.
    const float boom = rig->boom.NormalizedTime();
    const float stick = rig->stick.NormalizedTime();
    const float bucket = rig->bucket.NormalizedTime();

    Hold(0, right, {1, 1}, 30);  // boom and bucket toward 1
    Hold(1, left, {0, 1}, 30);   // stick toward 1
    EXPECT_FLOAT_EQ(rig->boom.NormalizedTime(), boom);
    EXPECT_FLOAT_EQ(rig->bucket.NormalizedTime(), bucket);
    EXPECT_FLOAT_EQ(rig->stick.NormalizedTime(), stick);

    // The obstacle stays, and the way back is still open. The right joystick is pushed along one
    // axis at a time: X lowers the bucket first, then Y lowers the boom.
    MoveFinger(0, right, {-1, 0});
    MoveFinger(1, left, {0, -1});
    Runtime::RunFrames(10);
    EXPECT_LT(rig->bucket.NormalizedTime(), bucket);
    EXPECT_LT(rig->stick.NormalizedTime(), stick);
    MoveFinger(0, right, {0, -1});
    Runtime::RunFrames(10);
    EXPECT_LT(rig->boom.NormalizedTime(), boom);
}

TEST_F(RigTest, AVolumeOnTheMachinesOwnLayerLikeTheTrucksLoadVolumeNeverBlocksIt) {
    LoadLevel(0, 0);
    SceneObject* load = SceneObject::Create("LoadVolume");
    load->layer = game::ExcavatorAnimatorController::MachineVolumeLayer;
    load->transform().SetPosition(rig->back->transform().position());
    // Without gravity and kinematic, the volume keeps its place around the back volume for the
    // whole test. Its box of 2 units is large enough to overlap it from there.
    load->AddComponent<Rigidbody>()->Apply(Rigidbody::Desc{.useGravity = false, .isKinematic = true});
    auto* box = load->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
    Runtime::RunFrames(3);
    EXPECT_TRUE(rig->back->CanMove());
    load->layer = 0;  // the same volume on an ordinary layer is an obstacle
    // Turning the collider off and on ends the old overlap and starts a new one, which is then
    // judged by the changed layer.
    box->SetEnabled(false);
    box->SetEnabled(true);
    Runtime::RunFrames(3);
    EXPECT_FALSE(rig->back->CanMove());
}

TEST_F(RigTest, TheSaeAndIsoPatternsExchangeTheVerticalAxes) {
    struct Case {
        int controls, saeIso;
        bool leftStick;  // push the left joystick up (else the right one)
        const char* moves;
    };
    // The pattern decides which hand raises the boom: the right one with saeIso 0, the left one
    // with saeIso 1. The other hand gets the stick when controls is 1 and the combined stick and
    // bucket when it is 0. For example, controls 0 with saeIso 1 puts the boom on the left and
    // stickAndBucket on the right.
    for (const Case& c : {Case{1, 0, true, "stick"}, Case{1, 0, false, "boom"}, Case{1, 1, true, "boom"},
                          Case{1, 1, false, "stick"}, Case{0, 0, true, "stickAndBucket"}, Case{0, 0, false, "boom"},
                          Case{0, 1, true, "boom"}, Case{0, 1, false, "stickAndBucket"}}) {
        SCOPED_TRACE(std::string("controls ") + std::to_string(c.controls) + " saeIso " + std::to_string(c.saeIso) +
                     (c.leftStick ? " left" : " right"));
        // Each case needs a fresh level, so the fixture is torn down and set up by hand. The calls
        // stay paired with the SetUp before the test body and the TearDown after it.
        TearDown();
        SetUp();
        LoadLevel(c.controls, c.saeIso);
        const float before[] = {rig->boom.NormalizedTime(), rig->stick.NormalizedTime(),
                                rig->stickAndBucket.NormalizedTime(), rig->bucket.NormalizedTime(),
                                rig->rotate.NormalizedTime()};
        // The push is purely vertical and well outside the dead zone of 0.2, so swing and bucket
        // curl get no input and have to stay still along with the other vertical channels.
        Hold(0, c.leftStick ? left : right, {0, 0.8f}, 20);
        const float after[] = {rig->boom.NormalizedTime(), rig->stick.NormalizedTime(),
                               rig->stickAndBucket.NormalizedTime(), rig->bucket.NormalizedTime(),
                               rig->rotate.NormalizedTime()};
        const char* names[] = {"boom", "stick", "stickAndBucket", "bucket", "rotate"};
        for (int i = 0; i < 5; ++i) {
            // Exactly one channel may grow; the remaining four must keep their times, which
            // catches an axis that feeds two channels at once.
            if (std::string(names[i]) == c.moves)
                EXPECT_GT(after[i], before[i]) << names[i];
            else
                EXPECT_FLOAT_EQ(after[i], before[i]) << names[i];
        }
    }
}

TEST_F(RigTest, TheHorizontalAxesSwingAndCurlTheBucketInEveryPattern) {
    // Uses the ISO pattern, where the vertical axes are exchanged, to show that the horizontal
    // ones are not: left X still swings and right X still curls the bucket.
    LoadLevel(1, 1);
    const float rotate = rig->rotate.NormalizedTime();
    const float bucket = rig->bucket.NormalizedTime();
    Hold(0, left, {1, 0}, 30);
    Hold(1, right, {1, 0}, 30);
    EXPECT_LT(rig->rotate.NormalizedTime(), rotate);  // pushing right lowers the swing's time
    EXPECT_GT(rig->bucket.NormalizedTime(), bucket);
    // Pushing right turns the house clockwise seen from above (toward +X).
    const Vector3 forward = SceneObject::Find("Bone_Twist")->transform().forward();
    // The house starts at a yaw of 0 with its forward along +Z, so a positive X component means it
    // has turned to the right.
    EXPECT_GT(forward.x, 0.1f);
}

TEST_F(RigTest, WithControlDisabledTheJoysticksMoveNothing) {
    LoadLevel(1, 0);
    rig->controlEnabled = false;
    const float boom = rig->boom.NormalizedTime(), rotate = rig->rotate.NormalizedTime();
    // Both joysticks are pushed diagonally, which offers input to all four of their axes at once.
    Hold(0, right, {1, 1}, 20);
    Hold(1, left, {1, 1}, 20);
    EXPECT_FLOAT_EQ(rig->boom.NormalizedTime(), boom);
    EXPECT_FLOAT_EQ(rig->rotate.NormalizedTime(), rotate);
}

TEST_F(RigTest, ALoopingSwingPassesItsEndsAndABlockedSideStopsOnlyThatWay) {
    LoadLevel(
        1, 0,
        R"("loopRotation": true, "rotate": {"clipName": "Rotate_Range", "layer": 3, "maxSpeed": 0.5, "startTime": 0.9})");
    Hold(0, left, {-1, 0}, 60);  // left raises the swing's time
    // From 0.9, one second at 0.5 gives 1.4. The looping swing runs on past 1 and keeps the whole
    // sum; it is neither clamped to 1 nor wrapped to 0.4.
    EXPECT_NEAR(rig->rotate.NormalizedTime(), 1.4f, 1e-3f);
    Lift(0, left);

    // Something beside the house on the left (it stays there while the house turns).
    Collider* post = SceneObject::Create("Post")->AddComponent<BoxCollider>();
    post->transform().SetPosition({50, 0, 50});
    // The volume is told of the contact directly, with a post standing far away. No real overlap
    // exists that the turning house could leave, so the left side stays blocked through both
    // pushes.
    rig->left->OnTriggerEnter(*post);
    const float blocked = rig->rotate.NormalizedTime();
    Hold(0, left, {1, 0}, 20);  // away from the blocked left side: allowed
    EXPECT_LT(rig->rotate.NormalizedTime(), blocked);
    const float moved = rig->rotate.NormalizedTime();
    // The same finger reverses without lifting. Left raises the swing's time, which is the blocked
    // direction, so the time must stay where the allowed push left it.
    MoveFinger(0, left, {-1, 0});
    Runtime::RunFrames(20);
    EXPECT_FLOAT_EQ(rig->rotate.NormalizedTime(), moved);
}

TEST_F(RigTest, TheBucketDumpsOnlyWhenCurledOutPastTheDumpingAngle) {
    LoadLevel(0, 0);
    struct Pose {
        float boom, stickAndBucket;
        bool dumping;
    };
    // The poses close in on the dumping angle from both sides. With the boom at 0, stickAndBucket
    // 0.5 still carries and 0.9 dumps; with the boom at 0.45, 0.7 carries and 1.0 dumps.
    for (const Pose& p :
         {Pose{0.0f, 1.0f, true}, Pose{0.45f, 1.0f, true}, Pose{0.0f, 0.9f, true}, Pose{0.0f, 0.5f, false},
          Pose{1.0f, 0.5f, false}, Pose{1.0f, 0.0f, false}, Pose{0.0f, 0.0f, false}, Pose{0.45f, 0.7f, false}}) {
        rig->boom.SetNormalizedTime(p.boom);
        rig->stickAndBucket.SetNormalizedTime(p.stickAndBucket);
        // A channel time set by hand reaches the bones when the animator runs, so the angle is
        // read after two frames, not at once.
        Runtime::RunFrames(2);
        EXPECT_EQ(IsDumping(BucketAngle()), p.dumping)
            << "boom " << p.boom << " stick and bucket " << p.stickAndBucket << ": " << BucketAngle();
    }
}

TEST_F(RigTest, TheRealisticBucketHoldsCurledInAndDumpsCurledOutOverTheTruck) {
    LoadLevel(1, 0);
    // Nine arm poses, three of the boom by three of the stick, all with the bucket fully curled
    // in. None of them may spill, wherever the arm is moved.
    for (float boom : {0.0f, 0.45f, 1.0f})
        for (float stick : {0.0f, 0.5f, 1.0f}) {
            rig->boom.SetNormalizedTime(boom);
            rig->stick.SetNormalizedTime(stick);
            rig->bucket.SetNormalizedTime(0.0f);
            Runtime::RunFrames(2);
            EXPECT_FALSE(IsDumping(BucketAngle())) << boom << " " << stick;
        }
    // Boom up, stick half out: the way a load is carried over the truck.
    rig->boom.SetNormalizedTime(0.0f);
    rig->stick.SetNormalizedTime(0.5f);
    rig->bucket.SetNormalizedTime(1.0f);
    Runtime::RunFrames(2);
    EXPECT_TRUE(IsDumping(BucketAngle())) << BucketAngle();
}

TEST_F(RigTest, TheFillChannelScalesTheDirtInTheBucketFromTheNextFrame) {
    LoadLevel(0, 0);
    SceneObject* dirt = SceneObject::Find("BucketDirt");
    ASSERT_NE(dirt, nullptr);
    // An empty bucket is shown by squashing the dirt to almost nothing in Y, while the object
    // itself stays active and can be found by name.
    EXPECT_LT(dirt->transform().localScale().y, 0.01f);
    rig->SetBucketFill(1.0f);
    // The channel takes the new value immediately; the dirt's scale follows when the animator next
    // applies the pose.
    EXPECT_FLOAT_EQ(rig->fill.NormalizedTime(), 1.0f);
    Runtime::RunFrames(2);
    EXPECT_NEAR(dirt->transform().localScale().y, 1.0f, 1e-3f);
}

TEST_F(RigTest, PauseAnimatorFreezesThePoseWhileTheChannelsGoOn) {
    LoadLevel(1, 0);
    Transform& boomBone = SceneObject::Find("Bone_Boom")->transform();
    const Quaternion before = boomBone.localRotation();
    rig->PauseAnimator();
    Hold(0, right, {0, 1}, 30);
    // The boom began at 0.45, so a larger time shows that input is still being integrated. The
    // bone's rotation is compared exactly, because a paused animator must not write to it at all.
    EXPECT_GT(rig->boom.NormalizedTime(), 0.45f);
    EXPECT_EQ(boomBone.localRotation(), before);
}

TEST_F(RigTest, StunAndShakePlayOnTheirLayers) {
    LoadLevel(0, 0);
    SceneObject* stars = SceneObject::FindIncludingInactive("StunStars");
    ASSERT_NE(stars, nullptr);
    // The stars are found although inactive, as their being active is what the stun layer changes.
    EXPECT_FALSE(stars->activeSelf());
    rig->Stun(true);
    Runtime::RunFrames(2);
    EXPECT_TRUE(stars->activeSelf());
    EXPECT_TRUE(rig->animator->GetBool("Stun"));
    rig->Stun(false);
    Runtime::RunFrames(2);
    EXPECT_FALSE(stars->activeSelf());

    Transform& base = SceneObject::Find("Bone_Base")->transform();
    rig->Shake();
    float moved = 0.0f;
    // A shake passes through its rest position, so one sample could read close to 0 by chance. The
    // largest offset over 12 frames is kept instead, measured from the bone's local origin, to
    // which it must return afterwards.
    for (int i = 0; i < 12; ++i) {
        Runtime::Step(Frame);
        moved = std::max(moved, base.localPosition().magnitude());
    }
    EXPECT_GT(moved, 0.02f);
    Runtime::RunFrames(30);
    EXPECT_LT(base.localPosition().magnitude(), 1e-4f);
}

TEST_F(RigTest, TheCylindersStretchBetweenTheirAnchorsAsTheArmMoves) {
    LoadLevel(1, 0);
    // Tests both ends of the boom's travel, where the distance and direction between the two
    // anchors differ.
    for (float boom : {0.0f, 1.0f}) {
        rig->boom.SetNormalizedTime(boom);
        Runtime::RunFrames(2);
        Transform& barrel =
            SceneObject::Find("Excavator/Bone_Base/Bone_Twist/Bone_ArmBase/Cylinders/BoomCylinder/Barrel")->transform();
        const Vector3 base = SceneObject::Find("BoomCylinderBase")->transform().position();
        const Vector3 rod = SceneObject::Find("BoomCylinderRod")->transform().position();
        const Vector3 axis = (rod - base).normalized();
        // A dot product of 1 between unit vectors means that the barrel points from its base
        // anchor straight at the rod anchor.
        EXPECT_NEAR(Vector3::Dot(barrel.up(), axis), 1.0f, 1e-3f);
        // The barrel's position is its middle and its Y scale is half its length, so going back by
        // that much along its axis gives the end that must sit on the base anchor.
        const Vector3 barrelStart = barrel.position() - barrel.up() * barrel.localScale().y;
        EXPECT_LT(Vector3::Distance(barrelStart, base), 1e-3f);
    }
}

TEST_F(RigTest, TheStoredCameraTypeChoosesTheFirstViewAndTheButtonSwitchesAndStoresIt) {
    // Stored before the level loads, since the rig picks its first view at start-up.
    PlayerPrefs::SetString("CamType", "firstPerson");
    LoadLevel(0, 0);
    ASSERT_TRUE(rig->orbitCam && rig->firstPersonCam);
    // The orbit view is switched through the camera's parent, so its state is read there and not
    // on the camera object.
    SceneObject& orbitRoot = rig->orbitCam->transform().parent()->sceneObject();
    EXPECT_TRUE(rig->firstPersonCam->activeSelf());
    EXPECT_FALSE(orbitRoot.activeSelf());
    EXPECT_FALSE(SceneObject::FindIncludingInactive("OverTheShoulderCamera")->activeSelf());
    // This field names the view the next press will switch to, not the one on screen. With the
    // first-person view showing it holds "orbit"; after the press the stored value is "orbit" and
    // the field holds "firstPerson".
    EXPECT_EQ(rig->currentCamType, "orbit");

    SceneObject::Find("CameraButton")->GetComponent<Button>()->Press();
    EXPECT_TRUE(orbitRoot.activeSelf());
    EXPECT_FALSE(rig->firstPersonCam->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetString("CamType"), "orbit");
    EXPECT_EQ(rig->currentCamType, "firstPerson");

    SceneObject::Find("CameraButton")->GetComponent<Button>()->Press();
    EXPECT_EQ(PlayerPrefs::GetString("CamType"), "firstPerson");
    EXPECT_TRUE(rig->firstPersonCam->activeSelf());
}

TEST_F(RigTest, AFirstRunStartsInTheOrbitViewAndStoresIt) {
    LoadLevel(0, 0);
    EXPECT_EQ(PlayerPrefs::GetString("CamType"), "orbit");
    // The view chosen by default is also written out, so the next load finds a stored type.
    EXPECT_TRUE(rig->orbitCam->transform().parent()->sceneObject().activeSelf());
    EXPECT_FALSE(rig->firstPersonCam->activeSelf());
    // The orbit view starts where the over-the-shoulder camera was.
    const Transform* shoulder = &SceneObject::FindIncludingInactive("OverTheShoulderCamera")->transform();
    EXPECT_LT(Vector3::Distance(rig->orbitCam->transform().position(), shoulder->position()), 1e-3f);
}

TEST_F(RigTest, WithoutTheCameraSwitchTheButtonIsHiddenAndNothingIsStored) {
    LoadLevel(0, 0, R"("movableCamera": false)");
    // This lookup skips inactive objects, so a null result is how a hidden button appears here.
    EXPECT_EQ(SceneObject::Find("CameraButton"), nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("CamType"));
    EXPECT_TRUE(SceneObject::Find("OverTheShoulderCamera"));
    // Calls the toggle directly, since the hidden button cannot be pressed; the rig itself has to
    // refuse when the camera is not movable.
    rig->ToggleCamType();
    EXPECT_FALSE(PlayerPrefs::HasKey("CamType"));
}

TEST_F(RigTest, AnUnknownStoredCameraTypeChangesNothing) {
    PlayerPrefs::SetString("CamType", "drone");
    LoadLevel(0, 0);
    // The unknown text is neither replaced by a default nor written over, and the rig keeps it as
    // its current type.
    EXPECT_EQ(PlayerPrefs::GetString("CamType"), "drone");
    EXPECT_EQ(rig->currentCamType, "drone");
}

// The hoe-ram rig, on the same machine: its arm ignores the control switch and the ISO
// pattern, and either side volume stops it.
class HoeRamTest : public LevelTest {
protected:
    // Loads Realistic with ISO on purpose: the ordinary rig would then put the boom on the left
    // joystick, so a boom that follows the right one shows the pattern being ignored.
    void SetUp() override {
        LevelTest::SetUp();
        LoadLevel(1, 1);
        // Swap the machine's rig for the hoe-ram one, with the same channels and volumes.
        SceneObject& machine = rig->sceneObject();
        Runtime::BeginCreationBatch();
        auto* hoe = machine.AddComponent<game::HoeRamExcavatorAnimatorController>();
        hoe->movableCamera = false;
        // Channels and volumes are handed over before the batch ends, so the new rig has them when
        // it starts. The channels bring their current times along, and the arm goes on from its
        // present pose.
        for (auto [to, from] : {std::pair{&hoe->stick, &rig->stick},
                                {&hoe->bucket, &rig->bucket},
                                {&hoe->boom, &rig->boom},
                                {&hoe->rotate, &rig->rotate},
                                {&hoe->stickAndBucket, &rig->stickAndBucket},
                                {&hoe->fill, &rig->fill}})
            *to = *from;
        hoe->left = rig->left;
        hoe->right = rig->right;
        hoe->back = rig->back;
        Runtime::EndCreationBatch();
        // Two enabled rigs would drive the same machine from the same joysticks, so the old one is
        // switched off before the first frame in which the new one runs.
        rig->SetEnabled(false);
        Runtime::Step(Frame);
        hoeRig = hoe;
    }
    game::HoeRamExcavatorAnimatorController* hoeRig = nullptr;
};

TEST_F(HoeRamTest, TheArmFollowsTheJoysticksInTheSaePatternEvenWithControlDisabled) {
    hoeRig->controlEnabled = false;
    const float boom = hoeRig->boom.NormalizedTime(), stick = hoeRig->stick.NormalizedTime();
    const float rotate = hoeRig->rotate.NormalizedTime();
    Hold(0, right, {0, 1}, 20);
    Hold(1, left, {1, 1}, 20);
    EXPECT_GT(hoeRig->boom.NormalizedTime(), boom);            // right Y is the boom even under ISO
    EXPECT_GT(hoeRig->stick.NormalizedTime(), stick);          // left Y the stick
    EXPECT_FLOAT_EQ(hoeRig->rotate.NormalizedTime(), rotate);  // the swing is the base rig's
}

TEST_F(HoeRamTest, ASideVolumeBlocksTheArmAndTheBackVolumeDoesNot) {
    const float boom = hoeRig->boom.NormalizedTime();
    game::BoundsCollider* back = hoeRig->back.Get();
    Collider* block = SceneObject::Create("Block")->AddComponent<BoxCollider>();
    // Contacts are reported by hand, which blocks one chosen volume at a time. The back volume is
    // released again before the left one is blocked, so the second half tests the side volume
    // alone.
    back->OnTriggerEnter(*block);
    Hold(0, right, {0, 1}, 10);
    EXPECT_GT(hoeRig->boom.NormalizedTime(), boom);
    back->OnTriggerExit(*block);

    hoeRig->left->OnTriggerEnter(*block);
    const float held = hoeRig->boom.NormalizedTime();
    // Finger 0 is still pushing the boom up from the earlier hold, so an unchanged time means
    // blocked and not merely idle.
    Runtime::RunFrames(10);
    EXPECT_FLOAT_EQ(hoeRig->boom.NormalizedTime(), held);
    // Stick-and-bucket is constrained the other way: blocked, it may only grow.
    Hold(1, left, {0, -1}, 2);
    hoeRig->stickAndBucket.SetNormalizedTime(0.5f);
    // The setter is called directly to compare a single update with the 0.5 just written. Pushing
    // down would shrink the value and is refused; after the finger moves up, the same call lets it
    // grow.
    hoeRig->SetStickAndBucket();
    EXPECT_FLOAT_EQ(hoeRig->stickAndBucket.NormalizedTime(), 0.5f);
    MoveFinger(1, left, {0, 1});
    hoeRig->SetStickAndBucket();
    EXPECT_GT(hoeRig->stickAndBucket.NormalizedTime(), 0.5f);
}

}  // namespace
}  // namespace rigtest
