// The balloon arcade as the player meets it: the real Balloons scene, headless. Balloons are
// popped the way the drum cutter pops them, by a trigger volume tagged "Player" (or "Tesla" for
// an explosion) reaching them; the test reads what the HUD shows and what the settings keep.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip_library.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/recording_audio_device.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/content.h"
#include "engine/io/player_prefs.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text.h"
#include "game/minigames/arcade/balloon_controller.h"
#include "game/minigames/arcade/game_controller.h"
#include "game/minigames/arcade/powerup_ui.h"
#include "game/shell/audio_manager.h"
#include "platform/util/tween/tween_to_transform.h"
#include "tests/support/data_folder.h"
#include "tests/support/headless_test.h"

using namespace engine;
using game::BalloonController;
using game::BalloonType;
using game::GameController;

namespace {

// Plays the Balloons scene step by step in a headless runtime. Open() brings the game to a round
// in play, Touch() pops a balloon by putting a tagged trigger volume on it, and the tests then
// read the controller, the HUD texts and the stored settings. Balloons come from the controller's
// lists through handles that can be empty, so a pointer taken from them holds just as long as the
// balloon exists.
class ArcadeTest : public testing_support::HeadlessTest {
protected:
    // The fixed seed makes the random choices repeat from run to run. sawInstructions is static
    // and survives a scene load, so setting it here lets the game start without anyone pressing
    // the start button.
    void SetUp() override {
        HeadlessTest::SetUp();
        AudioSystem::UseDevice(std::make_unique<RecordingAudioDevice>());
        Content::Install();
        Random::Seed(3);
        GameController::sawInstructions = true;
    }

    // Loads the arcade, lets tune apply before the game starts, and plays on to the first round.
    GameController* Open(const std::function<void(GameController&)>& tune = {}) {
        // EXPECT is used because gtest's fatal assertions need a function that returns void.
        // Callers therefore check the returned pointer themselves.
        EXPECT_TRUE(SceneManager::LoadSceneNow("Balloons"));
        GameController* arcade = GameController::instance();
        EXPECT_TRUE(arcade);
        if (!arcade) return nullptr;
        // Runs after the scene is loaded but before its first step, so a changed setting such as
        // the round that introduces bombs already counts for the first wave.
        if (tune) tune(*arcade);
        Step();
        WaitFor(*arcade, game::ArcadeState::RoundInPlay);
        // The wave rises into place.
        Simulate(2.0f);
        return arcade;
    }

    // Advances one step at a time until the state is reached or the time is up: the default 20
    // seconds are 1200 steps at 60 per second. The states are compared as integers so that a
    // failure prints numbers.
    static void WaitFor(GameController& arcade, game::ArcadeState state, float seconds = 20.0f) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && arcade.state() != state; ++i) Step();
        ASSERT_EQ(static_cast<int>(arcade.state()), static_cast<int>(state));
    }

    // What the drum cutter (tag "Player") or an explosion (tag "Tesla") does: a trigger volume
    // on a kinematic body appears where the balloon is.
    static void Touch(BalloonController& balloon, const char* tag = "Player") {
        SceneObject* probe = SceneObject::Create("Probe");
        // Tag, position and shape are all set before the first step, so the first contact already
        // carries the right tag.
        probe->tag = tag;
        probe->transform().SetPosition(balloon.transform().position());
        probe->AddComponent<Rigidbody>()->isKinematic = true;
        auto* sphere = probe->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.2f;
        Step(2);
        // The probe is taken away so it cannot pop a balloon that rises through the same place
        // later. Together with the two steps above, a touch costs three steps of game time, which
        // the timer check of the time balloon allows for.
        Destroy(*probe);
        Step();
    }

    // A missing object or label comes back as a marker text naming the path, so the comparison
    // fails with a readable message instead of a null access.
    static std::string TextOf(const char* path) {
        SceneObject* o = SceneObject::Find(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<missing " + std::string(path) + ">";
    }

    // Entries whose balloon has been destroyed are skipped, so an empty result means that no
    // target is left in the scene.
    static std::vector<BalloonController*> Targets(GameController& arcade) {
        std::vector<BalloonController*> out;
        for (auto& entry : arcade.activeTargetBalloons)
            if (BalloonController* b = entry.balloon.Get()) out.push_back(b);
        return out;
    }

    // Returns the first balloon of the type still in the list, whether or not it has been popped.
    // A caller that needs an unpopped one has to filter for itself, as the armor check does.
    static BalloonController* Special(GameController& arcade, BalloonType type) {
        for (auto& entry : arcade.nonTargetBalloons)
            if (BalloonController* b = entry.balloon.Get(); b && b->balloonType == type) return b;
        return nullptr;
    }

    testing_support::FreshDataFolder data;
};

