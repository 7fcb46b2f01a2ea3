// The rig never simulates the machine: each motion is an animation state scrubbed by
// joystick value x speed x frame time. A frame first shows the values computed in the frame
// before, then updates them, so the pose on screen trails the input by one frame. The bounds
// volumes on the machine stop a motion in the direction they guard while anything is inside.
#include "game/excavator/excavator_animator_controller.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/io/player_prefs.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/reflect/prefab_library.h"
#include "engine/time/time.h"
#include "engine/ui/widgets/button.h"
#include "game/excavator/controls.h"
#include "game/excavator/rig_motion.h"

namespace game {

GB_REGISTER_COMPONENT(ExcavatorAnimatorController);

namespace {
engine::Handle<ExcavatorAnimatorController> currentRig;

// The machine's own swinging part first, so two machines in a scene keep their cameras apart.
engine::SceneObject* FindTwist(engine::SceneObject& machine) {
    engine::SceneObject* found = nullptr;
    // The visit cannot be stopped early, so the test on found keeps the first match. The
    // scene-wide search afterwards may still return nullptr.
    machine.ForEachInHierarchy([&found](engine::SceneObject& o) {
        if (!found && o.name == "Bone_Twist") found = &o;
    });
    return found ? found : engine::SceneObject::Find("Bone_Twist");
}
}  // namespace

ExcavatorAnimatorController* ExcavatorAnimatorController::instance() { return currentRig.Get(); }

void ExcavatorAnimatorController::Awake() {
    // A later rig replaces an earlier one as the instance.
    currentRig = this;
    engine::ServiceSlot<MachineRig>::Bind(this);
    // The machine's volumes and the truck's load volume share layer MachineVolumeLayer, the
    // one the bucket's drop cast skips; they must not meet, or a bucket held over the truck
    // could never tip.
    engine::Physics::IgnoreLayerCollision(MachineVolumeLayer, MachineVolumeLayer);
    animator = GetComponent<engine::Animator>();
    SetUpCameras();
}

void ExcavatorAnimatorController::OnDestroy() {
    // An older rig that is destroyed after a newer one took over must not clear the newer one's
    // place.
    if (currentRig.Get() == this) currentRig.Reset();
    engine::ServiceSlot<MachineRig>::Unbind(this);
}

void ExcavatorAnimatorController::SetUpCameras() {
    engine::SceneObject* overTheShoulder = engine::SceneObject::Find("OverTheShoulderCamera");
    // Set before the early return, so scenes without the camera switch have it too.
    nonMoveCam = overTheShoulder;
    // Without the switch the over-the-shoulder camera stays as the scene has it. The button is
    // hidden because ToggleCamType would ignore its clicks.
    if (!movableCamera) {
        if (engine::SceneObject* button = engine::SceneObject::Find("CameraButton")) button->SetActive(false);
        return;
    }
    // This is the type that the ToggleCamType call at the end will select. With "firstPerson"
    // stored, that call shows the first-person camera, stores the same word again and leaves
    // "orbit" for the next press.
    currentCamType = engine::PlayerPrefs::GetString("CamType", "orbit");

    // An orbit camera already in the scene is used in place of a new one and keeps its present
    // angles. Otherwise one is made from the template under the swinging part, so it turns with
    // the machine.
    if (OrbitCamera* existing = engine::FindObjectOfType<OrbitCamera>()) {
        orbitCam = existing;
        existing->ResetCamera(existing->transform().localEulerAngles());
    } else if (engine::SceneObject* twist = FindTwist(sceneObject())) {
        if (const engine::SceneObject* orbitTemplate = engine::PrefabLibrary::Get("OrbitCamera")) {
            engine::SceneObject* made = engine::Instantiate(*orbitTemplate, &twist->transform());
            if (OrbitCamera* cam = made->GetComponentInChildren<OrbitCamera>(true)) {
                orbitCam = cam;
                if (overTheShoulder) {
                    // The local pose is copied, so the new camera stands to its parent as the
                    // over-the-shoulder camera stands to its own.
                    cam->transform().SetLocalPose(overTheShoulder->transform().localPosition(),
                                                  overTheShoulder->transform().localRotation());
                } else {
                    cam->transform().SetLocalPose({0.0f, 0.3f, 0.0f}, engine::Quaternion::Euler(-90.0f, 0.0f, 90.0f));
                }
                // A camera made from the template orbits from the pose it was given, so the
                // player can drag it as soon as the level starts.
                cam->ResetCamera(cam->transform().localEulerAngles());
            }
        }
    }
    if (OrbitCamera* cam = orbitCam.Get(); cam && orbitDistance > 0.0f) {
        cam->distance = orbitDistance;
        // The maximum is raised where needed so that it is not below the requested distance: with
        // a maximum of 8 and an orbitDistance of 12, both end at 12. A larger maximum is kept.
        cam->distanceMax = std::max(cam->distanceMax, orbitDistance);
    }
    if (overTheShoulder) overTheShoulder->SetActive(false);

    // A first-person camera set in the scene is kept. A new one hangs under the swinging part and
    // stays off until ToggleCamType selects it.
    if (!firstPersonCam) {
        engine::SceneObject* twist = FindTwist(sceneObject());
        const engine::SceneObject* fpTemplate = engine::PrefabLibrary::Get("FirstPersonCamera");
        if (twist && fpTemplate) {
            engine::SceneObject* made = engine::Instantiate(*fpTemplate, &twist->transform());
            firstPersonCam = made;
            made->SetActive(false);
        }
    }

    if (engine::SceneObject* buttonObject = engine::SceneObject::FindIncludingInactive("CameraButton")) {
        if (engine::Button* button = buttonObject->GetComponent<engine::Button>()) {
            // The listener holds a handle and not a bare pointer, so a click that comes after the
            // rig is gone does nothing.
            engine::Handle<ExcavatorAnimatorController> self(this);
            button->onClick.AddListener([self] {
                if (ExcavatorAnimatorController* rig = self.Get()) rig->ToggleCamType();
            });
        }
    }
    // This comes last because it switches the cameras through orbitCam and firstPersonCam, which
    // the steps above fill in.
    ToggleCamType();
}

void ExcavatorAnimatorController::ToggleCamType() {
    if (!movableCamera) return;
    engine::SceneObject* orbitObject = nullptr;
    if (OrbitCamera* cam = orbitCam.Get()) {
        // The camera's parent is switched when it has one, otherwise the camera's own object.
        engine::Transform* parent = cam->transform().parent();
        orbitObject = parent ? &parent->sceneObject() : &cam->sceneObject();
    }
    // currentCamType names the camera to show now. Each branch shows it, stores it, and then sets
    // the other name for the next call, so repeated calls alternate. Any other stored word matches
    // neither branch and changes nothing.
    if (currentCamType == "firstPerson") {
        engine::PlayerPrefs::SetString("CamType", "firstPerson");
        if (orbitObject) orbitObject->SetActive(false);
        if (engine::SceneObject* fp = firstPersonCam.Get()) fp->SetActive(true);
        currentCamType = "orbit";
    } else if (currentCamType == "orbit") {
        engine::PlayerPrefs::SetString("CamType", "orbit");
        if (orbitObject) orbitObject->SetActive(true);
        if (engine::SceneObject* fp = firstPersonCam.Get()) fp->SetActive(false);
        currentCamType = "firstPerson";
    }
}

void ExcavatorAnimatorController::Start() {
    // A machine placed from its prefab does not know the scene's HUD: it takes the joysticks
    // of the matching sides when the scene left them unset.
    for (JoyStickController* joystick : engine::FindObjectsOfType<JoyStickController>()) {
        // A joystick set in the scene is kept; otherwise the first one found for the side is
        // taken.
        if (!leftJoyStickController && joystick->currentSide == Side::Left) leftJoyStickController = joystick;
        if (!rightJoyStickController && joystick->currentSide == Side::Right) rightJoyStickController = joystick;
    }
    controls = engine::PlayerPrefs::GetInt(std::string(ControlsKey), 0);
    controlsSAEISO = engine::PlayerPrefs::GetInt(std::string(ControlsSAEISOKey), 0);
    // Noting the revision along with the values spares the first Update a second read, unless a
    // setting has changed since.
    prefsRevision = engine::PlayerPrefs::Revision();
    if (engine::Animator* anim = animator.Get())
        anim->SetController(controls == 0 ? SimpleControllerResource : RealisticControllerResource);
    // All five motion channels are reset, including those the current scheme does not play. The
    // bucket-fill channel starts at 0 instead of a start time of its own.
    for (AnimationValues* channel : {&rotate, &stickAndBucket, &boom, &stick, &bucket})
        channel->SetNormalizedTime(channel->startTime);
    fill.SetNormalizedTime(0.0f);
}

void ExcavatorAnimatorController::Update() {
    // The setting is looked up again only when the revision has moved, not every frame. controls
    // is left alone because the animation controller loaded in Start depends on it.
    if (const uint64_t revision = engine::PlayerPrefs::Revision(); revision != prefsRevision) {
        prefsRevision = revision;
        controlsSAEISO = engine::PlayerPrefs::GetInt(std::string(ControlsSAEISOKey), 0);
    }
    PlayExcavatorAnimations();
}

void ExcavatorAnimatorController::Apply(const AnimationValues& channel) {
    if (engine::Animator* anim = animator.Get()) anim->Play(channel.clipName, channel.layer, channel.NormalizedTime());
}

void ExcavatorAnimatorController::PlayExcavatorAnimations() {
    // The channels played here must fit the controller chosen in Start: separate stick and bucket
    // for Realistic, the combined channel for Simple. Both places test controls against 0.
    const bool realistic = controls != 0;
    if (realistic) {
        Apply(stick);
        Apply(bucket);
    } else {
        Apply(stickAndBucket);
    }
    Apply(boom);
    Apply(rotate);
    Apply(fill);

    SetBoom();
    if (realistic) {
        SetStick();
        SetBucket();
    } else {
        SetStickAndBucket();
    }
    SetRotation();
}

float ExcavatorAnimatorController::LeftX() const {
    const JoyStickController* j = leftJoyStickController.Get();
    // The condition groups as (controlEnabled && j), so a missing joystick is not read. An input
    // of 0 gives a step of 0, while the channel is still played at its current time each frame.
    return controlEnabled && j ? j->X() : 0.0f;
}
float ExcavatorAnimatorController::LeftY() const {
    const JoyStickController* j = leftJoyStickController.Get();
    return controlEnabled && j ? j->Y() : 0.0f;
}
float ExcavatorAnimatorController::RightX() const {
    const JoyStickController* j = rightJoyStickController.Get();
    return controlEnabled && j ? j->X() : 0.0f;
}
float ExcavatorAnimatorController::RightY() const {
    const JoyStickController* j = rightJoyStickController.Get();
    return controlEnabled && j ? j->Y() : 0.0f;
}

bool ExcavatorAnimatorController::Blocked(const engine::Handle<BoundsCollider>& volume) {
    BoundsCollider* v = volume.Get();
    return v && !v->CanMove();
}

void ExcavatorAnimatorController::StepLinear(AnimationValues& channel, float input, bool blocked,
                                             ConstraintType constraint) {
    // The sign of the input gives the direction. At a frame time of 0.02, a maxSpeed of 0.5, full
    // negative input and a boost of 1, the step is -0.01; a boost of 2 makes it -0.02. Scaling by
    // frame time keeps the speed independent of the frame rate.
    const float delta = engine::Time::deltaTime * channel.maxSpeed * input * speedBoost;
    channel.SetNormalizedTime(RigMotion::LinearStep(channel.NormalizedTime(), delta, blocked, constraint));
}

void ExcavatorAnimatorController::SetBoom() {
    // SAE moves the boom with the right joystick and ISO with the left. SetStick and
    // SetStickAndBucket choose the opposite side, so the two Y axes trade places and one axis does
    // not drive both motions. A change here has to be made there too.
    StepLinear(boom, controlsSAEISO == 0 ? RightY() : LeftY(), Blocked(back), ConstraintType::Max);
}

void ExcavatorAnimatorController::SetStick() {
    StepLinear(stick, controlsSAEISO == 0 ? LeftY() : RightY(), Blocked(back), ConstraintType::Max);
}

void ExcavatorAnimatorController::SetStickAndBucket() {
    StepLinear(stickAndBucket, controlsSAEISO == 0 ? LeftY() : RightY(), Blocked(back), ConstraintType::Max);
}

// The bucket stays on the right X axis in both SAE and ISO, as the swing stays on the left X axis.
void ExcavatorAnimatorController::SetBucket() { StepLinear(bucket, RightX(), Blocked(back), ConstraintType::Max); }

void ExcavatorAnimatorController::SetRotation() {
    // The same rate formula as in StepLinear, but the swing has a volume for each direction. Both
    // states are handed to SwingStep, so something on one side need not stop the swing towards the
    // other.
    const float d = engine::Time::deltaTime * rotate.maxSpeed * LeftX() * speedBoost;
    const bool leftCanMove = !Blocked(left);
    const bool rightCanMove = !Blocked(right);
    rotate.SetNormalizedTime(RigMotion::SwingStep(rotate.NormalizedTime(), d, leftCanMove, rightCanMove, loopRotation));
}

void ExcavatorAnimatorController::SetBucketFill(float normalizedTime) { fill.SetNormalizedTime(normalizedTime); }

void ExcavatorAnimatorController::Shake() { FireShake(animator.Get()); }

void ExcavatorAnimatorController::Stun(bool on) {
    engine::Animator* anim = animator.Get();
    if (!anim) return;
    // The state is played from its beginning, so calling this again with true restarts the stun.
    // With false only the bool changes.
    if (on) anim->Play("Stun", 6, 0.0f);
    anim->SetBool("Stun", on);
}

void ExcavatorAnimatorController::PauseAnimator() {
    // Only the animator is disabled. The rig's own Update goes on stepping the channel values.
    if (engine::Animator* anim = animator.Get()) anim->SetEnabled(false);
}

}  // namespace game
