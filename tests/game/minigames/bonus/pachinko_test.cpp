// The pachinko rule and its ball counters, and the water hydrant's rhythm, in small levels built
// in code. The coloured buckets, the counters and the machine's rock bucket are the real
// components; the balls are kinematic triggers tagged "RockGrab" put into the counters' areas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/service_slot.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/particle_system.h"
#include "game/dirt/bucket/rock_dig_and_drop_controller.h"
#include "game/minigames/bonus/pachinko_controller.h"
#include "game/minigames/bonus/pachinko_miss_counter.h"
#include "game/minigames/bonus/water_hydrant_controller.h"
#include "game/objectives/bucket_rock_status_checker.h"
#include "game/objectives/job_result.h"
#include "game/objectives/rock_status_checker.h"
#include "tests/support/headless_test.h"

namespace {

// Takes the job failer's place in the service slot, so a failure reported through the slot is kept
// in order. The size of the list shows whether the game failed once, repeatedly or not at all.
class RecordingFailer : public engine::Component, public game::JobFailer {
    GB_COMPONENT(RecordingFailer, engine::Component)
public:
    std::vector<game::FailKind> failures;
    void Awake() override { engine::ServiceSlot<game::JobFailer>::Bind(this); }
    void Fail(game::FailKind kind) override { failures.push_back(kind); }
};

// A whole game in miniature: four buckets, three counting areas, the machine's bucket and the
// balls' objective, all wired to one rule. Tests change the counts with balls and filled buckets,
// let time pass, and read the verdict from failer and rule.
class PachinkoTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The batch stays open until all references and limits below are set, so the first frame
        // runs on a fully wired rule.
        engine::Runtime::BeginCreationBatch();
        failer = engine::SceneObject::Create("Failer")->AddComponent<RecordingFailer>();
        rule = engine::SceneObject::Create("Pachinko")->AddComponent<game::PachinkoController>();
        // This order is shared by the buckets vector, the rule's four fields and FillBuckets, so
        // FillBuckets(3) leaves the yellow bucket empty.
        const char* colours[] = {"Blue", "Red", "Green", "Yellow"};
        for (int i = 0; i < 4; ++i) {
            auto* bucket = engine::SceneObject::Create(colours[i])->AddComponent<game::BucketRockStatusChecker>();
            bucket->bucketID = colours[i];
            // With a target of one, a single AddRocksInBucket call fills a bucket.
            bucket->targetRocks = 1;
            buckets.push_back(bucket);
        }
        rule->blueBucket = buckets[0];
        rule->redBucket = buckets[1];
        rule->greenBucket = buckets[2];
        rule->yellowBucket = buckets[3];
        // The areas are 4 wide and 10 apart, covering x from -2 to 2, 8 to 12 and 18 to 22. They
        // do not overlap, so the position given to a ball decides which counter sees it.
        rule->missCounter = Area("Miss", {0, 0, 0});
        rule->remainingCounter = Area("Remaining", {10, 0, 0});
        rule->airCounter = Area("Air", {20, 0, 0});
        auto* player = engine::SceneObject::Create("PlayerBucket")->AddComponent<game::RockDigAndDropController>();
        player->maxFill = 1;
        rule->playerBucket = player;
        objective = engine::SceneObject::Create("Balls")->AddComponent<game::RockStatusChecker>();
        // Eight is also the number of calls the tests make to complete the objective; change them
        // together.
        objective->totalNumberOfRocks = 8;
        engine::Runtime::EndCreationBatch();
        Step();
    }

    game::PachinkoMissCounter* Area(const std::string& name, engine::Vector3 at) {
        engine::SceneObject* area = engine::SceneObject::Create(name);
        area->transform().SetPosition(at);
        auto* box = area->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {4, 4, 4};
        return area->AddComponent<game::PachinkoMissCounter>();
    }
    engine::SceneObject* Ball(engine::Vector3 at) {
        engine::SceneObject* ball = engine::SceneObject::Create("Ball");
        ball->tag = "RockGrab";
        ball->transform().SetPosition(at);
        // Kinematic and without gravity, the ball stays in its area until a test moves or destroys
        // it. It also carries the rigidbody for the contact, since the areas have none.
        ball->AddComponent<engine::Rigidbody>()->Apply({.useGravity = false, .isKinematic = true});
        ball->AddComponent<engine::SphereCollider>()->isTrigger = true;
        return ball;
    }
    void Misses(int count) {
        // The balls start at x = -1.0 and stand 0.3 apart, so five of them end at 0.2, well inside
        // the miss area. Ten would still fit, the last at 1.7.
        for (int i = 0; i < count; ++i) Ball({0.3f * static_cast<float>(i) - 1.0f, 0, 0});
    }
    void FillBuckets(int count) {
        // The index is not checked, so count must not exceed the four buckets.
        for (int i = 0; i < count; ++i) buckets[static_cast<size_t>(i)]->AddRocksInBucket();
    }

    RecordingFailer* failer = nullptr;
    game::PachinkoController* rule = nullptr;
    std::vector<game::BucketRockStatusChecker*> buckets;
    game::RockStatusChecker* objective = nullptr;
};

TEST_F(PachinkoTest, TheGameNeverFailsInItsFirstSecondEvenWithEveryCountAtZero) {
    Simulate(0.9f);
    EXPECT_TRUE(failer->failures.empty());
    // The two runs end at 0.9 s and 1.1 s, on either side of the first second in which the rule
    // holds back.
    Simulate(0.2f);
    ASSERT_EQ(failer->failures.size(), 1u) << "no ball left and every bucket empty";
    EXPECT_EQ(failer->failures.front(), game::FailKind::Pachinko);
    Simulate(1.0f);
    EXPECT_EQ(failer->failures.size(), 1u) << "the game fails once";
}