TEST_F(ArcadeTest, PoppingEveryTargetStartsTheNextRoundWithMoreBalloons) {
    GameController* arcade = Open();
    ASSERT_TRUE(arcade);
    // 5 targets, then 5.5 (5), then 6.05 (6).
    const int expected[] = {5, 5, 6};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        // The pointers are copied out before the first pop, since popping may change the
        // controller's own list while the loop runs.
        std::vector<BalloonController*> targets = Targets(*arcade);
        ASSERT_EQ(static_cast<int>(targets.size()), expected[round]);
        const int before = arcade->currentScore;
        // Stops one short of the end: with 5 targets it touches 0 to 3 and leaves number 4.
        // Writing i + 1 < size avoids size - 1, which would wrap around for an empty list.
        for (size_t i = 0; i + 1 < targets.size(); ++i) Touch(*targets[i]);
        EXPECT_EQ(static_cast<int>(arcade->state()), static_cast<int>(game::ArcadeState::RoundInPlay))
            << "one target is still up";
        Touch(*targets.back());
        // Right after the last pop the finished round is still the current one, while the banner
        // already announces the next: in the first pass currentRound and the pill say 1 and the
        // banner says "ROUND 2".
        EXPECT_EQ(arcade->currentRound, round + 1);
        // At 10 points a target the score runs 50, 100, 160 over the three rounds.
        EXPECT_EQ(arcade->currentScore, before + 10 * expected[round]) << "the last target scores too";
        EXPECT_EQ(TextOf("ArcadeHud/ScorerMain/ScoreLabel"), std::to_string(arcade->currentScore));
        EXPECT_EQ(TextOf("ArcadeHud/Banner/BannerLabel"), "ROUND " + std::to_string(round + 2));
        EXPECT_EQ(TextOf("ArcadeHud/RoundPill/RoundLabel"), std::to_string(round + 1));
        // The next round has to be in play and its wave in place before the loop collects the new
        // targets.
        WaitFor(*arcade, game::ArcadeState::RoundInPlay);
        Simulate(2.0f);
    }
}

TEST_F(ArcadeTest, APopShowsItsPointsFlyingToTheScore) {
    GameController* arcade = Open();
    ASSERT_TRUE(arcade);
    BalloonController* balloon = Targets(*arcade).front();
    Touch(*balloon);
    // The balloon object outlives its pop for a while, so its flag, collider and popup can still
    // be read here.
    EXPECT_TRUE(balloon->popped);
    EXPECT_FALSE(balloon->GetComponent<Collider>()->enabled()) << "a popped balloon takes no second pop";
    RectTransform* popup = balloon->spawnedHitPopup.Get();
    ASSERT_TRUE(popup);
    // The popup lives in the HUD's own area and not under the balloon, so it does not depend on
    // the balloon staying in the scene.
    EXPECT_EQ(popup->transform().parent(), &SceneObject::Find("PopupUIArea")->transform());
    EXPECT_EQ(popup->sceneObject().GetComponentInChildren<Text>()->text, "+10");
    auto* flight = popup->GetComponent<Tarkel::Jobyard::TweenToTransform>();
    ASSERT_TRUE(flight);
    EXPECT_EQ(flight->to.Get(), &SceneObject::Find("ScorerMain")->transform());
    Simulate(1.5f);
    // The handle empties once the popup is destroyed, which is how the test sees that it is gone.
    EXPECT_FALSE(balloon->spawnedHitPopup.Get()) << "the popup is gone once it reached the score";
}

