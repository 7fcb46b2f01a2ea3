/*
 * Checks when a particle system emits, how long it counts as playing, and how its particles move,
 * fade and shrink. A system is configured while its object is inactive and starts when the object
 * is activated, unless playOnAwake is off. Runtime::RunFrames and Runtime::Simulate advance the
 * whole engine, while the system's own Simulate advances just that system, and Emit adds particles
 * at once. Most tests choose a lifetime and duration that leave a single cause for the particle
 * count they expect.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "tests/support/headless_test.h"

using namespace engine;

namespace {

class ParticleSystemTest : public testing_support::HeadlessTest {
protected:
    // A system made inactive, so its settings are in place before it starts.
    ParticleSystem* Make(bool loop, float duration, float lifetime) {
        auto* o = SceneObject::Create("Dust");
        o->SetActive(false);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->main.loop = loop;
        ps->main.duration = duration;
        ps->main.startLifetime = lifetime;
        // With no steady rate, particles come only from the bursts, rates or Emit calls that a
        // test adds itself.
        ps->emission.rateOverTime = 0;
        return ps;
    }
    static void Frames(int n) { Runtime::RunFrames(n); }
};

}  // namespace

TEST_F(ParticleSystemTest, ABurstAtTimeZeroFiresOnTheFirstFrameAndOnEveryLoop) {
    ParticleSystem* ps = Make(true, 1.0f, 0.5f);
    ps->emission.bursts = {{.time = 0.0f, .count = 12}};
    ps->sceneObject().SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 12);
    Runtime::Simulate(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);  // lived half a second
    // About 1.1 seconds have now passed, so the one-second cycle has wrapped and its burst has
    // fired again. Those particles are some 0.1 seconds old and still alive.
    Runtime::Simulate(0.5f);            // into the second cycle
    EXPECT_EQ(ps->particleCount(), 12);
}

TEST_F(ParticleSystemTest, TheRateEmitsEvenlyAndMaxParticlesCaps) {
    ParticleSystem* ps = Make(true, 10.0f, 100.0f);
    ps->emission.rateOverTime = 25;
    ps->sceneObject().SetActive(true);
    Runtime::Simulate(2.0f);
    // 25 per second for 2 seconds gives 50, with one to spare for rounding at frame boundaries.
    // The 100 second lifetime means none have died.
    EXPECT_NEAR(ps->particleCount(), 50, 1);
    // Another 2 seconds would bring the count to about 100, so stopping at 60 is the work of the
    // cap.
    ps->main.maxParticles = 60;
    Runtime::Simulate(2.0f);
    EXPECT_EQ(ps->particleCount(), 60);
}

TEST_F(ParticleSystemTest, AOneShotPlaysUntilItsLastParticleDies) {
    ParticleSystem* ps = Make(false, 0.5f, 1.0f);
    ps->emission.bursts = {{.time = 0.1f, .count = 5}};
    ps->sceneObject().SetActive(true);
    // The 0.5 second cycle is over, but the burst from 0.1 seconds lives until 1.1. The system
    // therefore still plays without emitting, and the next step to 1.2 outlasts the particles.
    Runtime::Simulate(0.7f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 5);
    Runtime::Simulate(0.5f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
    // Playing again starts a new cycle.
    ps->Play();
    Runtime::Simulate(0.2f);
    EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleSystemTest, StopLeavesParticlesFlyingUnlessAskedToClear) {
    ParticleSystem* ps = Make(true, 1.0f, 5.0f);
    ps->emission.rateOverTime = 50;
    ps->sceneObject().SetActive(true);
    Runtime::Simulate(0.5f);
    // Roughly 25 particles at this point. Their 5 second lifetime outlasts the test, so an
    // unchanged count later proves that emission stopped and nothing was removed.
    const int before = ps->particleCount();
    ps->Stop();
    // Between Stop and the last particle's death both isPlaying and isStopped are false, so
    // neither one is the negation of the other.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isStopped());  // particles still in flight
    Runtime::Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), before);
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps->isStopped());
    ps->Play();
    Runtime::Simulate(0.1f);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    // Clear removes the particles but leaves the system running, unlike stopping with
    // StopEmittingAndClear.
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, GravityPullsParticlesDownAndSpeedFollowsTheShape) {
    ParticleSystem* ps = Make(true, 5.0f, 10.0f);
    ps->main.startSpeed = 2.0f;
    ps->main.gravityModifier = 1.0f;
    // World space makes the particle's position and velocity read in world axes, so the upward
    // launch shows in y despite the turned transform.
    ps->main.simulationSpace = ParticleSimulationSpace::World;
    ps->shape.shapeType = ParticleShapeType::Point;
    ps->transform().SetEulerAngles({-90, 0, 0});  // +Z turned to point up
    ps->sceneObject().SetActive(true);
    ps->Emit(1);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_NEAR(ps->particles()[0].velocity.y, 2.0f, 1e-4f);
    // One step of a full second: gravity first changes the velocity to 2 - 9.81 = -7.81, and that
    // new velocity then moves the particle, so the position is also -7.81. Moving first would give
    // +2, and smaller steps would give another height.
    ps->Simulate(1.0f);
    EXPECT_NEAR(ps->particles()[0].velocity.y, 2.0f - 9.81f, 1e-3f);
    EXPECT_NEAR(ps->particles()[0].position.y, 2.0f - 9.81f, 1e-3f);  // explicit Euler over one step
}

TEST_F(ParticleSystemTest, ConeAndSphereShapesEmitWithinTheirBounds) {
    ParticleSystem* ps = Make(true, 5.0f, 10.0f);
    ps->shape = {.shapeType = ParticleShapeType::Cone, .angle = 20.0f, .radius = 0.5f};
    ps->sceneObject().SetActive(true);
    ps->Emit(200);
    // No time has passed since Emit, so the positions are still the spawn points: a disc of radius
    // 0.5 across the cone's +Z axis, with directions at most 20 degrees off it.
    for (const Particle& p : ps->particles()) {
        EXPECT_LE(std::hypot(p.position.x, p.position.y), 0.5f + 1e-4f);
        EXPECT_LE(Vector3::Angle(p.velocity, {0, 0, 1}), 20.0f + 1e-2f);
    }
    // Removes the cone's particles so that the next loop sees only those from the sphere.
    ps->Clear();
    ps->shape = {.shapeType = ParticleShapeType::Sphere, .angle = 0.0f, .radius = 2.0f};
    ps->Emit(200);
    for (const Particle& p : ps->particles()) EXPECT_LE(p.position.magnitude(), 2.0f + 1e-4f);
}

TEST_F(ParticleSystemTest, TimeScaleZeroFreezesUnlessOnUnscaledTime) {
    ParticleSystem* scaled = Make(true, 5.0f, 10.0f);
    scaled->emission.rateOverTime = 30;
    ParticleSystem* unscaled = Make(true, 5.0f, 10.0f);
    unscaled->emission.rateOverTime = 30;
    unscaled->main.useUnscaledTime = true;
    scaled->sceneObject().SetActive(true);
    unscaled->sceneObject().SetActive(true);
    Time::timeScale = 0.0f;
    Frames(30);
    EXPECT_EQ(scaled->particleCount(), 0);
    // 30 frames at 60 per second last half a second of unscaled time, and 30 particles per second
    // make 15 of it.
    EXPECT_NEAR(unscaled->particleCount(), 15, 1);
    // The time scale is static, so it has to be put back or whatever runs next could start frozen.
    Time::timeScale = 1.0f;
}

TEST_F(ParticleSystemTest, PlayOnAwakeChildrenAndTheDestroyStopAction) {
    ParticleSystem* parent = Make(false, 0.2f, 0.1f);
    parent->main.playOnAwake = false;
    parent->main.stopAction = ParticleStopAction::Destroy;
    auto* childObject = SceneObject::Create("Sparks", &parent->transform());
    auto* child = childObject->AddComponent<ParticleSystem>();
    child->main.playOnAwake = false;
    parent->sceneObject().SetActive(true);
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    // A handle turns false when its object is destroyed, whereas a raw pointer would be left
    // dangling and could not be tested.
    Handle<SceneObject> handle = &parent->sceneObject();
    // The cycle and the last possible particle end by 0.2 + 0.1 = 0.3 seconds, so half a second is
    // enough for the stop action to run.
    Runtime::Simulate(0.5f);
    EXPECT_FALSE(handle);  // destroyed once it finished
}

TEST_F(ParticleSystemTest, OverLifetimeBlendsColourAndSize) {
    ParticleSystem* ps = Make(true, 5.0f, 2.0f);
    ps->main.startColor = {1, 0.5f, 0, 1};
    ps->main.startSize = 2.0f;
    ps->overLifetime = {.colorEnabled = true, .endColor = {1, 1, 1, 0}, .endSize = 0.5f};
    ps->sceneObject().SetActive(true);
    ps->Emit(1);
    ps->Simulate(1.0f);
    const Particle& p = ps->particles()[0];
    // The end values are multipliers on the start values, not targets. Halfway through life alpha
    // is 1 * 0.5, green stays at 0.5 * 1, and size is 2 * 0.75 = 1.5, where blending from 2 to 0.5
    // would give 1.25.
    EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 1e-4f);
    EXPECT_NEAR(ps->ColorOf(p).g, 0.5f, 1e-4f);
    EXPECT_NEAR(ps->SizeOf(p), 1.5f, 1e-4f);
}
