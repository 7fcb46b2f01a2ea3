// The golf bonus job played on its real level: the club strikes the ball, which rolls along its
// course on the fairway and either breaks on a rock left in its way or drops into the hole.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/reflect/prefab_library.h"
#include "game/hazards/fail_manager.h"
#include "game/minigames/bonus/golf_ball_controller.h"
#include "game/minigames/bonus/golf_win_controller.h"
#include "game/scoring/score_manager.h"
#include "game/shell/level_data.h"
#include "tests/game/minigames/level_scene.h"

namespace {

// Tests drive the level through the ball's collider and the simulated clock, then read the outcome
// from the ball, its golfWin and the game's singletons. The ball belongs to the level, so it must
// not be used once the result scene has replaced it.
class GolfTest : public minigames_test::LevelScene {
protected:
    void SetUp() override {
        LevelScene::SetUp();
        Open("ParkBonus");
        ball = engine::FindObjectOfType<game::GolfBallController>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use ball
        // and golfWin without checking them again.
        ASSERT_TRUE(ball);
        ASSERT_TRUE(ball->golfWin);
    }
    void Strike() { Touch(*ball->GetComponent<engine::Collider>(), "Club"); }
    void ClearFairway() {
        // The index moves forward while rocks are destroyed, so the children must stay in the list
        // until the Step below. Were they detached at once, rock 0 would go, index 1 would then
        // take the last of the three, and the middle one would stay.
        for (int i = 0; i < engine::SceneObject::Find("Obstacles")->transform().childCount(); ++i)
            engine::Destroy(engine::SceneObject::Find("Obstacles")->transform().GetChild(i)->sceneObject());
        Step();
    }
    // Any one of the three clips may answer a failure, so the tests compare the sum and not one
    // name.
    int Boos() const { return Played("Boo1") + Played("Boo2") + Played("Boo3"); }

    game::GolfBallController* ball = nullptr;
};

TEST_F(GolfTest, TheRocksOnTheFairwayAndTheRocksDroppedAgainAreObstacles) {
    const int obstacle = game::GolfBallController::ObstacleLayer();
    EXPECT_EQ(engine::LayerMask::LayerToName(obstacle), "Obstacle");
    const engine::Transform& rocks = engine::SceneObject::Find("Obstacles")->transform();
    // The exact count also keeps the loop below from passing on an empty fairway.
    ASSERT_EQ(rocks.childCount(), 3);
    for (int i = 0; i < rocks.childCount(); ++i) EXPECT_EQ(rocks.GetChild(i)->sceneObject().layer, obstacle);
    const engine::SceneObject* dropped = engine::PrefabLibrary::Get("GolfObstacleRock");
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->layer, obstacle) << "a rock put back on the fairway is in the way again";
}

TEST_F(GolfTest, OnlyTheClubStrikesTheBall) {
    // The same touch as Strike with another tag, so the tag alone accounts for a different result.
    Touch(*ball->GetComponent<engine::Collider>(), "Player");
    Simulate(1.0f);
    EXPECT_FALSE(ball->Struck());
    EXPECT_TRUE(ball->animator->GetCurrentAnimatorStateInfo(0).IsName("Rest"));
}

TEST_F(GolfTest, ABallThatMeetsARockBreaksAndTheJobFails) {
    Strike();
    EXPECT_TRUE(ball->Struck());
    // The first rock lies a metre and a half down the fairway.
    Simulate(1.2f);
    EXPECT_TRUE(ball->Broken());
    EXPECT_FALSE(ball->ballRenderer->enabled()) << "the ball is in pieces";
    EXPECT_FALSE(ball->animator->enabled()) << "and stops where it broke";
    EXPECT_EQ(Boos(), 1);
    ASSERT_TRUE(game::FailManager::instance());
    EXPECT_TRUE(game::FailManager::instance()->HasFailed());
    // Read while the level is still open, because the ball is gone three seconds later.
    EXPECT_FALSE(ball->golfWin->Won());
    // The failure's banner, then the report (the ball goes with the level).
    Simulate(3.0f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "ParkBonusResult");
    EXPECT_TRUE(game::LevelDoneData::isFail);
}

TEST_F(GolfTest, OnAClearFairwayTheBallRollsIntoTheHoleAndTheCelebrationEndsTheJob) {
    ClearFairway();
    Strike();
    game::ScoreManager* score = game::ScoreManager::instance();
    float rolled = 0.0f;
    // The ten second cap makes a ball that misses the hole fail the Won check below instead of
    // looping for ever.
    while (!ball->golfWin->Won() && rolled < 10.0f) {
        Step();
        rolled += testing_support::kHeadlessFrame;
    }
    EXPECT_TRUE(ball->golfWin->Won()) << "in the hole";
    EXPECT_GT(rolled, 5.0f) << "fifteen metres of fairway first";
    EXPECT_FALSE(ball->Broken());
    EXPECT_FALSE(ball->golfWin->animator->enabled()) << "the flag waits a second";
    // Counted from the win this ends at 1.1 s, just past the flag's wait. The 2.0 s further down
    // ends at 3.1 s, past one second of waiting plus two of fireworks.
    Simulate(1.1f);
    EXPECT_TRUE(ball->golfWin->animator->enabled());
    EXPECT_EQ(Played("GolfWin"), 1);
    EXPECT_FALSE(score->scoreCalculated) << "two seconds of fireworks first";
    Simulate(2.0f);
    EXPECT_TRUE(score->scoreCalculated);
    EXPECT_TRUE(score->CorrectStar());
    EXPECT_EQ(Boos(), 0);
    // A second strike of the ball in the hole changes nothing.
    Strike();
    EXPECT_FALSE(game::FailManager::instance()->HasFailed());
}

}  // namespace
