// Rigid bodies: falling, resting, sleeping, kinematic moves, forces and field changes.
#include "engine/physics/collider.h"
#include "tests/engine/physics/physics_test_scene.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, DroppedSphereComesToRestAndSleeps) {
    SceneObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* floorSeen = floor->AddComponent<Recorder>();
    SceneObject* ball = Ball("Ball", {0, 2, 0}, 0.25f);
    auto* body = ball->GetComponent<Rigidbody>();

    Runtime::Simulate(0.3f);
    // The ball needs to fall 1.75 m before it touches, from a centre at 2 to one radius above the
    // floor's top at 0. At 0.3 s it is still in the air, and passing -2 m/s takes a mean downward
    // acceleration above about 6.7 m/s².
    EXPECT_LT(body->velocity.y, -2.0f);
    EXPECT_FALSE(body->IsSleeping());

    Runtime::Simulate(3.0f);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_LT(body->velocity.magnitude(), 1e-6f);
    EXPECT_LT(body->angularVelocity.magnitude(), 1e-6f);
    // The floor's top face is at -0.5 + 1/2 = 0, so a resting ball has its centre one radius,
    // 0.25, above it.
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(ball->transform().position().x, 0.0f, 1e-3f);
    // One Enter with no Exit means the contact was never broken after the landing. A bounce that
    // parted the pair would show up in either count.
    EXPECT_EQ(floorSeen->Count("CollisionEnter", "Ball"), 1);
    EXPECT_EQ(floorSeen->Count("CollisionExit", "Ball"), 0);

    // Asleep, the pair holds without reports; the floor going away wakes the ball.
    const int stays = floorSeen->Count("CollisionStay", "Ball");
    Runtime::Simulate(1.0f);
    EXPECT_EQ(floorSeen->Count("CollisionStay", "Ball"), stays);
    floor->GetComponent<Collider>()->SetEnabled(false);
    Runtime::Simulate(0.5f);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_EQ(floorSeen->Count("CollisionExit", "Ball"), 1);
    // The ball rested at 0.25, so this asks for a fall of more than 0.75 m, well past the place
    // where the floor's surface was.
    EXPECT_LT(ball->transform().position().y, -0.5f);
}