struct MissCase {
    int misses;
    int bucketsFilled;
    bool fails;
};

// Joins the fixture with a parameter, so each case plays on a newly built level.
class PachinkoOutcome : public PachinkoTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(PachinkoOutcome, OnceEveryBallIsPlayedAnEmptyBucketOrMoreThanFourMissesLoseTheGame) {
    const MissCase c = GetParam();
    // A ball still waiting keeps the game going whatever the counts.
    engine::SceneObject* waiting = Ball({10, 0, 0});
    FillBuckets(c.bucketsFilled);
    Misses(c.misses);
    // Two seconds is well past the opening second, so the waiting ball is what holds the verdict
    // back here.
    Simulate(2.0f);
    EXPECT_TRUE(failer->failures.empty()) << "a ball is still to be played";
    EXPECT_EQ(rule->missCounter->CurrentBallCount(), c.misses);
    // Removing the last waiting ball empties the remaining area, and from then on the buckets and
    // misses decide.
    engine::Destroy(*waiting);
    Simulate(0.5f);
    EXPECT_EQ(failer->failures.size(), c.fails ? 1u : 0u);
    EXPECT_EQ(rule->failed, c.fails);
}

// The cases sit on both sides of each limit: five misses against four, and three filled buckets
// against four. The third loses without a single miss because the yellow bucket is empty.
INSTANTIATE_TEST_SUITE_P(Cases, PachinkoOutcome,
                         ::testing::Values(MissCase{5, 4, true},     // five misses lose, buckets full or not
                                           MissCase{4, 4, false},    // four misses with every bucket filled
                                           MissCase{0, 3, true},     // a bucket left empty
                                           MissCase{2, 4, false}));  // the win

TEST_F(PachinkoTest, EveryBallLandedIsNoWinWhileABucketIsEmpty) {
    // The balls' objective complete with a bucket empty: that game is lost, not left hanging.
    FillBuckets(3);
    for (int i = 0; i < 8; ++i) objective->AddRocksMovedFromOriginalLocation();
    ASSERT_TRUE(game::RockStatusChecker::isComplete);
    EXPECT_FALSE(rule->Won());
    // Longer than the opening second, so the loss has time to be reported.
    Simulate(1.5f);
    EXPECT_EQ(failer->failures.size(), 1u);
}

// All three areas are empty here, as in the test of the first second, yet two seconds pass without
// a failure. The win is what makes the difference.
TEST_F(PachinkoTest, TheWonGameNeverFails) {
    FillBuckets(4);
    for (int i = 0; i < 8; ++i) objective->AddRocksMovedFromOriginalLocation();
    EXPECT_TRUE(rule->Won());
    Simulate(2.0f);
    EXPECT_TRUE(failer->failures.empty());
}

TEST_F(PachinkoTest, ABallCountedAndThenDestroyedLeavesTheCountOnTheNextFrame) {
    engine::SceneObject* ball = Ball({20, 0, 0});
    Step(2);
    EXPECT_EQ(rule->airCounter->CurrentBallCount(), 1);
    // Half a unit from the first ball and inside the same area, so both are counted together.
    engine::SceneObject* ball2 = Ball({20.5f, 0, 0});
    Step(2);
    EXPECT_EQ(rule->airCounter->CurrentBallCount(), 2) << "each ball once, however long it stays";
    engine::Destroy(*ball);
    Step();
    EXPECT_EQ(rule->airCounter->CurrentBallCount(), 1);
    // At x = 50 the ball is outside all three areas, so it leaves by moving and not by being
    // destroyed.
    ball2->transform().SetPosition({50, 0, 0});
    Step(2);
    EXPECT_EQ(rule->airCounter->CurrentBallCount(), 0) << "a ball that leaves no longer counts";
}

using HydrantTest = testing_support::HeadlessTest;

TEST_F(HydrantTest, TheHydrantsWaterVolumeIsThereExactlyWhileItSprays) {
    engine::Runtime::BeginCreationBatch();
    engine::SceneObject* hydrant = engine::SceneObject::Create("Hydrant");
    engine::SceneObject* volume = engine::SceneObject::Create("Water", &hydrant->transform());
    auto* jet = engine::SceneObject::Create("Jet", &hydrant->transform())->AddComponent<engine::ParticleSystem>();
    // Kept from starting by itself, so a playing jet shows that the controller started it.
    jet->main.playOnAwake = false;
    auto* controller = hydrant->AddComponent<game::WaterHydrantController>();
    controller->water = jet;
    controller->waterCollider = volume;
    engine::Runtime::EndCreationBatch();
    Step();
    // Spray 4 s, dry 4.25 s, round again.
    Simulate(0.1f);
    EXPECT_TRUE(volume->activeSelf()) << "spraying";
    EXPECT_TRUE(jet->isPlaying());
    // The checks fall at 0.1, 3.9, 4.1, 8.1 and 8.4 s. The first pair after the start brackets the
    // stop at 4 s, and the last pair brackets the restart at 4 + 4.25 = 8.25 s.
    Simulate(3.8f);
    EXPECT_TRUE(volume->activeSelf()) << "still spraying at 3.9 s";
    Simulate(0.2f);
    EXPECT_FALSE(volume->activeSelf()) << "dry at 4.1 s";
    EXPECT_FALSE(jet->isPlaying());
    Simulate(4.0f);
    EXPECT_FALSE(volume->activeSelf()) << "still dry at 8.1 s";
    Simulate(0.3f);
    EXPECT_TRUE(volume->activeSelf()) << "spraying again at 8.4 s";
}

}  // namespace
