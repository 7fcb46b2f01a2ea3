#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }
};

}  // namespace

TEST_F(TransformTest, EulerAnglesApplyZThenXThenYAndReadBackIn0To360) {
    struct Case {
        Vector3 euler;
    };
    for (Case c : {Case{{0, 90, 0}}, Case{{30, 200, 10}}, Case{{350, 10, 300}}, Case{{0, 0, 250}}}) {
        const Quaternion q = Quaternion::Euler(c.euler);
        const Quaternion manual = Quaternion::AngleAxis(c.euler.y, Vector3::up()) *
                                  Quaternion::AngleAxis(c.euler.x, Vector3::right()) *
                                  Quaternion::AngleAxis(c.euler.z, Vector3::forward());
        EXPECT_NEAR(std::fabs(Quaternion::Dot(q, manual)), 1.0f, 1e-5f);
        ExpectNear(q.eulerAngles(), c.euler, 1e-2f);
    }
    // Negative angles read back in 0..360.
    ExpectNear(Quaternion::Euler(0, -90, 0).eulerAngles(), {0, 270, 0}, 1e-2f);
    // Left-handed, Y up: a quarter turn about Y takes +Z to +X.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
}

TEST_F(TransformTest, ParentingKeepsOrSetsTheWorldPose) {
    auto* parent = SceneObject::Create("Parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});

    auto* kept = SceneObject::Create("Kept");
    kept->transform().SetPosition({10, 0, 5});
    kept->transform().SetParent(&parent->transform(), true);
    ExpectNear(kept->transform().position(), {10, 0, 5});
    ExpectNear(kept->transform().localPosition(), {-2.5f, 0, 0});
    ExpectNear(kept->transform().lossyScale(), {1, 1, 1});

    auto* set = SceneObject::Create("Set");
    set->transform().SetLocalPosition({0, 0, 1});
    set->transform().SetParent(&parent->transform(), false);
    ExpectNear(set->transform().localPosition(), {0, 0, 1});
    ExpectNear(set->transform().position(), {12, 0, 0});

    const uint64_t before = set->transform().WorldVersion();
    EXPECT_EQ(set->transform().WorldVersion(), before) << "unmoved transforms keep their version";
    parent->transform().SetPosition({0, 0, 0});
    EXPECT_NE(set->transform().WorldVersion(), before) << "moving a parent moves the child";
    ExpectNear(set->transform().position(), {2, 0, 0});
}

TEST_F(TransformTest, CyclicParentingIsRefused) {
    auto* a = SceneObject::Create("A");
    auto* b = SceneObject::Create("B", &a->transform());
    b->transform();
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST_F(TransformTest, ArmJointsTurnAboutLocalZWhateverTheSwing) {
    // The house turns about Y; a joint's world Euler Z stays its tip angle in the arm's plane.
    auto* house = SceneObject::Create("House");
    auto* joint = SceneObject::Create("Joint", &house->transform());
    joint->transform().SetLocalEulerAngles({0, 0, 300});
    for (float swing : {0.0f, 45.0f, 180.0f, 270.0f}) {
        house->transform().SetEulerAngles({0, swing, 0});
        EXPECT_NEAR(joint->transform().eulerAngles().z, 300.0f, 1e-2f) << swing;
    }
}
