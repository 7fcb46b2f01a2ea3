// Ray casts and overlap queries: layers, triggers, nearest first, and the colliders' shapes.
#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "tests/engine/physics/physics_test_scene.h"

namespace physics_test {
namespace {

// Keeps the order of the query's result, so comparisons against a list check order as well as
// membership.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (Collider* c : colliders) out.push_back(c->sceneObject().name);
    return out;
}

class RaycastTest : public PhysicsTest {
protected:
    // The top faces are at y = 2.1 for the tarp, 1.5 for the pile and 0 for the ground; the
    // expected distances below come from these.
    void SetUp() override {
        PhysicsTest::SetUp();
        // Looking down from y = 5: a tarp on layer 8 over a pile cube on layer 9 over the ground.
        Box("Tarp", {0, 2, 0}, {2, 0.2f, 2}, false, 8);
        Box("Pile", {0, 1, 0}, {1, 1, 1}, false, 9);
        Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    }
};

TEST_F(RaycastTest, MaskSkipsTheMaskedLayer) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 9.0f));
    EXPECT_EQ(hit.collider->sceneObject().name, "Tarp");
    // From y = 5 down to the tarp's top at 2.1.
    EXPECT_NEAR(hit.distance, 2.9f, 1e-3f);

    // The drop cast's mask: every layer except 8.
    const int mask = ~(1 << 8);
    // This overload takes the distance and mask before the hit, unlike the one above.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), 9.0f, mask, hit));
    EXPECT_EQ(hit.transform->sceneObject().name, "Pile");
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // Box adds a collider and no Rigidbody, so the hit has no body to report.
    EXPECT_FALSE(hit.rigidbody);

    // Bit(0) leaves just the ground, whose top is 5 below the origin and within the 9 allowed.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), 9.0f, LayerMask::Bit(0)));
    // A cast of exactly 5 ends on the ground's surface, and that is expected to miss.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), 5.0f, LayerMask::Bit(0)));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), 9.0f, LayerMask::Nothing));
}

TEST_F(RaycastTest, AllHitsComeNearestFirst) {
    // The ray goes on through what it meets, giving one hit for each of the three boxes.
    const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 5, 0}, Vector3::down(), 20.0f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->sceneObject().name, "Tarp");
    EXPECT_EQ(hits[1].collider->sceneObject().name, "Pile");
    EXPECT_EQ(hits[2].collider->sceneObject().name, "Ground");
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_LT(hits[1].distance, hits[2].distance);
}

TEST_F(RaycastTest, TriggersAreHitUnlessIgnored) {
    Box("Volume", {0, 3, 0}, {1, 0.5f, 1}, true);
    RaycastHit hit;
    // Nothing is said about triggers here, so the global queriesHitTriggers setting decides.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->sceneObject().name, "Volume");
    ASSERT_TRUE(
        Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 9.0f, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->sceneObject().name, "Tarp");
    // With the setting off, the same plain cast as the first one passes through the volume to the
    // tarp.
    Physics::queriesHitTriggers = false;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->sceneObject().name, "Tarp");
}