TEST_F(ArcadeTest, ABombPoppedByTheCutterStunsTheMachineUnlessArmored) {
    // Introducing bombs at round 0 puts one into the first wave, so no earlier rounds have to be
    // played.
    GameController* arcade = Open([](GameController& a) { a.roundToIntroduceBombBalloons = 0; });
    ASSERT_TRUE(arcade);
    auto* rig = arcade->excavator.Get();
    auto* audio = dynamic_cast<RecordingAudioDevice*>(&AudioSystem::Device());
    BalloonController* bomb = Special(*arcade, BalloonType::Bomb);
    ASSERT_TRUE(bomb) << "one bomb from the round bombs are introduced";

    Touch(*bomb);
    EXPECT_TRUE(arcade->Stunned());
    EXPECT_FALSE(rig->controlEnabled);
    // The stun shows in three places that must change together: the controller's flag, the
    // machine's controls and the drum's animation. All three are checked again once the stun has
    // run out.
    EXPECT_FALSE(arcade->drumCutterAnimator->enabled()) << "the drum stops";
    EXPECT_EQ(arcade->currentScore, 0) << "bombs score nothing";
    if (audio) {
        EXPECT_EQ(audio->StartCount("Stun"), 1);
    }
    // The extra 0.1 seconds, six steps, carry the game past the end of the stun, so the check does
    // not depend on rounding at the limit.
    Simulate(arcade->lengthOfStun + 0.1f);
    EXPECT_FALSE(arcade->Stunned());
    EXPECT_TRUE(rig->controlEnabled);
    EXPECT_TRUE(arcade->drumCutterAnimator->enabled());

    // Armor shields the machine. (A bomb may rise into the resting drum on its way up; with a
    // few of them one is sure to be left.)
    arcade->ActivatePowerup(arcade->armorPowerupIndex, nullptr);
    // Asks for four bombs instead of one, then spawns them by hand in the running round and gives
    // them time to rise.
    arcade->bombBallonsToSpawn = 4.0f;
    arcade->SpawnBombBalloons();
    Simulate(2.0f);
    std::vector<BalloonController*> bombs;
    // Popped bombs can still be in the list, among them the one from the first half, so they are
    // left out here. Touching one would prove nothing about the armor.
    for (auto& entry : arcade->nonTargetBalloons)
        if (BalloonController* b = entry.balloon.Get(); b && !b->popped && b->balloonType == BalloonType::Bomb)
            bombs.push_back(b);
    ASSERT_GE(bombs.size(), 1u);
    Touch(*bombs.front());
    EXPECT_TRUE(bombs.front()->popped);
    EXPECT_FALSE(arcade->Stunned()) << "armor holds off the stun";
}

// The same bomb as above, but touched by a volume tagged "Tesla". It still pops, so the tag
// decides about the stun and not about the pop.
TEST_F(ArcadeTest, ABombPoppedByAnExplosionNeverStuns) {
    GameController* arcade = Open([](GameController& a) { a.roundToIntroduceBombBalloons = 0; });
    ASSERT_TRUE(arcade);
    BalloonController* bomb = Special(*arcade, BalloonType::Bomb);
    ASSERT_TRUE(bomb);
    Touch(*bomb, "Tesla");
    EXPECT_TRUE(bomb->popped);
    EXPECT_FALSE(arcade->Stunned());
    EXPECT_TRUE(arcade->excavator->controlEnabled);
}

TEST_F(ArcadeTest, ATimeBalloonGivesSecondsBack) {
    GameController* arcade = Open();
    ASSERT_TRUE(arcade);
    // Lets the clock run on so that well over the 5 seconds to be given back have been used. With
    // the 2 seconds of Open() and the 3 below, about 13 seconds are on it when the balloon is
    // touched.
    Simulate(8.0f);
    game::TimerNoStopwatch* timer = arcade->timer.Get();
    arcade->SpawnSpecialBalloon(BalloonType::Time);
    Simulate(3.0f);
    BalloonController* time = Special(*arcade, BalloonType::Time);
    ASSERT_TRUE(time);
    const float used = timer->timer;
    ASSERT_GT(used, 10.0f);
    Touch(*time);
    // The timer counts time used, so giving seconds back lowers it. The three steps of Touch() add
    // 3/60 = 0.05 seconds: from 13.00 it goes to 13.00 - 5 + 0.05 = 8.05.
    EXPECT_NEAR(timer->timer, used - arcade->secondsToAdd + 3.0f / 60.0f, 0.05f);
    EXPECT_EQ(arcade->secondsToAdd, 5.0f);
    RectTransform* popup = time->spawnedHitPopup.Get();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->sceneObject().GetComponentInChildren<Text>()->text, "+5s");
    // Seconds fly to a different place on the HUD than points do, although both use the same kind
    // of popup.
    EXPECT_EQ(popup->GetComponent<Tarkel::Jobyard::TweenToTransform>()->to.Get(),
              &SceneObject::Find("MoreTimePopup")->transform());
}

