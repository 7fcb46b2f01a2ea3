#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "engine/physics/rigidbody.h"
#include "platform/util/scene/on_drag_detector.h"

namespace game {

// A camera that circles its target when the player drags on the free screen area and zooms
// with two fingers. It lives under the excavator's swinging part, so its pose is in that
// part's space: R x (0, 0, -distance) + the target's local position, R = Euler(pitch, yaw, 0).
class OrbitCamera : public engine::Component {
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
    GB_FIELDS(target, distance, xSpeed, ySpeed, yMinLimit, yMaxLimit, distanceMin, distanceMax, distanceSpeed,
              dragDetectorObject, interactionEnabled)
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

private:
    void FindDragDetector();
};

}  // namespace game
