#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"
#include "engine/math/vector.h"

namespace engine {

// What a camera draws behind the scene: the environment's sky gradient, a solid colour, or
// nothing (it draws over the cameras before it, clearing depth only or not even that).
GB_ENUM(CameraClearFlags, Skybox, SolidColor, DepthOnly, Nothing)

// A view into the scene. The camera looks along its transform's +Z with +Y up. Screen points
// are pixels from the bottom-left corner of the window (engine::Screen); viewport points run
// 0..1 over the camera's viewport rectangle. The z of a screen or viewport point is the
// distance in metres in front of the camera.
class Camera : public Component {
    GB_COMPONENT(Camera, Component)
public:
    // Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Cameras draw in increasing depth; a higher one draws over a lower one.
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color::Hex(0x314D79);
    bool orthographic = false;
    // Half the view's height in metres when orthographic.
    float orthographicSize = 5.0f;
    // x, y, width, height as fractions of the screen.
    Vector4 rect{0, 0, 1, 1};
    // Bit per layer of the objects this camera draws.
    int cullingMask = -1;
    GB_FIELDS(fieldOfView, nearClipPlane, farClipPlane, depth, clearFlags, backgroundColor, orthographic,
              orthographicSize, rect, cullingMask)

    // The first enabled camera on an active object tagged "MainCamera", or nullptr. Valid for the
    // current frame.
    static Camera* main();
    // Enabled cameras in drawing order (depth, then creation). Valid for the current frame.
    static std::vector<Camera*> allCameras();

    // The viewport in pixels: x, y (from the bottom-left), width, height.
    Vector4 pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // Clip space of OpenGL (z -1 at the near plane, +1 at the far plane).
    Matrix4x4 projectionMatrix() const;
    // From world space into the camera's space (+Z forward, no scale).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 position) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 position) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // A ray from the near plane through the point (z is ignored).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
