#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "engine/physics/rigidbody.h"
#include "game/scoring/score_manager.h"
#include "platform/util/scene/on_drag_detector.h"

namespace game {

// A camera that circles its target when the player drags on the free screen area and zooms
// with two fingers. It lives under the excavator's swinging part, so its pose is in that
// part's space: R x (0, 0, -distance) + the target's local position, R = Euler(pitch, yaw, 0).
//
// With frameWorkArea, the view keeps the bucket and the level's work area (CameraWorkArea) in
// sight through the swing: it follows only swingFollow of the house's turn, orbits a point
// between the bucket and the work area, and backs off far enough for both, all eased so the
// swing reads smoothly. A damaging hit shakes it briefly (on real time, never the game's).
class OrbitCamera : public engine::Component, public DamageListener {
    GB_COMPONENT(OrbitCamera, engine::Component)
public:
    // The point orbited: its local position, in the same parent space as the camera.
    engine::Handle<engine::Transform> target;
    float distance = 5.0f;
    // Drag sensitivity for yaw and pitch.
    float xSpeed = 120.0f;
    float ySpeed = 120.0f;
    // Pitch limits in degrees.
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    float distanceMin = 0.5f;
    float distanceMax = 15.0f;
    // Pinch-zoom sensitivity.
    float distanceSpeed = 5.0f;
    // Own body, if any; its rotation is frozen.
    engine::Handle<engine::Rigidbody> rigidbody;
    // Yaw and pitch in degrees.
    float x = 0.0f;
    float y = 0.0f;
    // Pointer position of the last frame (screen pixels).
    engine::Vector2 lastMousePos;
    // Drag-detection panel made when the scene has none.
    engine::Handle<engine::SceneObject> dragDetectorObject;
    engine::Handle<Tarkel::Jobyard::OnDragDetector> dragDetector;
    // Apply the pose once on the next frame.
    bool force = false;
    // Set up: the camera reacts to drags only after ResetCamera.
    bool init = false;
    // Drags and pinches move the camera.
    bool interactionEnabled = true;
    // Keep the bucket and the work area in view through the swing (see above).
    bool frameWorkArea = false;
    // Share of the house's turn the view follows (1: fixed to the house, 0: fixed to the tracks).
    float swingFollow = 0.5f;
    // Share of the way from the target to the point between the bucket and the work area.
    float framingShare = 0.75f;
    // How fast the framed view catches up, per second of real time.
    float framingRate = 3.0f;
    // Degrees the view lifts while something solid stands between it and the work.
    float occlusionLift = 22.0f;
    // Metres from the eye within which a solid object (not the machine, not the ground) at the
    // lower edge of the view lifts the view too.
    float nearClearance = 7.0f;
    // A hit's shake: metres at its start, seconds it lasts.
    float shakeAmplitude = 0.12f;
    float shakeDuration = 0.4f;
    GB_FIELDS(target, distance, xSpeed, ySpeed, yMinLimit, yMaxLimit, distanceMin, distanceMax, distanceSpeed,
              dragDetectorObject, interactionEnabled, frameWorkArea, swingFollow, framingShare, framingRate,
              occlusionLift, nearClearance, shakeAmplitude, shakeDuration)
    GB_METHODS(SetCamera)

    // Starts orbiting from Euler angles in degrees (x = pitch, y = yaw).
    void ResetCamera(engine::Vector3 givenAngle);
    // Applies the pose from x, y, distance and target.
    void SetCamera();
    // Wraps once past +-360, then clamps to min..max.
    static float ClampAngle(float angle, float min, float max);

    // The orbit arithmetic, on a screen screenWidth pixels wide. One finger moving by delta:
    // yaw += delta.x * xSpeed * distance * 10 / W and pitch += delta.y * ySpeed * (-10 / W).
    void ApplyDrag(engine::Vector2 delta, float screenWidth);
    // Two fingers at p0, p1 that moved by d0, d1: distance grows by distanceSpeed x (previous
    // spacing - current spacing) x 10 / W, within distanceMin..distanceMax.
    void ApplyPinch(engine::Vector2 p0, engine::Vector2 d0, engine::Vector2 p1, engine::Vector2 d1, float screenWidth);

    // After every other frame step, so it sees the rig's new pose.
    void LateUpdate() override;
    void Awake() override;
    void OnDamage(const DamageHit& hit) override;

    // The house's turn from where it stood when framing began, degrees in -180..180.
    float SwingDegrees() const;
    // Seconds of shake left.
    float ShakeLeft() const { return shakeLeft; }

private:
    void FindDragDetector();
    // The framed pose for this frame, eased over dt seconds; false when there is nothing to frame.
    bool ApplyFraming(float dt);
    // The framed pose when framing, then the shake's wobble on top; once per frame.
    void FollowAndShake();
    float RawSwing() const;

    engine::Handle<engine::Transform> bucketBone;
    engine::Handle<engine::Transform> workArea;
    bool framingStarted = false;
    float restSwing = 0.0f;
    float easedSwing = 0.0f;
    engine::Vector3 easedCentre;
    float easedDistance = 0.0f;
    float easedLift = 0.0f;
    float shakeLeft = 0.0f;
    float shakeClock = 0.0f;
};

}  // namespace game