TEST_F(ArcadeTest, APowerUpRunsItsTimeWhileItsDialEmpties) {
    GameController* arcade = Open();
    ASSERT_TRUE(arcade);
    const int speed = arcade->speedPowerupIndex;
    // Checked before the cast below, since a negative index would turn into a huge size_t.
    ASSERT_GE(speed, 0);
    game::Powerup& p = arcade->powerups[static_cast<size_t>(speed)];
    auto* rig = arcade->excavator.Get();
    arcade->ActivatePowerup(speed, nullptr);
    Step();
    game::PowerupUI* icon = p.ui.Get();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->transform().parent(), arcade->powerUpUIArea.Get());
    EXPECT_TRUE(p.active);
    EXPECT_FLOAT_EQ(rig->speedBoost, arcade->speedBoostValue);
    EXPECT_TRUE(p.visual->activeSelf()) << "the speed flames show";
    EXPECT_TRUE(SceneObject::Find("SpeedPopup")) << "the grant is announced";

    Simulate(p.time / 2.0f);
    // The one step taken after the grant puts the dial slightly below one half, which the
    // tolerance absorbs.
    EXPECT_NEAR(icon->lastDialValue(), 0.5f, 0.03f);

    // A second grant refills it with the same icon.
    arcade->ActivatePowerup(speed, nullptr);
    Step();
    // The second grant must reuse the running icon. A new one would leave two dials for one
    // power-up, which the child count below rules out as well.
    EXPECT_EQ(p.ui.Get(), icon);
    EXPECT_GT(icon->lastDialValue(), 0.95f);
    EXPECT_EQ(arcade->powerUpUIArea->childCount(), 1) << "one icon per running power-up";

    // A full p.time is needed again, because the second grant restarted the time when half of it
    // was already gone.
    Simulate(p.time + 0.1f);
    EXPECT_FALSE(p.active);
    // The icon outlives the effect by a moment, so the last dial value can still be read here.
    // Half a second later the handle must be empty.
    EXPECT_LE(icon->lastDialValue(), 0.0f) << "the dial has run empty";
    EXPECT_FLOAT_EQ(rig->speedBoost, 1.0f);
    EXPECT_FALSE(p.visual->activeSelf());
    Simulate(0.5f);
    EXPECT_FALSE(p.ui.Get()) << "the icon removes itself after hiding";
}

// Runs five games to the end of their time, each with its own stored best. A tie (50 stored, 50
// scored) is not a record and neither is 0 on a fresh start, while 10 against nothing stored is.
TEST_F(ArcadeTest, TheBestScoreIsKeptOnlyWhenBeatenAndShownOnTheScorePanel) {
    struct Case {
        int stored;
        int score;
        const char* heading;
        int kept;
    };
    const Case cases[] = {{0, 0, "SCORE", 0},
                          {50, 40, "SCORE", 50},
                          {50, 50, "SCORE", 50},
                          {50, 60, "NEW RECORD!", 60},
                          {0, 10, "NEW RECORD!", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " stored, " + std::to_string(c.score) + " scored");
        // SetUp runs once per test and not once per case, so each pass resets the runtime,
        // installs the content again and clears the settings itself.
        testing_support::ResetHeadlessRuntime();
        Content::Install();
        PlayerPrefs::DeleteAll();
        // A stored value of 0 stands for no key at all, as on the first start of the game.
        if (c.stored) PlayerPrefs::SetInt("BestBalloonScore_Normal", c.stored);
        ASSERT_TRUE(PlayerPrefs::Save());
        GameController* arcade = Open();
        ASSERT_TRUE(arcade);
        // The score is written directly and no balloon is touched, so the result depends on the
        // table alone.
        arcade->currentScore = c.score;
        // Created after Open(), so it does not pick up messages from loading the scene.
        LogCapture log;
        // Nobody pops anything: the round's time runs out.
        WaitFor(*arcade, game::ArcadeState::TimeUp, arcade->timePerRound + 2.0f);
        EXPECT_TRUE(log.Contains("Time Up"));
        EXPECT_FALSE(arcade->excavator->controlEnabled);
        EXPECT_TRUE(Targets(*arcade).empty()) << "the balloons go at time up";
        Simulate(1.5f);
        EXPECT_EQ(TextOf("ArcadeHud/TimeUpPanel/FinalScoreText"), c.heading);
        EXPECT_EQ(TextOf("ArcadeHud/TimeUpPanel/FinalScore"), std::to_string(c.score));
        EXPECT_EQ(TextOf("ArcadeHud/TimeUpPanel/BestScore"), std::to_string(c.kept));
        EXPECT_EQ(TextOf("ArcadeHud/TimeUpPanel/FinalRound"), "1");
        // What is on disk, as the next start reads it.
        PlayerPrefs::Reload();
        // After Reload() the value comes from the saved file, so a best score held in memory
        // without being saved would fail here.
        EXPECT_EQ(PlayerPrefs::GetInt("BestBalloonScore_Normal", 0), c.kept);
    }
}