TEST_F(PhysicsTest, SettledRockTurnsIntoAKinematicTriggerThatStays) {
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10})->tag = "DirtColliderPhysics";
    SceneObject* rock = Box("Rock", {0, 1, 0}, {0.3f, 0.3f, 0.3f});
    rock->AddComponent<Rigidbody>();
    auto* rockSeen = rock->AddComponent<Recorder>();
    auto* body = rock->GetComponent<Rigidbody>();
    Runtime::Simulate(3.0f);
    // These are assertions because the rest position taken below is the baseline for the kinematic
    // phase. A rock still moving would make that comparison meaningless.
    ASSERT_LT(body->velocity.magnitude(), 1e-6f);
    ASSERT_EQ(rockSeen->Count("CollisionEnter", "Ground"), 1);
    const Vector3 rest = rock->transform().position();

    // The three switches are made between steps, so no step sees a half-changed body, such as a
    // trigger that still falls through the ground.
    rock->GetComponent<Collider>()->isTrigger = true;
    body->useGravity = false;
    body->isKinematic = true;
    Runtime::Simulate(1.0f);
    EXPECT_TRUE(Vector3::Distance(rock->transform().position(), rest) < 1e-4f);
    // The solid contact ended; the rock's volume now overlaps the ground as a trigger would.
    EXPECT_EQ(rockSeen->Count("CollisionExit", "Ground"), 1);

    // A bucket volume sweeping over it can grab it again.
    SceneObject* bucket = Bucket({-2, rest.y, 0}, {0.4f, 0.4f, 0.4f});
    auto* bucketSeen = bucket->AddComponent<Recorder>();
    // At 2 m/s for one second the bucket travels from x = -2 to x = 0, where the rock lies, so the
    // overlap begins within the simulated time.
    bucket->AddComponent<Mover>()->velocity = {2, 0, 0};
    Runtime::Simulate(1.0f);
    EXPECT_EQ(bucketSeen->Count("TriggerEnter", "Rock"), 1);

    // And back: a solid, dynamic rock dropped again lands again.
    rock->GetComponent<Collider>()->isTrigger = false;
    body->isKinematic = false;
    body->useGravity = true;
    // The new place is still above the ground, which spans x from -5 to 5, but 3 m away from the
    // bucket that stopped around x = 0.
    rock->transform().SetPosition({3, 1, 0});
    Runtime::Simulate(2.0f);
    // Half of the 0.3 m cube, 0.15, is the height of its centre when it lies flat on the ground at
    // 0.
    EXPECT_NEAR(rock->transform().position().y, 0.15f, 0.02f);
    // The count goes from 1 to 2: the second landing reports a new contact, and the time spent as
    // a trigger added none.
    EXPECT_EQ(rockSeen->Count("CollisionEnter", "Ground"), 2);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushes) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject* crate = Box("Crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    crate->AddComponent<Rigidbody>();
    SceneObject* pusher = Box("Pusher", {-1.5f, 0.5f, 0}, {0.5f, 1, 2});
    auto* pusherBody = pusher->AddComponent<Rigidbody>();
    pusherBody->isKinematic = true;
    // The crate settles first, so any later sideways motion comes from the pusher. The pusher
    // starts with its right face at -1.25, clear of the crate's left face at -0.25.
    Runtime::Simulate(1.0f);
    // The pusher moves by MovePosition each step, sweeping (and so pushing) like a blade.
    for (int i = 0; i < 60; ++i) {
        // The target is built from the current transform, so the steps add up only if the
        // transform has followed the body by the time of the next pass. The speed is 0.03 / 0.02 =
        // 1.5 m/s.
        pusherBody->MovePosition(pusher->transform().position() + Vector3{0.03f, 0, 0});
        Runtime::Step(0.02f);
    }
    // 60 moves of 0.03 give 1.8 m, and -1.5 + 1.8 = 0.3. The unchanged height below shows that
    // neither gravity nor the floor shifts a kinematic body.
    EXPECT_NEAR(pusher->transform().position().x, 0.3f, 1e-3f);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-5f);
    // The pusher's leading face ends at 0.3 + 0.25 = 0.55. A crate pushed ahead of it has its
    // centre near 0.8, so 0.5 leaves room for error yet rules out a crate that stayed at 0.
    EXPECT_GT(crate->transform().position().x, 0.5f);
}

TEST_F(PhysicsTest, ForcesAndVelocityFieldsMoveTheBody) {
    // Without gravity nothing else changes the velocities, so they can be compared directly with
    // what was put in.
    Physics::SetGravity({0, 0, 0});
    SceneObject* a = Ball("A", {0, 0, 0}, 0.25f);
    SceneObject* b = Ball("B", {5, 0, 0}, 0.25f);
    SceneObject* c = Ball("C", {-5, 0, 0}, 0.25f);
    // The mass is set before the impulse because the impulse is divided by it: 4 / 2 = 2 m/s.
    a->GetComponent<Rigidbody>()->mass = 2.0f;
    a->GetComponent<Rigidbody>()->AddForce({4, 0, 0}, ForceMode::Impulse);  // 2 m/s
    b->GetComponent<Rigidbody>()->velocity = {0, 3, 0};
    // A velocity change is applied without regard to mass, so 1 goes in and 1 m/s comes out.
    c->GetComponent<Rigidbody>()->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    // The steps below are driven by direct calls to the physics, not through Runtime, so the
    // number of steps is exactly the number of calls.
    Physics::autoSimulation = false;
    Physics::Simulate(0.02f);
    EXPECT_NEAR(a->GetComponent<Rigidbody>()->velocity.x, 2.0f, 1e-3f);
    EXPECT_NEAR(b->GetComponent<Rigidbody>()->velocity.y, 3.0f, 1e-3f);
    EXPECT_NEAR(c->GetComponent<Rigidbody>()->velocity.z, 1.0f, 1e-3f);
    // With the step above this makes 50 steps of 0.02 s, one second in total, so the distance
    // travelled in metres equals the speed.
    for (int i = 0; i < 49; ++i) Physics::Simulate(0.02f);
    EXPECT_NEAR(a->transform().position().x, 2.0f, 0.01f);
    EXPECT_NEAR(b->transform().position().y, 3.0f, 0.01f);
}

