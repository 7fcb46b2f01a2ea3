/*
 * Checks how a camera maps world points to screen pixels and back, how its projection and viewport
 * rectangle change that mapping, and which camera counts as the main one. Each test builds cameras
 * through the fixture and then sets their fields or transform directly. Expected pixels assume a
 * 1280 by 720 screen, centred on (640, 360), and the z of a mapped point is its distance in front
 * of the camera.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "tests/support/headless_test.h"

using namespace engine;

namespace {

class CameraTest : public testing_support::HeadlessTest {
protected:
    Camera* MakeCamera(const char* name = "Camera", const char* tag = "MainCamera") {
        auto* o = SceneObject::Create(name);
        o->tag = tag;
        return o->AddComponent<Camera>();
    }
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(CameraTest, WorldToScreenFollowsTheLeftHandedConventions) {
    Camera* cam = MakeCamera();
    // Looking along +Z from the origin: +X is to the right, +Y up, distance is z.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {640, 360, 10});
    const Vector3 right = cam->WorldToScreenPoint({1, 0, 10});
    const Vector3 up = cam->WorldToScreenPoint({0, 1, 10});
    EXPECT_GT(right.x, 640);
    EXPECT_NEAR(right.y, 360, 1e-3f);
    EXPECT_GT(up.y, 360);
    // At the edge of the 60 degree vertical view the point sits on the top of the screen.
    const float edge = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, edge, 10}).y, 720, 0.05f);
    EXPECT_LT(cam->WorldToViewportPoint({0, 0, -5}).z, 0.0f);  // behind the camera
}

TEST_F(CameraTest, ScreenPointsRoundTripThroughTheWorldForATurnedCamera) {
    Camera* cam = MakeCamera();
    cam->transform().SetPosition({3, 8, -12});
    cam->transform().SetEulerAngles({30, 20, 0});
    const Vector3 world{5, 1, 4};
    const Vector3 screen = cam->WorldToScreenPoint(world);
    // The depth kept in screen.z picks one point on the pixel's line of sight; x and y alone could
    // not be turned back into a world position.
    ExpectNear(cam->ScreenToWorldPoint(screen), world);

    const Ray ray = cam->ScreenPointToRay(screen);
    // With a unit direction this is the distance along the ray to its point nearest to world, so
    // GetPoint gives world back only if the ray passes through it.
    const float along = Vector3::Dot(world - ray.origin, ray.direction);
    ExpectNear(ray.GetPoint(along), world);
    // The ray starts on the near plane.
    EXPECT_NEAR(Vector3::Dot(ray.origin - cam->transform().position(), cam->transform().forward()), cam->nearClipPlane,
                1e-4f);

    // The centre of the screen looks straight ahead.
    ExpectNear(cam->ScreenPointToRay({640, 360, 0}).direction, cam->transform().forward());
}

TEST_F(CameraTest, OrthographicAndViewportRectangles) {
    Camera* cam = MakeCamera();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    // orthographicSize is half the height of the view, so y = 5 lands on the top edge, 1.0.
    ExpectNear(cam->WorldToViewportPoint({0, 5, 3}), {0.5f, 1.0f, 3});
    ExpectNear(cam->ScreenPointToRay({0, 0, 0}).direction, {0, 0, 1});
    cam->orthographic = false;
    cam->rect = {0.5f, 0, 0.5f, 1};
    // The rect covers the right half of the screen: 640 pixels wide starting at x = 640, which
    // puts its centre at 640 + 320 = 960.
    EXPECT_FLOAT_EQ(cam->aspect(), 640.0f / 720.0f);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {960, 360, 10});
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = MakeCamera("Minimap", "Untagged");
    // This camera is created first and has the higher depth, so main() can only pass it over
    // because of its tag.
    other->depth = 5;
    Camera* first = MakeCamera("First");
    Camera* second = MakeCamera("Second");
    EXPECT_EQ(Camera::main(), first);
    first->sceneObject().SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first->sceneObject().SetActive(true);
    EXPECT_EQ(Camera::main(), first);
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.back(), other);  // the higher depth draws last
    Destroy(first->sceneObject());
    // The destroy is pending until this flush. Afterwards second is still disabled and other is
    // untagged, so no camera qualifies.
    Runtime::FlushDestroys();
    EXPECT_EQ(Camera::main(), nullptr);
}