TEST_F(ArcadeTest, TheInstructionsShowOncePerRunOfTheGame) {
    // Undoes what SetUp did. Open() cannot be used in this test, because it waits for a round that
    // does not start until the button is pressed.
    GameController::sawInstructions = false;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Balloons"));
    Simulate(1.0f);
    GameController* arcade = GameController::instance();
    ASSERT_TRUE(arcade);
    EXPECT_EQ(static_cast<int>(arcade->state()), static_cast<int>(game::ArcadeState::WaitingForPlayer));
    // The panel shows and hides by its scale: above 0.9 it counts as open, below 0.1 as hidden.
    EXPECT_GT(SceneObject::Find("ArcadeHud/StartPanel")->transform().localScale().x, 0.9f);
    Button* start = SceneObject::Find("ArcadeHud/StartPanel/Card/StartButton")->GetComponent<Button>();
    start->Press();
    // A second press within the same step must do no harm: the game still goes to Starting as
    // after one press.
    start->Press();
    Step();
    EXPECT_EQ(static_cast<int>(arcade->state()), static_cast<int>(game::ArcadeState::Starting));
    Simulate(1.0f);
    // The lookup includes inactive objects, so the panel is found even if it has been switched off
    // after shrinking.
    EXPECT_LT(SceneObject::FindIncludingInactive("ArcadeHud/StartPanel")->transform().localScale().x, 0.1f);

    // Back to the arcade in the same run: straight into the game.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Balloons"));
    // The flag set by the first start survives the load. The check excludes just the waiting
    // state, because which later state two steps reach does not matter here.
    Step(2);
    EXPECT_NE(static_cast<int>(GameController::instance()->state()),
              static_cast<int>(game::ArcadeState::WaitingForPlayer));
}

TEST_F(ArcadeTest, EverySoundTheArcadePlaysExists) {
    GameController* arcade = Open();
    ASSERT_TRUE(arcade);
    // Clip names are gathered from three sources, the controller's own fields, the power-ups and
    // the audio sources on the templates, so a renamed file is caught without playing each
    // situation.
    std::vector<std::string> clips = {arcade->gameOverClip, arcade->scoreScreenClip, arcade->roundStartClip,
                                      arcade->stunSoundClip};
    for (const auto& p : arcade->powerups) clips.push_back(p.soundEffect);
    for (const SceneObject* t :
         {arcade->targetBalloonTemplate.Get(), arcade->bombBalloonTemplate.Get(), arcade->goldBalloonTemplate.Get(),
          arcade->timeBalloonTemplate.Get(), arcade->powerupTemplate.Get(), arcade->teslaExplosionTemplate.Get()}) {
        // Fatal, because the next line searches inside the template.
        ASSERT_TRUE(t);
        for (const AudioSource* s : t->GetComponentsInChildren<AudioSource>(true)) clips.push_back(s->clip);
    }
    for (const auto& clip : clips) EXPECT_TRUE(AudioClipLibrary::Get(clip)) << clip;
    // The sound table holds what the arcade asks the audio manager for.
    game::AudioManager* audio = game::AudioManager::instance();
    ASSERT_TRUE(audio);
    // These are names in the audio manager's sound table and not clip names, so they are looked up
    // there instead of in the clip library.
    for (const char* name : {"Excavator_Operating", "Music", "MusicScoreScreen", "Button Press", "Pause Slide"})
        EXPECT_TRUE(audio->Find(name)) << name;
}

}  // namespace
