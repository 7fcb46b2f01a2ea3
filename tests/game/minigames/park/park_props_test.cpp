// Park1's playground props as the level lays them out: the slide that must not be hit, the
// balloons and the ribbon the machine may set free or cut.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/minigames/park/park_balloon_controller.h"
#include "game/minigames/park/ribbons_controller.h"
#include "game/minigames/park/slide_animator_controller.h"
#include "game/minigames/park/slide_hit_controller.h"
#include "game/scoring/score_manager.h"
#include "tests/game/minigames/level_scene.h"

namespace {

// Pushes small tagged probe bodies into the trigger volumes of Park1's slide, balloons and ribbon,
// then reads back the damage points, sounds and animator states. The slide charges a point for
// each knock, while balloons and ribbon react for free. Each test loads the level anew, so damage
// starts at zero.
class ParkPropsTest : public minigames_test::LevelScene {
protected:
    void SetUp() override {
        LevelScene::SetUp();
        Open("Park1");
        score = game::ScoreManager::instance();
        ASSERT_TRUE(score);
    }
    game::ScoreManager* score = nullptr;
};

TEST_F(ParkPropsTest, EachKnockOnTheSlideCostsAPointAndBreaksItAStepFurtherUntilItIsGone) {
    auto* slide = engine::FindObjectOfType<game::SlideAnimatorController>();
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->ShownLook(), 0) << "whole at the start";
    for (int knock = 1; knock <= 3; ++knock) {
        SCOPED_TRACE(knock);
        // Each look has its own volume, and knock n has to land on look n. ShownLook counts from
        // 0: knock 1 hits slide1 at look 0 and leaves look 1, knock 2 leaves look 2, and knock 3
        // leaves -1, nothing shown.
        game::SlideHitController* look = (knock == 1   ? slide->slide1
                                          : knock == 2 ? slide->slide2
                                                       : slide->slide3)
                                             .Get();
        ASSERT_TRUE(look);
        const engine::Vector3 at = look->GetComponent<engine::Collider>()->bounds().center;
        // Two parts of the machine in at once are one knock; the look holds until both are out.
        engine::SceneObject* bucket = Enter(at);
        // The probes are 0.2 cubes, so 0.3 higher this one is clear of the first but meant to be
        // in the same volume. Enter simulates a moment, so the first knock is already charged when
        // the second part arrives.
        engine::SceneObject* stick = Enter(at + engine::Vector3{0, 0.3f, 0});
        EXPECT_FLOAT_EQ(score->damagePoints, static_cast<float>(knock));
        // At least one, not exactly one, because the count runs on over all the knocks in the
        // loop.
        EXPECT_GE(Played("Damage Metal"), 1);
        EXPECT_TRUE(slide->animator->GetCurrentAnimatorStateInfo(0).IsName("Hit" + std::to_string(knock)));
        Leave(bucket);
        EXPECT_EQ(slide->ShownLook(), knock - 1) << "the machine is still on it";
        Leave(stick);
        EXPECT_EQ(slide->ShownLook(), knock == 3 ? -1 : knock);
    }
    // Nothing is left to hit.
    Touch(*slide->slide3->GetComponent<engine::Collider>());
    EXPECT_FLOAT_EQ(score->damagePoints, 3.0f);
}

TEST_F(ParkPropsTest, OnlyTheMachineKnocksTheSlideAndAKnockWithoutAScoreManagerCostsNothing) {
    auto* slide = engine::FindObjectOfType<game::SlideAnimatorController>();
    const engine::Collider& look1 = *slide->slide1->GetComponent<engine::Collider>();
    Touch(look1, "Basketball");
    EXPECT_FLOAT_EQ(score->damagePoints, 0.0f);
    EXPECT_EQ(slide->ShownLook(), 0);
    engine::Destroy(score->sceneObject());
    // The step lets the destruction take effect before the next knock. From here on score points
    // to a destroyed object and must not be read.
    Step();
    Touch(look1);
    EXPECT_EQ(Played("Damage Metal"), 1) << "the slide still takes the knock";
    EXPECT_EQ(slide->ShownLook(), 1);
}

TEST_F(ParkPropsTest, BalloonsFloatAwayAndTheRibbonIsCutOnceAtNoCost) {
    const auto balloons = engine::FindObjectsOfType<game::ParkBalloonController>();
    ASSERT_GE(balloons.size(), 3u);
    game::ParkBalloonController* balloon = balloons.front();
    engine::Collider* volume = balloon->GetComponent<engine::Collider>();
    // The wrong tag goes first: a touch that counts switches the volume off, after which a refusal
    // would prove nothing.
    Touch(*volume, "Untagged");
    EXPECT_FALSE(balloon->Floated());
    Touch(*volume);
    EXPECT_TRUE(balloon->Floated());
    EXPECT_FALSE(volume->enabled());
    EXPECT_TRUE(balloon->animator->GetCurrentAnimatorStateInfo(0).IsName("Float"));
    Simulate(7.0f);
    // The parent is what gets switched off, so the check looks one level above the balloon's own
    // object.
    EXPECT_FALSE(balloon->transform().parent()->sceneObject().activeSelf()) << "gone into the sky";

    auto* ribbon = engine::FindObjectOfType<game::RibbonsController>();
    ASSERT_TRUE(ribbon);
    engine::Collider* band = ribbon->GetComponent<engine::Collider>();
    Touch(*band);
    EXPECT_TRUE(ribbon->Cut());
    EXPECT_FALSE(band->enabled());
    EXPECT_TRUE(ribbon->animator->GetCurrentAnimatorStateInfo(0).IsName("Cut"));
    // Read last, so it covers the balloon and the ribbon together.
    EXPECT_FLOAT_EQ(score->damagePoints, 0.0f) << "balloons and ribbons cost nothing";
}

}  // namespace
