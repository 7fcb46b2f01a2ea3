/*
 * Places a camera on an orbit in its parent's space, steered by drags, pinches and the mouse
 * wheel. ResetCamera must run before LateUpdate will steer, and LateUpdate also waits for a drag
 * detector. Input changes the yaw x, the pitch y and the distance, and SetCamera turns these into
 * a pose. FollowAndShake then runs last: it may replace that pose with one that frames the bucket
 * and the work area, and adds the damage wobble on top.
 */
#include "game/excavator/orbit_camera.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/ui/widgets/text.h"
#include "game/excavator/camera_work_area.h"
#include "game/shell/accessibility.h"

namespace game {

GB_REGISTER_COMPONENT(OrbitCamera);

namespace {
// Depth-first search by name: a child is tested before its own children, and the parent itself is
// not tested.
engine::Transform* FindInChildren(const engine::Transform& parent, std::string_view name) {
    for (int i = 0; i < parent.childCount(); ++i) {
        engine::Transform* child = parent.GetChild(i);
        if (child->sceneObject().name == name) return child;
        if (engine::Transform* found = FindInChildren(*child, name)) return found;
    }
    return nullptr;
}

// The machine's swinging part above the camera (the rig's "Bone_Twist"), else the parent.
const engine::Transform* SwingingPart(const engine::Transform& camera) {
    for (const engine::Transform* t = camera.parent(); t; t = t->parent())
        if (t->sceneObject().name == "Bone_Twist") return t;
    return camera.parent();
}

void IgnorePointer(engine::SceneObject* labelObject) {
    if (!labelObject) return;
    if (engine::Text* label = labelObject->GetComponent<engine::Text>()) label->raycastTarget = false;
}
}  // namespace

// Undoes one turn at most before clamping: -370 becomes -10, while 350 stays 350 and is cut to
// max.
float OrbitCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return engine::Mathf::Clamp(angle, min, max);
}

void OrbitCamera::ResetCamera(engine::Vector3 givenAngle) {
    // The angles come as Euler degrees, so the pitch is in x and the yaw in y, the reverse of the
    // fields here.
    x = givenAngle.y;
    y = givenAngle.x;
    // Starts mouse deltas from here, so the first drag does not jump.
    lastMousePos = engine::Input::mousePosition();
    rigidbody = GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* body = rigidbody.Get()) body->freezeRotation = true;
    // Titles over the free screen area must not swallow the drags meant for the camera.
    IgnorePointer(engine::SceneObject::Find("TitleText"));
    for (const char* screen : {"FailScreen", "CompletedScreen"}) {
        engine::SceneObject* panel = engine::SceneObject::FindIncludingInactive(screen);
        if (!panel) continue;
        if (engine::Transform* title = panel->transform().Find("TitleText")) IgnorePointer(&title->sceneObject());
    }
    // The new angles reach the transform in the next LateUpdate that gets past its setup checks.
    force = true;
    init = true;
}

void OrbitCamera::Awake() { ScoreManager::AddDamageListener(this); }

// A further hit restarts the shake at full length instead of adding to it.
void OrbitCamera::OnDamage(const DamageHit&) { shakeLeft = shakeDuration; }

float OrbitCamera::RawSwing() const {
    // The swinging part's heading against the tracks', both flattened onto the ground.
    const engine::Transform* house = SwingingPart(transform());
    const engine::Transform* tracks = house ? house->parent() : nullptr;
    if (!house || !tracks) return 0.0f;
    const engine::Vector3 h = house->forward();
    const engine::Vector3 t = tracks->forward();
    const float headingHouse = std::atan2(h.x, h.z);
    const float headingTracks = std::atan2(t.x, t.z);
    // The difference is wrapped to the short way round: headings of 170 and -170 differ by 340,
    // which becomes -20.
    return engine::Mathf::DeltaAngle(0.0f, (headingHouse - headingTracks) * engine::Mathf::Rad2Deg);
}

