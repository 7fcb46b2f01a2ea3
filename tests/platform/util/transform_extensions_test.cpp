/*
 * Exercises helpers that parent objects, look up children and copy poses, then checks vector and
 * colour arithmetic. The pose tests place parents away from the origin, so confusing local with
 * world space would change the result. Each scene test builds its own small hierarchy on the
 * headless runtime.
 */
#include "platform/util/transform_extensions.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "platform/util/color_extensions.h"
#include "platform/util/scene_object_extensions.h"
#include "platform/util/vector3_extensions.h"
#include "tests/support/headless_test.h"

namespace Tarkel::Jobyard {
namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

// The tolerance absorbs float rounding from composing transforms, and comparing by component makes
// a failure name its axis.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformExtensionsTest : public testing_support::HeadlessTest {};

TEST_F(TransformExtensionsTest, MakeChildOfKeepsTheWorldPoseThenAppliesLocalValues) {
    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform().SetPosition({10, 0, 0});
    SceneObject* child = SceneObject::Create("Child");
    child->transform().SetPosition({1, 2, 3});
    // With the parent at x = 10, keeping the world position means the local one becomes {-9, 2,
    // 3}. Keeping the local values instead would put the child at {11, 2, 3}.
    SceneObjectExtensions::MakeChildOf(*child, *parent);
    EXPECT_EQ(child->transform().parent(), &parent->transform());
    ExpectNear(child->transform().position(), {1, 2, 3});

    SceneObject* other = SceneObject::Create("Other");
    TransformExtensions::MakeChildOf(other->transform(), parent->transform(), Vector3{0, 1, 0},
                                     Quaternion::Euler(0, 90, 0), true);
    // The parent is not rotated, so local {0, 1, 0} simply adds to {10, 0, 0}.
    ExpectNear(other->transform().position(), {10, 1, 0});
    ExpectNear(other->transform().localEulerAngles(), {0, 90, 0});
}

TEST_F(TransformExtensionsTest, ChildLookupsGoByChildOrderAndTheFirstNameWins) {
    SceneObject* root = SceneObject::Create("Root");
    // Children are listed in creation order, which makes this the Twin that the lookup by name
    // must return.
    SceneObject* a = SceneObject::Create("Twin", &root->transform());
    SceneObject* b = SceneObject::Create("Twin", &root->transform());
    SceneObject* c = SceneObject::Create("Single", &root->transform());
    EXPECT_EQ(SceneObjectExtensions::GetChildSceneObjects(*root), (std::vector<SceneObject*>{a, b, c}));
    EXPECT_EQ(TransformExtensions::GetChild(root->transform(), "Twin"), &a->transform());
    EXPECT_EQ(SceneObjectExtensions::GetChildSceneObject(*root, "Single"), c);
    // An unknown name gives null, so callers have to check the result.
    EXPECT_EQ(SceneObjectExtensions::GetChildSceneObject(*root, "Missing"), nullptr);
    EXPECT_EQ(TransformExtensions::GetChildren(root->transform()).size(), 3u);
}

TEST_F(TransformExtensionsTest, CopyTakesTheOthersPoseAndKeepsItsOwnParent) {
    SceneObject* home = SceneObject::Create("Home");
    home->transform().SetPosition({0, 5, 0});
    SceneObject* t = SceneObject::Create("T", &home->transform());
    SceneObject* away = SceneObject::Create("Away");
    away->transform().SetPosition({3, 0, 0});
    away->transform().SetLocalEulerAngles({0, 45, 0});
    SceneObject* other = SceneObject::Create("Other", &away->transform());
    // The parent's 45 degree turn swings this offset, so the world x is about 3 + 0.707, not 4.
    // Copying local values across would miss that.
    other->transform().SetLocalPosition({1, 0, 0});
    other->transform().SetLocalScale({2, 2, 2});
    TransformExtensions::Copy(t->transform(), other->transform());
    EXPECT_EQ(t->transform().parent(), &home->transform());
    ExpectNear(t->transform().position(), other->transform().position());
    // Rotations are compared by the angle between them because a quaternion and its negation
    // describe the same rotation. Such angles are sensitive to rounding near zero, hence the wider
    // tolerance.
    EXPECT_NEAR(Quaternion::Angle(t->transform().rotation(), other->transform().rotation()), 0, 0.05f);
}

TEST(VectorExtensions, RelativeAdjustAndColours) {
    // A 90 degree turn about y points the z axis along +x, so moving 2 along it takes x from 1 to
    // 3.
    const Vector3 moved = Vector3Extensions::AdjustZRelative({1, 0, 0}, 2, Quaternion::Euler(0, 90, 0));
    ExpectNear(moved, {3, 0, 0});
    const engine::Color c = ColorExtensions::MultRGB({0.5f, 0.2f, 1, 0.5f}, 2);
    // Colour channels are not clamped, so 1 * 2 stays 2, and alpha keeps its 0.5.
    EXPECT_EQ(c, engine::Color(1, 0.4f, 2, 0.5f));
    EXPECT_EQ(ColorExtensions::WithA(c, 1).a, 1);
}

}  // namespace
}  // namespace Tarkel::Jobyard
