/*
 * Drags an object under a finger or the mouse by intersecting the pointer's ray with a plane fixed
 * when the grab begins. A press that hits the object stores the plane and the grip offset, and
 * later frames place the object at the new crossing plus that offset until release. Crossing does
 * the ray arithmetic for both the drag and GetFingerDistance.
 */
#include "game/excavator/prototype/bucket_on_drag.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace game {

GB_REGISTER_COMPONENT(BucketOnDrag);

void BucketOnDrag::Start() {
    if (engine::Transform* b = bucket.Get()) distance = (transform().position() - b->position()).magnitude();
}

bool BucketOnDrag::Crossing(engine::Vector2 screenPoint, engine::Vector3& point) const {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const engine::Ray ray = cam->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
    const float denom = engine::Vector3::Dot(planeNormal, ray.direction);
    // A ray nearly parallel to the plane has no usable crossing, and dividing by so small a value
    // would throw the point far away.
    if (std::fabs(denom) < 1e-6f) return false;
    // From the origin along (0, 0, 1) to a plane at z = 5 with normal (0, 0, -1), this is -5 / -1
    // = 5. A negative t lies behind the ray's start.
    const float t = engine::Vector3::Dot(planePoint - ray.origin, planeNormal) / denom;
    if (t < 0.0f) return false;
    point = ray.origin + ray.direction * t;
    return true;
}

float BucketOnDrag::GetFingerDistance(engine::Vector2 screenPoint) {
    engine::Vector3 at;
    const engine::Transform* e = excavator.Get();
    if (!e || !Crossing(screenPoint, at)) return 0.0f;
    // Uses the plane and offset of the latest grab, so it measures the object's place, not the
    // bare crossing.
    fingerDistance = (at + m - e->position()).magnitude();
    return fingerDistance;
}

void BucketOnDrag::Reset() {
    const engine::Transform* b = bucket.Get();
    if (!b) return;
    engine::Vector3 dir = transform().position() - b->position();
    // With the two points together there is no direction to normalize, so the bucket's forward
    // stands in.
    if (dir.magnitude() < 1e-5f) dir = b->forward();
    transform().SetPosition(b->position() + dir.normalized() * distance);
}

void BucketOnDrag::Update() {
    using engine::Input;
    const bool touching = Input::touchCount() > 0;
    const bool began = touching ? Input::GetTouch(0).phase == engine::TouchPhase::Began : Input::GetMouseButtonDown(0);
    const bool ended = touching ? Input::GetTouch(0).phase == engine::TouchPhase::Ended : Input::GetMouseButtonUp(0);
    const engine::Vector2 point = touching ? Input::GetTouch(0).position : Input::mousePosition();
    if (began) {
        if (const engine::Camera* cam = engine::Camera::main()) {
            const engine::Ray ray = cam->ScreenPointToRay({point.x, point.y, 0});
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(ray.origin, ray.direction, hit, cam->farClipPlane - cam->nearClipPlane) &&
                hit.transform && hit.transform->sceneObject().name == sceneObject().name) {
                grab = true;
                planePoint = transform().position();
                const engine::Transform* b = bucket.Get();
                planeNormal = b ? b->forward() * -1.0f : engine::Vector3{0, 0, -1};
                engine::Vector3 at;
                // The offset keeps the gripped spot under the finger: an object at x = 1 gripped
                // at x = 1.2 keeps -0.2 and does not jump.
                m = Crossing(point, at) ? transform().position() - at : engine::Vector3{};
            }
        }
    } else if (grab && !ended) {
        engine::Vector3 at;
        if (const engine::Transform* e = excavator.Get())
            outOfRange = (transform().position() - e->position()).magnitude() > radius;
        if (Crossing(point, at) && !outOfRange) transform().SetPosition(at + m);
    }
    if (ended) grab = false;
}

}  // namespace game
