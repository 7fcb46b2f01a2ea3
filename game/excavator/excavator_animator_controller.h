#pragma once
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/excavator/animation_values.h"
#include "game/excavator/bounds_collider.h"
#include "game/excavator/joy_stick_controller.h"
#include "game/excavator/machine_rig.h"
#include "game/excavator/orbit_camera.h"

namespace game {

// The excavator rig of the job and arcade scenes. Each hydraulic motion is an animation state
// whose normalized time the rig scrubs from joystick input every frame; a sixth channel shows
// how full the bucket is. The rig also owns the camera switch (orbit or first person), the
// stun and shake reactions and the freeze that failures apply.
class ExcavatorAnimatorController : public engine::Component, public MachineRig {
    GB_COMPONENT(ExcavatorAnimatorController, engine::Component)
public:
    // The scene's rig (the last one created), or nullptr.
    static ExcavatorAnimatorController* instance();

    // The model's animation controller, found on creation.
    engine::Handle<engine::Animator> animator;
    engine::Handle<JoyStickController> leftJoyStickController;
    engine::Handle<JoyStickController> rightJoyStickController;
    // The motion channels; stickAndBucket is the Simple scheme's combined motion, rotate the
    // swing and fill the bucket-fill display.
    AnimationValues stickAndBucket;
    AnimationValues stick;
    AnimationValues bucket;
    AnimationValues boom;
    AnimationValues rotate;
    AnimationValues fill;
    // Bounds volumes on the machine: left/right limit the swing, back limits boom, stick and
    // bucket. Unset volumes never block.
    engine::Handle<BoundsCollider> left;
    engine::Handle<BoundsCollider> right;
    engine::Handle<BoundsCollider> back;
    // Stored "Controls" (0 Simple, 1 Realistic), read at start (the machine's animation set
    // follows it, so a change holds from the next level), and "ControlsSAEISO" (0 SAE, 1 ISO),
    // read at start and again whenever the settings change (a choice made over the paused level).
    int controls = 0;
    int controlsSAEISO = 0;
    // False: every joystick input reads as 0.
    bool controlEnabled = true;
    // Multiplier on every motion rate.
    float speedBoost = 1.0f;
    // The swing wraps round instead of stopping at its ends.
    bool loopRotation = false;
    // The scene has the camera switch.
    bool movableCamera = true;
    // How far the orbit view stands from the machine; 0 keeps the camera's own distance. The
    // arcade stands back so the balloons around the machine are in view.
    float orbitDistance = 0.0f;
    engine::Handle<OrbitCamera> orbitCam;
    engine::Handle<engine::SceneObject> firstPersonCam;
    // The fixed camera of scenes without the switch ("OverTheShoulderCamera").
    engine::Handle<engine::SceneObject> nonMoveCam;
    // The camera type the next switch selects.
    std::string currentCamType;
    GB_FIELDS(leftJoyStickController, rightJoyStickController, stickAndBucket, stick, bucket, boom, rotate, fill, left,
              right, back, controlEnabled, speedBoost, loopRotation, movableCamera, orbitDistance, orbitCam,
              firstPersonCam)
    GB_METHODS(ToggleCamType, PauseAnimator, Shake, SetBucketFill, Stun)

    // Creation: becomes the instance, finds the animator, sets up the cameras.
    void Awake() override;
    // Reads the control scheme, loads the matching controller, puts the channels at their start.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // One frame: shows the channel values computed last frame, then updates them from input.
    virtual void PlayExcavatorAnimations();
    virtual void SetBucket();
    virtual void SetStick();
    virtual void SetBoom();
    virtual void SetStickAndBucket();
    virtual void SetRotation();
    // Shown from the next frame on; the bucket calls it with filled units / capacity.
    virtual void SetBucketFill(float normalizedTime);
    // Fires the animation trigger "Shake" (a metal hit).
    void Shake() override;
    // On: plays "Stun" on layer 6. Both ways: sets the animation bool "Stun".
    virtual void Stun(bool on);
    // Freezes the whole pose for the rest of the scene.
    void PauseAnimator();
    // Switches between the orbit and the first-person camera and stores the one on screen.
    void ToggleCamType();

    // Layer of the machine's trigger volumes (the drop cast of the bucket skips it).
    static constexpr int MachineVolumeLayer = 8;

    // Animation-controller resources of the two schemes.
    static constexpr const char* SimpleControllerResource = "Animation/ExcavatorController";
    static constexpr const char* RealisticControllerResource = "Animation/ExcavatorAlternate";

protected:
    // Joystick axes as the base rig reads them (0 while control is disabled or unset).
    float LeftX() const;
    float LeftY() const;
    float RightX() const;
    float RightY() const;
    // A linear channel step by joystick input at the current frame time.
    void StepLinear(AnimationValues& channel, float input, bool blocked, ConstraintType constraint);
    static bool Blocked(const engine::Handle<BoundsCollider>& volume);

private:
    uint64_t prefsRevision = 0;
    void SetUpCameras();
    void Apply(const AnimationValues& channel);
};

}  // namespace game
