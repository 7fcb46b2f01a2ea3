#include "game/excavator/orbit_camera.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/ui/widgets/text.h"

namespace game {

GB_REGISTER_COMPONENT(OrbitCamera);

namespace {
void IgnorePointer(engine::SceneObject* labelObject) {
    if (!labelObject) return;
    if (engine::Text* label = labelObject->GetComponent<engine::Text>()) label->raycastTarget = false;
}
}  // namespace

float OrbitCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return engine::Mathf::Clamp(angle, min, max);
}

void OrbitCamera::ResetCamera(engine::Vector3 givenAngle) {
    x = givenAngle.y;
    y = givenAngle.x;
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
    force = true;
    init = true;
}

void OrbitCamera::SetCamera() {
    const engine::Quaternion rotation = engine::Quaternion::Euler(y, x, 0.0f);
    const engine::Vector3 centre = target ? target->localPosition() : engine::Vector3::zero();
    transform().SetLocalPose(rotation * engine::Vector3{0.0f, 0.0f, -distance} + centre, rotation);
}

void OrbitCamera::ApplyDrag(engine::Vector2 delta, float screenWidth) {
    x += delta.x * xSpeed * distance * 10.0f / screenWidth;
    y += delta.y * ySpeed * (-10.0f / screenWidth);
}

void OrbitCamera::ApplyPinch(engine::Vector2 p0, engine::Vector2 d0, engine::Vector2 p1, engine::Vector2 d1,
                             float screenWidth) {
    const float previousSpacing = ((p0 - d0) - (p1 - d1)).magnitude();
    const float spacing = (p0 - p1).magnitude();
    distance = engine::Mathf::Clamp(distance + distanceSpeed * (previousSpacing - spacing) * 10.0f / screenWidth,
                                    distanceMin, distanceMax);
}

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
        return;
    }
    if (force) {
        SetCamera();
        force = false;
    }
    if (!interactionEnabled) return;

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
        y = ClampAngle(y, yMinLimit, yMaxLimit);
        SetCamera();
        force = false;
    }
    // The mouse wheel zooms on the desktop as a pinch does on a phone.
    const float wheel = engine::Input::mouseScrollDelta().y;
    if (wheel != 0.0f && !engine::Input::touchCount()) {
        distance = engine::Mathf::Clamp(distance - wheel * distanceSpeed * 0.1f, distanceMin, distanceMax);
        SetCamera();
    }
    lastMousePos = engine::Input::mousePosition();
}

}  // namespace game
