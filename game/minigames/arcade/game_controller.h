#pragma once
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "engine/render/particle_system.h"
#include "engine/routine/routine.h"
#include "engine/ui/tween/tween_position.h"
#include "engine/ui/tween/tweener.h"
#include "engine/ui/widgets/text.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/minigames/arcade/balloon_controller.h"
#include "game/minigames/arcade/powerup.h"
#include "game/scoring/timer_no_stopwatch.h"

namespace game {

// Where a game of the arcade stands.
enum class ArcadeState { WaitingForPlayer, Starting, RoundInPlay, BetweenRounds, TimeUp };

// Runs the balloon arcade: timed rounds of target balloons that rise around the machine, each
// round with more of them; from later rounds on bombs (which stun the machine), time balloons,
// gold balloons and power-up balloons join in. Popping every target completes the round; when
// the round's time runs out the game is over and the final score is held against the best one
// in the stored settings ("BestBalloonScore_" + gameDifficulty). The power-ups (speed, armor,
// tesla) and the stun are in game_controller_powerups.cpp.
class GameController : public engine::Component {
    GB_COMPONENT(GameController, engine::Component)
public:
    // Suffix of the best-score key.
    std::string gameDifficulty = "Normal";
    // The instructions panel has been shown since the game started (once per process).
    static inline bool sawInstructions = false;
    // Bring in the instructions panel (played forward), whose button calls StartNewGame.
    std::vector<engine::Handle<engine::Tweener>> startPanelTweens;
    engine::Handle<ExcavatorAnimatorController> excavator;
    // HUD elements: forward = on screen.
    std::vector<engine::Handle<engine::TweenPosition>> uiTweens;
    // Seconds of every round.
    float timePerRound = 30.0f;
    engine::Handle<TimerNoStopwatch> timer;
    // The final score panel; forward shows it.
    engine::Handle<engine::TweenPosition> timeUpPopup;
    // Rounds completed; the round in play is currentRound + 1.
    int currentRound = 0;
    engine::Handle<engine::Text> roundLabel;
    engine::Handle<engine::TweenPosition> newRoundTween;
    engine::Handle<engine::Text> newRoundLabel;
    int currentScore = 0;
    engine::Handle<engine::Text> scoreLabel;
    engine::Handle<engine::Text> finalScoreTextLabel;
    engine::Handle<engine::Text> finalScoreLabel;
    engine::Handle<engine::Text> bestScoreLabel;
    engine::Handle<engine::Text> finalRoundLabel;
    engine::Handle<engine::SceneObject> targetBalloonTemplate;
    // Target balloons per round before rounding down; grows each round.
    float balloonsToSpawn = 5.0f;
    float balloonCountIncrementRate = 1.1f;
    // Horizontal spawn distance from the template's position, metres.
    float balloonSpawnAreaRadiusMin = 3.0f;
    float balloonSpawnAreaRadiusMax = 7.5f;
    // Height a target or bomb balloon rises to, metres.
    float balloonSpawnMinHeight = -1.6f;
    float balloonSpawnMaxHeight = 3.65f;
    // Balloons start this far below the height they rise to, metres.
    float balloonRiseDepth = 4.74f;
    // Special balloons rise past every target to this height and drift off the top there.
    float specialBalloonHeight = 10.7f;
    int targetBalloonCap = 2000;
    int roundToIntroduceBombBalloons = 5;
    engine::Handle<engine::SceneObject> bombBalloonTemplate;
    // Bombs per round before rounding down.
    float bombBallonsToSpawn = 1.0f;
    // Growth of the bombs per completed round: the count is multiplied by 1 + this rate.
    float bombBalloonSpawnRate = 0.2f;
    // Seconds a bomb stuns the machine.
    float lengthOfStun = 3.0f;
    int bombBallonCap = 15;
    engine::Handle<engine::SceneObject> powerupTemplate;
    float chanceOfPowerupPerRoll = 0.01f;
    float secondsPerRollForPowerupBalloon = 1.0f;
    engine::RoutineHandle powerupBalloonRoutine;
    int roundToIntroduceTimeBalloons = 3;
    engine::Handle<engine::SceneObject> timeBalloonTemplate;
    float chanceOfTimeBalloonPerRoll = 0.1f;
    float secondsPerRollForTimeBalloon = 3.0f;
    float chanceOfTimeBalloonRateIncreasePerRound = 1.01f;
    // Seconds a time balloon gives back.
    float secondsToAdd = 0.0f;
    engine::RoutineHandle timeBalloonRoutine;
    int roundToIntroduceBonusBalloons = 8;
    engine::Handle<engine::SceneObject> goldBalloonTemplate;
    float chanceOfGoldBalloonPerRoll = 0.1f;
    float secondsPerRollForGoldBalloon = 5.0f;
    engine::RoutineHandle goldBalloonRoutine;
    // Power-up icons are made under it.
    engine::Handle<engine::Transform> powerUpUIArea;
    // Must hold entries named "speed", "armor" and "tesla".
    std::vector<Powerup> powerups;
    int speedPowerupIndex = -1;
    int armorPowerupIndex = -1;
    int teslaPowerupIndex = -1;
    engine::Handle<engine::SceneObject> teslaExplosionTemplate;
    // Factor on the machine's speed while the speed power-up runs.
    float speedBoostValue = 1.6f;
    // One entry per balloon cloned from targetBalloonTemplate this round.
    struct TrackedBalloon {
        engine::Handle<BalloonController> balloon;
        // The balloon's last popped state, kept when its object has gone.
        bool popped = false;
    };
    std::vector<TrackedBalloon> activeTargetBalloons;
    // Bombs and special balloons alive now.
    std::vector<TrackedBalloon> nonTargetBalloons;
    bool gameStarted = false;
    // The drum's spin, halted while stunned.
    engine::Handle<engine::Animator> drumCutterAnimator;
    // The machine's exhaust.
    engine::Handle<engine::ParticleSystem> smokeParticles;
    engine::Color normalSmokeColor{0.35f, 0.35f, 0.38f, 0.6f};
    engine::Color stunSmokeColor{0.1f, 0.1f, 0.1f, 0.9f};
    // Taken from this object at start.
    engine::Handle<engine::AudioSource> audioSource;
    // One-shot clips.
    std::string gameOverClip;
    std::string scoreScreenClip;
    std::string roundStartClip;
    std::string stunSoundClip;
    GB_FIELDS(gameDifficulty, startPanelTweens, excavator, uiTweens, timePerRound, timer, timeUpPopup, currentRound,
              roundLabel, newRoundTween, newRoundLabel, currentScore, scoreLabel, finalScoreTextLabel, finalScoreLabel,
              bestScoreLabel, finalRoundLabel, targetBalloonTemplate, balloonsToSpawn, balloonCountIncrementRate,
              balloonSpawnAreaRadiusMin, balloonSpawnAreaRadiusMax, balloonSpawnMinHeight, balloonSpawnMaxHeight,
              balloonRiseDepth, specialBalloonHeight, targetBalloonCap, roundToIntroduceBombBalloons,
              bombBalloonTemplate, bombBallonsToSpawn, bombBalloonSpawnRate, lengthOfStun, bombBallonCap,
              powerupTemplate, chanceOfPowerupPerRoll, secondsPerRollForPowerupBalloon, roundToIntroduceTimeBalloons,
              timeBalloonTemplate, chanceOfTimeBalloonPerRoll, secondsPerRollForTimeBalloon,
              chanceOfTimeBalloonRateIncreasePerRound, secondsToAdd, roundToIntroduceBonusBalloons, goldBalloonTemplate,
              chanceOfGoldBalloonPerRoll, secondsPerRollForGoldBalloon, powerUpUIArea, powerups, teslaExplosionTemplate,
              speedBoostValue, drumCutterAnimator, smokeParticles, normalSmokeColor, stunSmokeColor, gameOverClip,
              scoreScreenClip, roundStartClip, stunSoundClip)
    GB_METHODS(StartNewGame, CompleteRound)