TEST_F(RaycastTest, RayFromInsideSkipsThatCollider) {
    // The bucket's drop cast starts inside its own volume.
    Box("BucketVolume", {0, 4, 0}, {1, 1, 1}, true);
    RaycastHit hit;
    // The volume spans y = 3.5 to 4.5 and the ray starts at 4. Without the skip, the cast would
    // report the bucket instead of what lies below it.
    ASSERT_TRUE(Physics::Raycast({0, 4, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->sceneObject().name, "Tarp");
}

TEST_F(RaycastTest, SeesTransformsMovedSinceTheLastStep) {
    SceneObject* pile = SceneObject::Find("Pile");
    // No step runs between this move and the cast, so the query itself has to pick up the new
    // position.
    pile->transform().SetPosition({3, 1, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->sceneObject().name, "Pile");
    // Disabled colliders are not there; destroyed ones read empty in a kept hit.
    pile->GetComponent<Collider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({3, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->sceneObject().name, "Ground");
    // The kept hit still refers to the ground. Its references turn empty straight after Destroy,
    // with no flush in between, so a stored hit can be tested before use.
    Destroy(SceneObject::Find("Ground"));
    EXPECT_FALSE(hit.collider);
    EXPECT_FALSE(hit.transform);
}

TEST_F(RaycastTest, ColliderRaycastTestsOneCollider) {
    auto* pile = SceneObject::Find("Pile")->GetComponent<Collider>();
    RaycastHit hit;
    ASSERT_TRUE(pile->Raycast(Ray({0, 5, 0}, Vector3::down()), hit, 10.0f));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    // At x = 5 the ray passes well beside the pile, which ends at x = 0.5; other colliders in the
    // scene don't count.
    EXPECT_FALSE(pile->Raycast(Ray({5, 5, 0}, Vector3::down()), hit, 10.0f));
}

TEST_F(PhysicsTest, OverlapQueriesFindTouchingColliders) {
    Box("A", {0, 0, 0}, {1, 1, 1}, false, 9);
    Box("B", {2, 0, 0}, {1, 1, 1}, true, 9);
    Box("C", {4, 0, 0}, {1, 1, 1}, false, 10);
    Ball("D", {1, 2, 0}, 0.5f);
    // The sphere covers x = 0.4 to 1.6, just past A's face at 0.5 and B's at 1.5. D's lowest point
    // is y = 1.5, out of reach.
    EXPECT_EQ(Names(Physics::OverlapSphere({1, 0, 0}, 0.6f)), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({1, 0, 0}, 0.6f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"A"}));
    // The size is given as half extents: 2 ± 2.2 covers x = -0.2 to 4.2 and touches all three.
    // Read as a full size it would cover 0.9 to 3.1 and find B alone.
    EXPECT_EQ(Names(Physics::OverlapBox({2, 0, 0}, {2.2f, 0.2f, 0.2f})), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Names(Physics::OverlapBox({2, 0, 0}, {2.2f, 0.2f, 0.2f}, Quaternion::identity(), LayerMask::Bit(10))),
              (std::vector<std::string>{"C"}));
    // Turned 90° about y, the long box reaches along z instead and misses A and C.
    EXPECT_EQ(Names(Physics::OverlapBox({2, 0, 0}, {2.2f, 0.2f, 0.2f}, Quaternion::Euler(0, 90, 0))),
              (std::vector<std::string>{"B"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({1, 2, 0}, 0.1f)), (std::vector<std::string>{"D"}));
    // C's top is at y = 0.5. The first sphere reaches down to 0.4 and touches it; the second stops
    // at 0.6.
    EXPECT_TRUE(Physics::CheckSphere({4, 0.6f, 0}, 0.2f));
    EXPECT_FALSE(Physics::CheckSphere({4, 0.8f, 0}, 0.2f));
}

TEST_F(PhysicsTest, ShapesFollowTheirFieldsAndScale) {
    SceneObject* o = SceneObject::Create("Shapes");
    o->transform().SetLocalScale({2, 2, 2});
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->radius = 0.25f;
    capsule->height = 2.0f;
    capsule->direction = CapsuleDirection::XAxis;
    capsule->center = {0, 1, 0};
    // Scaled by 2: a capsule from x = -2 to 2 at y = 2, a metre thick, its caps from |x| = 1.5.
    // (Casts against round shapes stop within a few millimetres.)
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1.4f, 5, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 2.5f, 5e-3f);
    ASSERT_TRUE(Physics::Raycast({1.9f, 5, 0}, Vector3::down(), hit));
    // x = 1.9 is 0.4 beyond the cap's centre at 1.5, so the surface is sqrt(0.5² - 0.4²) = 0.3
    // above the axis at y = 2.
    EXPECT_NEAR(hit.point.y, 2.3f, 5e-3f);
    EXPECT_FALSE(Physics::Raycast({2.1f, 5, 0}, Vector3::down()));
    const Bounds b = capsule->bounds();
    // The bounds include the scale too: half of the height 2 × 2 is 2 along x.
    EXPECT_NEAR(b.min().x, -2.0f, 1e-4f);
    EXPECT_NEAR(b.max().y, 2.5f, 1e-4f);

    SceneObject* m = SceneObject::Create("Wedge");
    m->transform().SetPosition({10, 0, 0});
    auto* mesh = m->AddComponent<MeshCollider>();
    mesh->points = {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {-1, 1, -1}, {-1, 1, 1}};
    // World x = 9.5 is -0.5 in the wedge's own space, where the slope's height is (1 - x) / 2 =
    // 0.75.
    ASSERT_TRUE(Physics::Raycast({9.5f, 5, 0}, Vector3::down(), hit));
    // The hull's surface slopes from y = 1 at x = -1 to 0 at x = 1 (a centimetre of margin on top).
    EXPECT_NEAR(hit.point.y, 0.75f, 0.02f);
    // The tight tolerance shows that the bounds follow the points, without the margin that the
    // cast allows for.
    EXPECT_NEAR(mesh->bounds().max().y, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, CollidersAreSceneFileComponents) {
    for (const char* type : {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "Rigidbody"})
        EXPECT_TRUE(ComponentRegistry::Has(type)) << type;
    // Collects field names as the component presents them, so the check below fixes both the set
    // of fields and their order.
    struct Names final : FieldVisitorBase {
        std::vector<std::string> names;
        void Bool(std::string_view n, bool&) override { names.emplace_back(n); }
        void Float(std::string_view n, float&) override { names.emplace_back(n); }
        void Vec3(std::string_view n, Vector3&) override { names.emplace_back(n); }
    } visitor;
    auto box = ComponentRegistry::Create("BoxCollider");
    box->VisitFields(visitor);
    EXPECT_EQ(visitor.names, (std::vector<std::string>{"isTrigger", "center", "friction", "bounciness", "size"}));

    // A clone is a collider of its own, not a second name for the original.
    SceneObject* original = Box("Cube", {0, 0, 0}, {1, 1, 1});
    // Both cubes must answer a cast at their own place, and the copy must go on doing so once the
    // original is destroyed.
    SceneObject* copy = Instantiate(*original, {5, 0, 0}, Quaternion::identity());
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down()));
    EXPECT_TRUE(Physics::Raycast({5, 5, 0}, Vector3::down()));
    Destroy(original);
    // Carries out the pending destroy now, before the casts look for the original.
    Runtime::FlushDestroys();
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down()));
    EXPECT_TRUE(Physics::Raycast({5, 5, 0}, Vector3::down()));
    (void)copy;
}

}  // namespace
}  // namespace physics_test