float OrbitCamera::SwingDegrees() const { return engine::Mathf::DeltaAngle(0.0f, RawSwing() - restSwing); }

// Moves the view between the orbit's centre and the work, backs off to fit both ends, cancels part
// of the machine's swing and lifts over obstacles. Returns false, leaving the pose untouched,
// while the bucket, work area or parent is missing.
bool OrbitCamera::ApplyFraming(float dt) {
    engine::Transform* space = transform().parent();
    const engine::Transform* house = SwingingPart(transform());
    if (!space || !house) return false;
    // Looked up once and kept; an empty handle triggers a new search.
    if (!bucketBone) bucketBone = FindInChildren(*house, "Bone_Bucket");
    if (!workArea)
        if (CameraWorkArea* area = engine::FindObjectOfType<CameraWorkArea>()) workArea = &area->transform();
    const engine::Transform* bucket = bucketBone.Get();
    const engine::Transform* area = workArea.Get();
    if (!bucket || !area) return false;

    const engine::Vector3 base = target ? target->localPosition() : engine::Vector3::zero();
    const engine::Vector3 between = space->InverseTransformPoint((bucket->position() + area->position()) * 0.5f);
    // A framingShare of 0 keeps the orbit's own centre, 1 moves it to the midpoint of bucket and
    // work area.
    const engine::Vector3 centre = base + (between - base) * framingShare;
    // Far enough that both ends fit the height of the view with a margin.
    const engine::Camera* camera = GetComponent<engine::Camera>();
    const float halfFov = (camera ? camera->fieldOfView : 55.0f) * 0.5f * engine::Mathf::Deg2Rad;
    const float spread = (bucket->position() - area->position()).magnitude() * 0.5f + 1.5f;
    // With the ends 10 m apart, spread is 6.5, and a 55 degree view needs 6.5 / tan(27.5°), about
    // 12.5 m. The player's distance acts as a minimum, and the limits win over both.
    const float wanted = engine::Mathf::Clamp(std::max(distance, spread / std::tan(halfFov)), distanceMin, distanceMax);
    const float swing = SwingDegrees();
    if (!framingStarted) {
        // The first framed pose is taken at once; easing from unset values would sweep the view
        // in.
        framingStarted = true;
        easedSwing = swing;
        easedCentre = centre;
        easedDistance = wanted;
    } else {
        const float k = 1.0f - std::exp(-framingRate * dt);
        // Goes the short way across the ±180 seam, and the sum is not wrapped back, so the yaw
        // derived from it has no jump there.
        easedSwing += engine::Mathf::DeltaAngle(easedSwing, swing) * k;
        easedCentre = easedCentre + (centre - easedCentre) * k;
        easedDistance += (wanted - easedDistance) * k;
    }
    // The camera turns with its parent, so part of the swing is subtracted. With swingFollow 0.25
    // and a swing of 40 degrees, 30 are taken off and the view turns by 10.
    const float yaw = x - (1.0f - swingFollow) * easedSwing;
    // Something solid between the view and the work (the truck's bed behind the cab) lifts the
    // view over it, eased like the rest.
    const auto pose = [&](float lift) {
        // The lift stops at yMaxLimit, but a pitch already steeper than that is kept, not lowered.
        const float pitch = std::min(y + lift * occlusionLift, std::max(y, yMaxLimit));
        return engine::Quaternion::Euler(pitch, yaw, 0.0f);
    };
    // Uses the lift reached so far; the tests below decide whether it grows or falls this frame.
    const engine::Vector3 eye =
        space->TransformPoint(pose(easedLift) * engine::Vector3{0.0f, 0.0f, -easedDistance} + easedCentre);
    const engine::Vector3 focus = space->TransformPoint(easedCentre);
    const float reach = (eye - focus).magnitude();
    // Solid means a collider that is neither the machine nor the ground, in the line of sight
    // or close enough to the eye to fill the screen's edge.
    const auto solid = [](const engine::Collider* collider) {
        return collider && !collider->isTrigger && !collider->CompareTag("Player") && !collider->CompareTag("Ground");
    };
    bool blocked = false;
    // The lower edge of the last frame's view: what stands close there fills the foreground.
    if (camera) {
        // Once lifted, the view stays up until the object is clear below its edge, so it does
        // not bob at the edge.
        const float edge = easedLift > 0.5f ? -0.08f : 0.08f;
        for (const engine::Vector3 viewport : {engine::Vector3{0.15f, edge, 0.0f}, engine::Vector3{0.5f, edge, 0.0f},
                                               engine::Vector3{0.85f, edge, 0.0f}, engine::Vector3{0.5f, 0.3f, 0.0f}}) {
            const engine::Ray ray = camera->ViewportPointToRay(viewport);
            for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray.origin, ray.direction, nearClearance,
                                                                             engine::Physics::DefaultRaycastLayers,
                                                                             engine::QueryTriggerInteraction::Ignore))
                if (solid(hit.collider.Get())) blocked = true;
        }
    }
    // The sight line is cast only if the view rays found nothing, and the minimum reach keeps the
    // division below well defined.
    if (!blocked && reach > 0.5f) {
        for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(focus, (eye - focus) * (1.0f / reach), reach,
                                                                         engine::Physics::DefaultRaycastLayers,
                                                                         engine::QueryTriggerInteraction::Ignore)) {
            if (!solid(hit.collider.Get())) continue;
            // The first solid hit in the list decides, and one within 1 m of the focus does not
            // count, since it belongs to the work being looked at.
            if (hit.distance > 1.0f) blocked = true;
            break;
        }
    }
    easedLift += ((blocked ? 1.0f : 0.0f) - easedLift) * (1.0f - std::exp(-framingRate * dt));
    const engine::Quaternion rotation = pose(easedLift);
    transform().SetLocalPose(rotation * engine::Vector3{0.0f, 0.0f, -easedDistance} + easedCentre, rotation);
    return true;
}

