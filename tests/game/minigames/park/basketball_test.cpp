// Park1's basketball played on the real level: balls scooped by the bucket's volume, balls in
// flight dropped over the hoop or the lawn, and what the level makes of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/sphere_collider.h"
#include "game/minigames/park/basketball_dig_and_drop_controller.h"
#include "game/minigames/park/basketball_pickup_controller.h"
#include "game/minigames/park/basketball_worker_animator_controller.h"
#include "game/minigames/park/dropped_basketball_controller.h"
#include "game/minigames/park/swish_checker.h"
#include "game/scoring/score_manager.h"
#include "tests/game/minigames/level_scene.h"

namespace {

using game::BasketballDigAndDropController;
using game::BasketballPickupController;
using game::DroppedBasketballController;

// Plays Park1's basketball through the bucket's own trigger handler and ball template, without
// driving the arm. A ball passes through two stages: Scoop hides the lying ball and fills the
// bucket, then Throw empties the bucket and spawns a falling ball linked to the lying one. What
// the falling ball meets decides the end: a basket raises the bucket's score, while a miss brings
// the lying ball back. Scoop has to come before Throw, since a ball that was never scooped is
// still shown and its return would prove nothing.
class BasketballTest : public minigames_test::LevelScene {
protected:
    void SetUp() override {
        LevelScene::SetUp();
        Open("Park1");
        bucket = BasketballDigAndDropController::instance();
        ASSERT_TRUE(bucket);
        balls = engine::FindObjectsOfType<BasketballPickupController>();
        // The tests index balls[0] to balls[3] directly, so a level with fewer balls has to stop
        // here. Which ball comes first does not matter to them.
        ASSERT_EQ(balls.size(), 4u) << "four balls for four baskets";
        const game::SwishChecker* swish = engine::FindObjectOfType<game::SwishChecker>();
        ASSERT_TRUE(swish);
        rim = swish->GetComponent<engine::Collider>()->bounds().center;
    }

    // The bucket's volume meets the ball as it comes down on it.
    void Scoop(BasketballPickupController& ball) { bucket->OnTriggerEnter(*ball.sphereCollider.Get()); }

    // The bucket lets the ball it holds go at a point, as its drop step does, and the ball falls.
    DroppedBasketballController* Throw(engine::Vector3 from, BasketballPickupController* standsFor) {
        // A full bucket refuses the next ball, so it has to be emptied here for a later Scoop in
        // the same test to work.
        bucket->currentFill = 0;
        engine::SceneObject* ball =
            engine::Instantiate(*bucket->basketballTemplate.Get(), from, engine::Quaternion::identity());
        auto* flight = ball->GetComponent<DroppedBasketballController>();
        // The link names the lying ball that is shown again after a miss.
        flight->pickup = standsFor;
        return flight;
    }

    // Summed over the three clips, so a test can count boos without caring which one was played.
    int Boos() const { return Played("Boo1") + Played("Boo2") + Played("Boo3"); }
    // Adds up the claps of the workers in the scene, so one swish is expected to raise it by the
    // number of workers.
    int Claps() const {
        int claps = 0;
        for (auto* worker : engine::FindObjectsOfType<game::BasketballWorkerAnimatorController>())
            claps += worker->Claps();
        return claps;
    }

    BasketballDigAndDropController* bucket = nullptr;
    std::vector<BasketballPickupController*> balls;
    engine::Vector3 rim;
    // Open lawn behind the machine, clear of every prop.
    static constexpr engine::Vector3 kLawn{-1.5f, 1.5f, -3.0f};
};

TEST_F(BasketballTest, TheDropWindowLiesAboveTwoThirtyEightDegreesOrJustPastZero) {
    struct Case {
        float angle;
        bool drops;
    };
    // Angles count modulo a full turn: -121 is 239 and drops, -122 is 238 and does not, 361 is 1
    // and drops. Both limits are open, so exactly 238, 0 and 360 stay shut, and the window past
    // zero has closed again by 2.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{5, false}, Case{237.9f, false},
                         Case{238, false}, Case{239, true}, Case{359.5f, true}, Case{360, false}, Case{361, true},
                         Case{-1, true}, Case{-121, true}, Case{-122, false}, Case{180, false}}) {
        EXPECT_EQ(BasketballDigAndDropController::IsDropAngle(c.angle), c.drops) << c.angle;
    }
}

