/*
 * Keeps a shared list of enabled cameras and converts points between world, viewport and screen
 * space. OnEnable and OnDisable maintain the list that main and allCameras read. Screen
 * conversions pass through viewport space, using pixelRect for offset and scale; aspect, and so
 * the projection, depends on it too. Matrices are computed afresh on each call, so changes to the
 * transform, fields or Screen size take effect at once.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"

namespace engine {

GB_REGISTER_COMPONENT(Camera);

namespace {
// Holds non-owning pointers in the order of enabling. The function-local static is constructed on
// first use, whatever the order of static initialisation elsewhere.
std::vector<Camera*>& List() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

void Camera::OnEnable() {
    // The search stops a repeated call from listing the camera twice, which would make allCameras
    // return it twice.
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}

void Camera::OnDisable() { std::erase(List(), this); }

Camera* Camera::main() {
    for (Camera* c : List())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cams = List();
    // Sorts a copy, leaving the shared order that main searches untouched. Stability keeps cameras
    // of equal depth in list order.
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cams;
}

Vector4 Camera::pixelRect() const {
    const float sw = static_cast<float>(Screen::width), sh = static_cast<float>(Screen::height);
    const float x = Mathf::Clamp01(rect.x), y = Mathf::Clamp01(rect.y);
    // The size limit depends on the clamped origin: x = 0.75 with width 0.5 leaves a width of
    // 0.25.
    const float w = Mathf::Clamp(rect.z, 0.0f, 1.0f - x), h = Mathf::Clamp(rect.w, 0.0f, 1.0f - y);
    return {x * sw, y * sh, w * sw, h * sh};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().z)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().w)); }

float Camera::aspect() const {
    const Vector4 r = pixelRect();
    return r.w > 0 ? r.z / r.w : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    // Keeps near positive and far beyond it, avoiding a zero depth range: 0 and 0 become 0.0001
    // and 0.0011.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, n, f);
    }
    return Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 0.01f, 179.0f), aspect(), n, f);
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    // Unit scale keeps the object's own scale out of view space, matching worldToCameraMatrix.
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::Rotate(Quaternion::Inverse(transform().rotation())) *
           Matrix4x4::Translate(-transform().position());
}

Vector3 Camera::WorldToViewportPoint(Vector3 position) const {
    const Vector3 local = worldToCameraMatrix().MultiplyPoint3x4(position);
    const Vector4 clip = projectionMatrix() * Vector4{local.x, local.y, local.z, 1.0f};
    // A point in the camera's plane has w = 0 in perspective; the tiny substitute avoids dividing
    // by zero. The returned z is the view distance, which ViewportToWorldPoint needs to reverse
    // this.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const float x = viewport.x * 2.0f - 1.0f, y = viewport.y * 2.0f - 1.0f, z = viewport.z;
    Vector3 local;
    if (orthographic) {
        local = {x * orthographicSize * aspect(), y * orthographicSize, z};
    } else {
        // Half the view's height at distance z is z * t: about 5.77 at z = 10 and 60 degrees. The
        // clamp must match projectionMatrix for round trips to agree.
        const float t = std::tan(Mathf::Clamp(fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad * 0.5f);
        local = {x * z * t * aspect(), y * z * t, z};
    }
    return cameraToWorldMatrix().MultiplyPoint3x4(local);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Vector4 r = pixelRect();
    return {r.z > 0 ? (screen.x - r.x) / r.z : 0.0f, r.w > 0 ? (screen.y - r.y) / r.w : 0.0f, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const Vector4 r = pixelRect();
    return {r.x + viewport.x * r.z, r.y + viewport.y * r.w, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 position) const {
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    const float n = std::max(nearClipPlane, 1e-4f);
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, n});
    if (orthographic) return Ray(origin, transform().forward());
    // Perspective rays fan out from the camera's position, so n must be above zero or this
    // difference would vanish; orthographic rays are parallel.
    return Ray(origin, origin - transform().position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace engine