// The still pose without framing: the camera stands distance behind the target's local position,
// or behind the parent's origin without a target, and looks at it.
void OrbitCamera::SetCamera() {
    const engine::Quaternion rotation = engine::Quaternion::Euler(y, x, 0.0f);
    const engine::Vector3 centre = target ? target->localPosition() : engine::Vector3::zero();
    transform().SetLocalPose(rotation * engine::Vector3{0.0f, 0.0f, -distance} + centre, rotation);
}

// Dividing by the screen width makes the turn independent of resolution. A drag over a tenth of
// the width turns the yaw by xSpeed * distance and the pitch by ySpeed, with the sign reversed.
void OrbitCamera::ApplyDrag(engine::Vector2 delta, float screenWidth) {
    x += delta.x * xSpeed * distance * 10.0f / screenWidth;
    y += delta.y * ySpeed * (-10.0f / screenWidth);
}

void OrbitCamera::ApplyPinch(engine::Vector2 p0, engine::Vector2 d0, engine::Vector2 p1, engine::Vector2 d1,
                             float screenWidth) {
    // Subtracting the deltas gives last frame's finger positions. Fingers going from 200 to 300
    // apart on a screen 1000 wide shorten the distance by distanceSpeed.
    const float previousSpacing = ((p0 - d0) - (p1 - d1)).magnitude();
    const float spacing = (p0 - p1).magnitude();
    distance = engine::Mathf::Clamp(distance + distanceSpeed * (previousSpacing - spacing) * 10.0f / screenWidth,
                                    distanceMin, distanceMax);
}