TEST_F(PhysicsTest, FrozenRotationKeepsTheBodyUpright) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    // A tall box dropped on its corner tips over unless its rotation is frozen.
    auto drop = [](const std::string& name, float x, bool frozen) {
        SceneObject* o = Box(name, {x, 1.5f, 0}, {0.3f, 1.5f, 0.3f});
        // A box 0.3 wide and 1.5 high balances on its corner at about 11 degrees, atan(0.15 /
        // 0.75). At 20 degrees its centre is already past that corner, so a free box falls over.
        o->transform().SetEulerAngles({0, 0, 20});
        o->AddComponent<Rigidbody>()->freezeRotation = frozen;
        return o;
    };
    SceneObject* loose = drop("Loose", -2, false);
    SceneObject* frozen = drop("Frozen", 2, true);
    Runtime::Simulate(3.0f);
    // Frozen means that the starting rotation is kept, here the 20 degree tilt, not that the box
    // is turned upright.
    EXPECT_NEAR(Quaternion::Angle(frozen->transform().rotation(), Quaternion::Euler(0, 0, 20)), 0.0f, 0.01f);
    // Lying flat is about 70 degrees away from the start, while righting itself would be only 20,
    // so the limit of 30 tells the two apart.
    EXPECT_GT(Quaternion::Angle(loose->transform().rotation(), Quaternion::Euler(0, 0, 20)), 30.0f);
}

TEST_F(PhysicsTest, DisablingTheBodyLeavesItsCollidersStatic) {
    SceneObject* crate = Box("Crate", {0, 2, 0}, {0.5f, 0.5f, 0.5f});
    auto* body = crate->AddComponent<Rigidbody>();
    Runtime::Simulate(0.2f);
    const float y = crate->transform().position().y;
    // The crate must really be falling before the body is disabled, or standing still afterwards
    // would prove nothing.
    ASSERT_LT(y, 2.0f);
    EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), body);
    body->SetEnabled(false);
    Runtime::Simulate(0.5f);
    // The comparison is exact on purpose: with the body disabled, no step may write to the
    // transform at all.
    EXPECT_EQ(crate->transform().position().y, y);
    EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    // The ray comes down from y = 5 and must meet the top face, half of 0.5 above the centre. The
    // collider therefore still answers queries, at the place where the fall stopped.
    EXPECT_NEAR(hit.point.y, y + 0.25f, 1e-3f);
    body->SetEnabled(true);
    Runtime::Simulate(0.2f);
    EXPECT_LT(crate->transform().position().y, y);
}