    // The scene's arcade, or nullptr.
    static GameController* instance();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Starts the first round, once.
    void StartNewGame();
    void BeginRound();
    void ClearBalloons();
    void SpawnTargetBalloons();
    void SpawnBombBalloons();
    // One "powerup", "gold" or "time" balloon, rising above the spawn heights.
    void SpawnSpecialBalloon(BalloonType type);
    void BalloonPopped(BalloonController& balloon, bool byPlayer);
    void CheckRoundCompletion();
    // Ends the round in play and starts the next; nothing outside a round in play.
    void CompleteRound();
    void TimeUp();

    // Grants one power-up picked at random; balloon (may be null) keeps its announcement placed.
    void ActivateRandomPowerup(BalloonController* balloon);
    // Grants the power-up at index as ActivateRandomPowerup does after its pick.
    void ActivatePowerup(int index, BalloonController* balloon);
    void StopAllPowerups();
    bool PowerupActive(int index) const;
    // True while a stun holds the machine.
    bool Stunned() const { return stunsRunning > 0; }

    // The stored-settings key of the best score.
    std::string BestScoreKey() const { return "BestBalloonScore_" + gameDifficulty; }
    // Stores score under key when it is above zero and above the stored one; true when it did.
    static bool RecordBestScore(const std::string& key, int score);

    ArcadeState state() const { return current; }

private:
    // Slides the round banner in from its start; its length in seconds (0 without one).
    float PlayRoundBanner();
    engine::Routine StartOfGameRoutine();
    engine::Routine NextRoundRoutine();
    engine::Routine TimeUpRoutine();
    engine::Routine RollRoutine(BalloonType type);
    engine::Routine runPowerup(int index);
    engine::Routine stunRoutine();
    void StopRolls();
    void PlayClip(const std::string& clip);
    // Clones a balloon template at a random spot of the spawn ring, balloonRiseDepth below.
    engine::SceneObject* SpawnAtRandomSpot(const engine::SceneObject& balloonTemplate);
    void RiseTo(engine::SceneObject& balloon, float height, bool randomDelay);
    void Listen(BalloonController& balloon);
    void UpdatePowerupEffects();
    void DebugKeys();
    void SetScoreLabel();
    static TrackedBalloon* Track(std::vector<TrackedBalloon>& list, const BalloonController& balloon);

    ArcadeState current = ArcadeState::WaitingForPlayer;
    int stunsRunning = 0;
};

}  // namespace game