// Uses the scene's detector or creates one from the template beside the controls' parent. If
// neither works the handle stays empty and LateUpdate tries again next frame.
void OrbitCamera::FindDragDetector() {
    dragDetector = engine::FindObjectOfType<Tarkel::Jobyard::OnDragDetector>();
    if (!dragDetector) {
        engine::SceneObject* joystick = engine::SceneObject::Find("LeftJoyStickParent");
        engine::Transform* parent = joystick ? joystick->transform().parent() : nullptr;
        engine::Transform* grandparent = parent ? parent->parent() : nullptr;
        if (const engine::SceneObject* detectorTemplate = dragDetectorObject.Get(); detectorTemplate && grandparent) {
            engine::SceneObject* made = engine::Instantiate(*detectorTemplate, grandparent);
            dragDetector = made->GetComponentInChildren<Tarkel::Jobyard::OnDragDetector>(true);
        }
    }
    // Behind the joysticks and the other controls.
    if (Tarkel::Jobyard::OnDragDetector* detector = dragDetector.Get()) detector->transform().SetAsFirstSibling();
}

void OrbitCamera::LateUpdate() {
    if (!init || !dragDetector) {
        FindDragDetector();
        // Until framing starts, the rest angle follows the machine, so the first framed pose sees
        // a swing of 0 and later swings count from there.
        if (init && !framingStarted) restSwing = RawSwing();
        return;
    }
    if (!framingStarted) restSwing = RawSwing();
    if (force) {
        SetCamera();
        force = false;
    }
    if (!interactionEnabled) {
        // Framing and shake go on while the player's input is switched off.
        FollowAndShake();
        return;
    }

    const float screenWidth = static_cast<float>(engine::Screen::width);
    if (target && dragDetector->dragging && screenWidth > 0.0f) {
        const int touches = engine::Input::touchCount();
        if (touches >= 2) {
            const engine::Touch t0 = engine::Input::GetTouch(0);
            const engine::Touch t1 = engine::Input::GetTouch(1);
            ApplyPinch(t0.position, t0.deltaPosition, t1.position, t1.deltaPosition, screenWidth);
        } else if (touches == 1) {
            ApplyDrag(engine::Input::GetTouch(0).deltaPosition, screenWidth);
        } else {
            // A mouse drag on the desktop.
            ApplyDrag(engine::Input::mousePosition() - lastMousePos, screenWidth);
        }
        // Only the pitch is limited; the yaw may run round freely.
        y = ClampAngle(y, yMinLimit, yMaxLimit);
        SetCamera();
        force = false;
    }
    // The mouse wheel zooms on the desktop as a pinch does on a phone.
    const float wheel = engine::Input::mouseScrollDelta().y;
    // Skipped during touches, so a finger gesture does not zoom twice.
    if (wheel != 0.0f && !engine::Input::touchCount()) {
        distance = engine::Mathf::Clamp(distance - wheel * distanceSpeed * 0.1f, distanceMin, distanceMax);
        SetCamera();
    }
    // Updated without a drag too, so the first delta of a mouse drag covers one frame and not the
    // whole way since the last one.
    lastMousePos = engine::Input::mousePosition();
    FollowAndShake();
}

}  // namespace game

namespace game {

void OrbitCamera::FollowAndShake() {
    // Unscaled time keeps the view easing and the shake running out while game time is slowed or
    // stopped.
    const float dt = engine::Time::unscaledDeltaTime;
    const bool framed = frameWorkArea && ApplyFraming(dt);
    if (shakeLeft <= 0.0f) return;
    // Without framing nothing has reset the pose this frame, and the wobble would add to the last
    // one and drift.
    if (!framed) SetCamera();
    shakeLeft = std::max(0.0f, shakeLeft - dt);
    shakeClock += dt;
    if (shakeLeft <= 0.0f) return;  // the pose above is the still one again
    // Fades linearly: with a quarter of shakeDuration left, a quarter of the scaled amplitude
    // remains. The lower bound avoids a division by zero.
    const float strength = shakeAmplitude * Accessibility::ShakeScale() * shakeLeft / std::max(shakeDuration, 1e-3f);
    // Different rates and phases keep the three axes from moving in step along one line.
    const engine::Vector3 wobble{std::sin(shakeClock * 53.0f), std::sin(shakeClock * 41.0f + 1.0f),
                                 std::sin(shakeClock * 47.0f + 2.0f)};
    transform().SetLocalPosition(transform().localPosition() + wobble * strength);
}

}  // namespace game