TEST_F(BasketballTest, TheBucketScoopsOneLyingBallAndNothingElse) {
    BasketballPickupController& first = *balls[0];
    Scoop(first);
    EXPECT_EQ(bucket->currentFill, 1);
    EXPECT_FALSE(first.IsShown()) << "a scooped ball leaves the lawn";
    EXPECT_FALSE(first.meshRenderer->enabled());
    EXPECT_EQ(bucket->currentbasketballPickupController.Get(), &first);
    EXPECT_FLOAT_EQ(bucket->animatorController->normTime, 1.0f) << "the bucket shows its ball";
    EXPECT_EQ(Played("Basketball Scoop"), 1);

    // Full: the next ball stays where it lies.
    Scoop(*balls[1]);
    EXPECT_EQ(bucket->currentFill, 1);
    EXPECT_TRUE(balls[1]->IsShown());

    // Empty again, but a ball tagged "Soil", an untagged body and a scoop while tipped do nothing.
    bucket->currentFill = 0;
    balls[1]->sceneObject().tag = "Soil";
    Scoop(*balls[1]);
    balls[1]->sceneObject().tag = "Untagged";
    Scoop(*balls[1]);
    // With its tag back the ball could be scooped again. The tipped case below uses balls[2],
    // whose tag was never touched, so isDrop alone can be what refuses it.
    balls[1]->sceneObject().tag = "Basketball";
    bucket->isDrop = true;
    bucket->OnTriggerEnter(*balls[2]->sphereCollider.Get());
    EXPECT_EQ(bucket->currentFill, 0);
    // Starts at 1 because balls[0] was scooped at the top and stays hidden.
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(balls[i]->IsShown()) << i;
    EXPECT_EQ(Played("Basketball Scoop"), 1);
}

TEST_F(BasketballTest, AMissOnTheLawnIsBooedAndTheBallLiesWhereItWasScoopedAgain) {
    BasketballPickupController& ball = *balls[0];
    // Read before the scoop, so the last position check compares against the untouched lay.
    const engine::Vector3 lay = ball.transform().position();
    Scoop(ball);
    // A handle turns false once its object is destroyed, which lets the test ask about the thrown
    // ball after it has gone; a raw pointer would dangle.
    const engine::Handle<engine::SceneObject> flight = &Throw(kLawn, &ball)->sceneObject();
    Simulate(1.0f);
    EXPECT_EQ(Boos(), 1) << "booed once, however often it bounces";
    EXPECT_FALSE(ball.IsShown()) << "back only when the thrown ball goes";
    Simulate(2.0f);
    EXPECT_FALSE(flight);
    EXPECT_TRUE(ball.IsShown());
    EXPECT_EQ(ball.transform().position(), lay);
    EXPECT_EQ(bucket->Score(), 0);
    EXPECT_EQ(Claps(), 0);
}