TEST_F(PhysicsTest, SameSceneRunsTheSameTwice) {
    auto run = [] {
        // Starting from an empty runtime makes the two runs independent, so the order in which the
        // comparison below evaluates them does not matter.
        Runtime::Reset();
        Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
        std::vector<SceneObject*> cubes;
        for (int i = 0; i < 20; ++i) {
            // The cubes are 0.5 high and 0.6 apart, so they start with gaps of 0.1 and drop onto
            // each other. The small x and z offsets make the column uneven, which gives many
            // contacts whose order could affect the result.
            SceneObject* c = Box("Cube" + std::to_string(i), {0.05f * (i % 3), 0.5f + 0.6f * i, 0.04f * (i % 2)},
                                 {0.5f, 0.5f, 0.5f});
            c->AddComponent<Rigidbody>();
            cubes.push_back(c);
        }
        Runtime::Simulate(2.0f);
        std::vector<float> state;
        for (SceneObject* c : cubes) {
            const Vector3 p = c->transform().position();
            state.insert(state.end(), {p.x, p.y, p.z});
        }
        return state;
    };
    // The 60 floats are compared for equality, without tolerance, so a difference in the last bit
    // of one coordinate fails the test.
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(PhysicsTest, StackedPileCubesComeToRestWhereTheyWerePut) {
    // A heap as the drops build it: columns of pile cubes a centimetre apart, eight high.
    constexpr float kCell = 0.3048f;
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    std::vector<SceneObject*> cubes;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x)
            for (int z = 0; z < 6; ++z) {
                // The lowest layer starts exactly on the ground. The 5 mm gaps above it close as
                // the heap settles, so the top layer sinks by about 7 * 5 = 35 mm.
                SceneObject* c =
                    Box("Pile", {x * (kCell + 0.01f), 0.5f * kCell + y * (kCell + 0.005f), z * (kCell + 0.01f)},
                        {kCell, kCell, kCell});
                c->AddComponent<Rigidbody>();
                cubes.push_back(c);
            }
    std::vector<Vector3> placed;
    for (SceneObject* c : cubes) placed.push_back(c->transform().position());
    Runtime::Simulate(6.0f);
    int asleep = 0;
    float drift = 0;
    for (size_t i = 0; i < cubes.size(); ++i) {
        asleep += cubes[i]->GetComponent<Rigidbody>()->IsSleeping() ? 1 : 0;
        const Vector3 d = cubes[i]->transform().position() - placed[i];
        // Height is left out of the drift because closing the vertical gaps is expected. What
        // counts is the largest sideways shift of a single cube.
        drift = std::max(drift, Vector3{d.x, 0, d.z}.magnitude());
    }
    // All 8 * 6 * 6 = 288 cubes must sleep. One restless cube fails the test even if the heap
    // looks still.
    EXPECT_EQ(asleep, static_cast<int>(cubes.size()));
    EXPECT_LT(drift, 0.03f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Slides its object along its parent's x axis every physics step, as an animated bone does.
class BoneSlider : public Component {
    GB_COMPONENT(BoneSlider, Component)
public:
    // It writes the local position directly and never calls MovePosition, so the physics has to
    // notice by itself that a child collider has moved under its body.
    void FixedUpdate() override { transform().SetLocalPosition(transform().localPosition() + Vector3{0.03f, 0, 0}); }
};

TEST_F(PhysicsTest, AnimatedPartsOfAKinematicRigMoveItsShape) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject* crate = Box("Crate", {1.0f, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    crate->AddComponent<Rigidbody>();
    // The rig's root carries the kinematic body; its blade is a solid child that the animation moves.
    SceneObject* rig = SceneObject::Create("Rig");
    rig->AddComponent<Rigidbody>()->isKinematic = true;
    // The rig stands at the origin, so the local positions of its parts are also their world
    // positions.
    SceneObject* blade = Box("Blade", {-1.0f, 0.5f, 0}, {0.3f, 1, 2}, false, 0, &rig->transform());
    Box("Cab", {-3.0f, 1, 0}, {1, 1, 1}, false, 0, &rig->transform());
    blade->AddComponent<BoneSlider>();
    Runtime::Simulate(1.5f);
    // 1.5 s holds 75 steps of 0.02 s, so the blade ends at -1 + 2.25 = 1.25. The tolerance of 0.05
    // allows for one step more or less.
    EXPECT_NEAR(blade->transform().position().x, -1.0f + 0.03f * 75, 0.05f);
    // Half the blade (0.15) plus half the crate (0.25) is 0.4, the distance between centres when
    // they touch. Asking for 0.3 tolerates a slight overlap but not a blade that passed through.
    EXPECT_GT(crate->transform().position().x, blade->transform().position().x + 0.3f);
    // The rig's root never moved, and a ray finds the blade where the animation put it.
    EXPECT_EQ(rig->transform().position(), Vector3::zero());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(blade->transform().position() + Vector3{0, 3, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->sceneObject().name, "Blade");
    // The collider that was hit belongs to the child, while the body reported is the one on the
    // root above it.
    EXPECT_EQ(hit.rigidbody.Get(), rig->GetComponent<Rigidbody>());
}

}  // namespace
}  // namespace physics_test