TEST_F(BasketballTest, AMissThatNeverTouchesTheLawnStillComesBack) {
    // The lawn's miss volume taken away: first a ball that lands in some other volume (no boo),
    // then one that meets no volume at all; each goes and its ball lies on the lawn again.
    engine::SceneObject::Find("Lawn/MissVolume")->SetActive(false);
    engine::SceneObject* other = engine::SceneObject::Create("FlowerBedVolume");
    other->transform().SetPosition({kLawn.x, 0.1f, kLawn.z});
    auto* box = other->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {1, 0.3f, 1};
    Step();

    Scoop(*balls[0]);
    const engine::Handle<engine::SceneObject> first = &Throw(kLawn, balls[0])->sceneObject();
    Simulate(3.0f);
    EXPECT_FALSE(first);
    EXPECT_TRUE(balls[0]->IsShown());

    engine::Destroy(*other);
    Scoop(*balls[1]);
    DroppedBasketballController* lying = Throw(kLawn, balls[1]);
    // Copied while the ball exists, because the ball is destroyed before the test ends.
    const float lifetime = lying->maxFlightSeconds;
    const engine::Handle<engine::SceneObject> second = &lying->sceneObject();
    Simulate(3.0f);
    EXPECT_TRUE(second) << "still lying on the grass";
    EXPECT_FALSE(balls[1]->IsShown());
    // Together with the 3 seconds above this passes the ball's whole lifetime, so the time limit
    // must have removed it, no volume being there to do so.
    Simulate(lifetime);
    EXPECT_FALSE(second) << "a ball that touched nothing does not stay for ever";
    EXPECT_TRUE(balls[1]->IsShown());
    EXPECT_EQ(Boos(), 0);
}

TEST_F(BasketballTest, ASwishScoresOnceMakesTheWorkersClapAndIsNotBooedOnTheLawnBelow) {
    const int fans = static_cast<int>(engine::FindObjectsOfType<game::BasketballWorkerAnimatorController>().size());
    ASSERT_GE(fans, 2) << "workers watch the hoop";
    Scoop(*balls[0]);
    DroppedBasketballController* flight = Throw(rim + engine::Vector3{0, 0.5f, 0}, balls[0]);
    const engine::Handle<engine::SceneObject> thrown = &flight->sceneObject();
    // Long enough for the ball to fall half a metre to the rim, yet short enough that the workers
    // are still in Clap and the hoop in Swish when their current states are read below.
    Simulate(0.6f);
    EXPECT_TRUE(flight->scored);
    EXPECT_EQ(bucket->Score(), 1);
    EXPECT_EQ(Claps(), fans) << "every worker claps at the swish";
    for (auto* worker : engine::FindObjectsOfType<game::BasketballWorkerAnimatorController>())
        EXPECT_TRUE(worker->anim->GetCurrentAnimatorStateInfo(0).IsName("Clap"));
    engine::SceneObject* hoop = engine::SceneObject::Find("Site/Hoop");
    EXPECT_TRUE(hoop->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Swish"));
    EXPECT_EQ(Played("Basketball Score") + Played("Basketball Score 01") + Played("Basketball Score 02"), 1);

    // A ball bouncing about in the net meets the basket again: still one basket.
    for (engine::Collider* volume : engine::FindObjectsOfType<engine::Collider>())
        if (volume->CompareTag("Basket")) flight->OnTriggerEnter(*volume);
    EXPECT_EQ(bucket->Score(), 1);

    Simulate(2.0f);
    EXPECT_EQ(Boos(), 0) << "a ball that went in is not booed where it lands";
    // A scored ball is removed too, but its lying ball stays hidden; that is the difference from a
    // miss.
    Simulate(4.0f);
    EXPECT_FALSE(thrown);
    EXPECT_FALSE(balls[0]->IsShown()) << "a scored ball does not come back";
    EXPECT_FALSE(game::ScoreManager::instance()->scoreCalculated);
}

TEST_F(BasketballTest, TheFourthBasketFinishesTheJobAndThreeDoNot) {
    game::ScoreManager* score = game::ScoreManager::instance();
    for (int i = 0; i < 4; ++i) {
        // Checked before each throw, so the pass with i = 3 is the one that shows three baskets do
        // not finish the job.
        EXPECT_FALSE(score->scoreCalculated) << i << " baskets";
        Scoop(*balls[i]);
        Throw(rim + engine::Vector3{0, 0.5f, 0}, balls[i]);
        Simulate(1.0f);
        EXPECT_EQ(bucket->Score(), i + 1);
    }
    EXPECT_TRUE(score->scoreCalculated);
    EXPECT_TRUE(score->CorrectStar());
}

}  // namespace
