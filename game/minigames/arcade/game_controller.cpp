// The arcade's flow is a handful of timed routines over one state: the start-of-game and
// next-round banners end in BeginRound, which spawns the wave and starts the round timer and
// the roll routines; pops are counted as the balloons report them; the round timer's time-up
// ends the game with the score panel. A target's popped flag is kept beside its handle, so a
// round still completes when a popped balloon's object is already gone.
#include "game/minigames/arcade/game_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/component_registry.h"
#include "engine/input/input.h"
#include "engine/io/player_prefs.h"
#include "engine/math/quaternion.h"
#include "game/shell/audio_manager.h"
#include "game/shell/dev_mode.h"

namespace game {

GB_REGISTER_COMPONENT(GameController);

namespace {
engine::Handle<GameController> currentArcade;
}  // namespace

GameController* GameController::instance() { return currentArcade.Get(); }

// The controller that woke last is the one instance() returns.
void GameController::Awake() { currentArcade = this; }

void GameController::OnDestroy() {
    // Only the controller still registered clears the handle. If a newer one has woken before this
    // one is destroyed, the newer one stays reachable.
    if (currentArcade.Get() == this) currentArcade.Reset();
}

// Wires the time-up event and looks up the power-ups before a game can begin. With sawInstructions
// set it goes straight into StartNewGame; otherwise it plays the start panel in and sets the flag,
// and the game waits for a separate call to StartNewGame.
void GameController::Start() {
    for (auto& tween : uiTweens)
        if (engine::TweenPosition* t = tween.Get()) t->PlayReverse();
    if (TimerNoStopwatch* t = timer.Get()) {
        // The listener holds a handle rather than this, so a timer that outlives the controller
        // calls nothing.
        engine::Handle<GameController> self(this);
        t->onTimeUp.AddListener([self] {
            if (GameController* arcade = self.Get()) arcade->TimeUp();
        });
    }
    // Gives the position of the first power-up with this name, or -1 after a warning.
    // BalloonPopped tests the armor and tesla indexes for >= 0, so a missing entry switches that
    // effect off instead of being looked up.
    auto indexOf = [this](const char* name) {
        for (size_t i = 0; i < powerups.size(); ++i)
            if (powerups[i].name == name) return static_cast<int>(i);
        engine::Log::Warning(std::string("GameController: no power-up named \"") + name + "\"");
        return -1;
    };
    speedPowerupIndex = indexOf("speed");
    armorPowerupIndex = indexOf("armor");
    teslaPowerupIndex = indexOf("tesla");
    audioSource = GetComponent<engine::AudioSource>();
    if (sawInstructions) {
        StartNewGame();
    } else {
        for (auto& tween : startPanelTweens)
            if (engine::Tweener* t = tween.Get()) t->PlayForward();
        sawInstructions = true;
    }
}

void GameController::PlayClip(const std::string& clip) {
    if (clip.empty()) return;
    if (engine::AudioSource* source = audioSource.Get()) source->PlayOneShot(clip);
}

void GameController::SetScoreLabel() {
    if (engine::Text* label = scoreLabel.Get()) label->text = std::to_string(currentScore);
}

void GameController::StartNewGame() {
    // Only the first call gets through; a second one during the opening banner would run another
    // StartOfGameRoutine and spawn the wave twice.
    if (gameStarted) return;
    gameStarted = true;
    current = ArcadeState::Starting;
    for (auto& tween : uiTweens)
        if (engine::TweenPosition* t = tween.Get()) t->PlayForward();
    StartRoutine(StartOfGameRoutine());
}

// Plays the banner from its start and returns its duration, by which the calling routines pace
// their waits. Without a banner it returns 0, so those waits vanish and the game still goes on.
float GameController::PlayRoundBanner() {
    engine::TweenPosition* banner = newRoundTween.Get();
    if (!banner) return 0.0f;
    // The previous banner ended with PlayReverse, so the direction is turned forward again before
    // the rewind.
    banner->SetForward();
    banner->ResetToBeginning();
    banner->PlayForward();
    return banner->duration;
}

engine::Routine GameController::StartOfGameRoutine() {
    if (engine::Text* label = newRoundLabel.Get()) label->text = "GET READY!";
    if (engine::Text* label = roundLabel.Get()) label->text = std::to_string(currentRound);
    const float bannerLength = PlayRoundBanner();
    // A 1 s banner gives a wait of 0.8 s, so the timer begins to show just before the banner has
    // finished. The clamp keeps a banner shorter than 0.2 s, or none, from giving a negative wait.
    co_await engine::Seconds(std::max(0.0f, bannerLength - 0.2f));
    if (TimerNoStopwatch* t = timer.Get()) co_await t->ShowTimerRoutine(timePerRound);
    if (engine::Text* label = newRoundLabel.Get()) label->text = "GO!";
    PlayClip(roundStartClip);
    co_await engine::Seconds(0.5);
    if (engine::TweenPosition* banner = newRoundTween.Get()) banner->PlayReverse();
    // Waits out the banner's way back, so the wave and the running clock start only after it has
    // left.
    co_await engine::Seconds(bannerLength);
    BeginRound();
}

// Both banner routines end here. The old balloons go first, because ClearBalloons empties both
// lists and would take a new wave with it. The state turns to RoundInPlay only once the wave is
// tracked; until then CompleteRound ignores calls.
void GameController::BeginRound() {
    ClearBalloons();
    SpawnTargetBalloons();
    SpawnBombBalloons();
    if (TimerNoStopwatch* t = timer.Get()) t->StartTimer(timePerRound);
    current = ArcadeState::RoundInPlay;
    // A roll routine loops without end, so an earlier one is stopped before its handle is
    // overwritten. Otherwise two would roll side by side and special balloons would come twice as
    // often.
    StopRoutine(timeBalloonRoutine);
    if (currentRound >= roundToIntroduceTimeBalloons) timeBalloonRoutine = StartRoutine(RollRoutine(BalloonType::Time));
    StopRoutine(powerupBalloonRoutine);
    StopRoutine(goldBalloonRoutine);
    if (currentRound >= roundToIntroduceBonusBalloons) {
        powerupBalloonRoutine = StartRoutine(RollRoutine(BalloonType::Powerup));
        goldBalloonRoutine = StartRoutine(RollRoutine(BalloonType::Gold));
    }
}

// DestroyBalloon does not raise onPop, so clearing the field adds no score and completes no round.
void GameController::ClearBalloons() {
    for (auto* list : {&activeTargetBalloons, &nonTargetBalloons}) {
        // Removing a balloon may raise events; work on a copy.
        const std::vector<TrackedBalloon> entries = *list;
        list->clear();
        for (const TrackedBalloon& entry : entries)
            if (BalloonController* balloon = entry.balloon.Get()) balloon->DestroyBalloon(false);
    }
}

// Places a clone on a ring around the template's own position. The turn must come before the move,
// since forward() is read from the new rotation: for a template facing along z, 90 degrees and a
// radius of 5 put the clone 5 units away along x. It starts balloonRiseDepth lower, from where
// RiseTo lifts it.
engine::SceneObject* GameController::SpawnAtRandomSpot(const engine::SceneObject& balloonTemplate) {
    engine::SceneObject* clone = engine::Instantiate(balloonTemplate);
    engine::Transform& t = clone->transform();
    const float angle = engine::Random::Range(0.0f, 360.0f);
    const float radius = engine::Random::Range(balloonSpawnAreaRadiusMin, balloonSpawnAreaRadiusMax);
    t.SetRotation(t.rotation() * engine::Quaternion::Euler(0.0f, angle, 0.0f));
    t.SetPosition(t.position() + t.forward() * radius - t.up() * balloonRiseDepth);
    return clone;
}

// Aims the balloon's own tween straight up from where it now stands, so it must be called after
// SpawnAtRandomSpot. A balloon without the tween stays at its low starting point.
void GameController::RiseTo(engine::SceneObject& balloon, float height, bool randomDelay) {
    engine::TweenPosition* rise = balloon.GetComponent<engine::TweenPosition>();
    if (!rise) return;
    const engine::Vector3 at = balloon.transform().position();
    // Both ends are taken from a world position, so the tween must not read them as local to a
    // parent.
    rise->worldSpace = true;
    rise->from = at;
    rise->to = {at.x, height, at.z};
    if (randomDelay) rise->delay = engine::Random::Range(0.0f, 0.25f);
    rise->SetForward();
    rise->ResetToBeginning();
    rise->PlayForward();
}

// A cloned balloon's event starts without listeners, so each spawned balloon has to pass through
// here or its pop would count for nothing.
void GameController::Listen(BalloonController& balloon) {
    engine::Handle<GameController> self(this);
    balloon.onPop.AddListener([self](BalloonController& popped, bool byPlayer) {
        if (GameController* arcade = self.Get()) arcade->BalloonPopped(popped, byPlayer);
    });
}

void GameController::SpawnTargetBalloons() {
    // The count keeps its fraction between rounds: 5 grown by a factor of 1.1 is 5.5 and still
    // spawns 5, and the next 6.05 spawns 6. The clamped value is written back, so growth does not
    // build up beyond the cap.
    balloonsToSpawn = std::clamp(balloonsToSpawn, 0.0f, static_cast<float>(targetBalloonCap));
    const engine::SceneObject* balloonTemplate = targetBalloonTemplate.Get();
    if (!balloonTemplate) return;
    for (int i = 0; i < static_cast<int>(std::floor(balloonsToSpawn)); ++i) {
        engine::SceneObject* clone = SpawnAtRandomSpot(*balloonTemplate);
        RiseTo(*clone, engine::Random::Range(balloonSpawnMinHeight, balloonSpawnMaxHeight), true);
        if (BalloonController* balloon = clone->GetComponentInChildren<BalloonController>()) {
            Listen(*balloon);
            // Only targets in this list hold the round open.
            activeTargetBalloons.push_back({balloon, false});
        }
    }
}

void GameController::SpawnBombBalloons() {
    // CompleteRound multiplies the bomb count after each round, also before bombs appear, so the
    // first wave of bombs need not have the starting count.
    if (currentRound < roundToIntroduceBombBalloons) return;
    bombBallonsToSpawn = std::clamp(bombBallonsToSpawn, 0.0f, static_cast<float>(bombBallonCap));
    const engine::SceneObject* balloonTemplate = bombBalloonTemplate.Get();
    if (!balloonTemplate) return;
    for (int i = 0; i < static_cast<int>(std::floor(bombBallonsToSpawn)); ++i) {
        engine::SceneObject* clone = SpawnAtRandomSpot(*balloonTemplate);
        RiseTo(*clone, engine::Random::Range(balloonSpawnMinHeight, balloonSpawnMaxHeight), true);
        if (BalloonController* balloon = clone->GetComponentInChildren<BalloonController>()) {
            Listen(*balloon);
            // Kept apart from the targets, so a round can be completed with bombs still in the
            // air.
            nonTargetBalloons.push_back({balloon, false});
        }
    }
}

// Any type other than Gold and Time gets the power-up template. A clone may hold several balloons:
// all of them report their pops, while the first stands for the clone in the list.
void GameController::SpawnSpecialBalloon(BalloonType type) {
    const engine::SceneObject* balloonTemplate = type == BalloonType::Gold   ? goldBalloonTemplate.Get()
                                                 : type == BalloonType::Time ? timeBalloonTemplate.Get()
                                                                             : powerupTemplate.Get();
    if (!balloonTemplate) return;
    engine::SceneObject* clone = SpawnAtRandomSpot(*balloonTemplate);
    RiseTo(*clone, specialBalloonHeight, false);
    const std::vector<BalloonController*> balloons = clone->GetComponentsInChildren<BalloonController>();
    for (BalloonController* balloon : balloons) Listen(*balloon);
    if (!balloons.empty()) nonTargetBalloons.push_back({balloons.front(), false});
}

// Waits before it rolls, so no special balloon comes at the very start of a round. An interval of
// 10 s with a chance of 0.25 gives one about every 40 s. Both values are read anew on each pass,
// and the loop ends only when the routine is stopped.
engine::Routine GameController::RollRoutine(BalloonType type) {
    while (true) {
        const float interval = type == BalloonType::Time   ? secondsPerRollForTimeBalloon
                               : type == BalloonType::Gold ? secondsPerRollForGoldBalloon
                                                           : secondsPerRollForPowerupBalloon;
        co_await engine::Seconds(interval);
        const float chance = type == BalloonType::Time   ? chanceOfTimeBalloonPerRoll
                             : type == BalloonType::Gold ? chanceOfGoldBalloonPerRoll
                                                         : chanceOfPowerupPerRoll;
        if (engine::Random::Value() <= chance) SpawnSpecialBalloon(type);
    }
}

// The result points into the vector and holds only until that list changes. It is null for a
// balloon that is not tracked.
GameController::TrackedBalloon* GameController::Track(std::vector<TrackedBalloon>& list,
                                                      const BalloonController& balloon) {
    for (TrackedBalloon& entry : list)
        if (entry.balloon.Get() == &balloon) return &entry;
    return nullptr;
}

void GameController::BalloonPopped(BalloonController& balloon, bool byPlayer) {
    // The flag is copied before the switch, because CheckRoundCompletion reads the entries and
    // would otherwise still see the last target as unpopped.
    for (auto* list : {&activeTargetBalloons, &nonTargetBalloons})
        if (TrackedBalloon* entry = Track(*list, balloon)) entry->popped = balloon.popped;
    switch (balloon.balloonType) {
        case BalloonType::Target:
            // The last target's points still count although the round completes first, since
            // CompleteRound leaves the score alone.
            CheckRoundCompletion();
            currentScore += balloon.pointValue;
            break;
        case BalloonType::Bomb: {
            // A bomb stuns only when the cutter itself hits it without armor; one popped by an
            // explosion does not.
            const bool armored = armorPowerupIndex >= 0 && PowerupActive(armorPowerupIndex);
            if (!armored && byPlayer) StartRoutine(stunRoutine());
            break;
        }
        case BalloonType::Powerup:
            ActivateRandomPowerup(&balloon);
            break;
        case BalloonType::Gold:
            currentScore += balloon.pointValue;
            break;
        case BalloonType::Time:
            // The time added is secondsToAdd, while the balloon's popup shows its pointValue; a
            // change to one calls for the same change to the other.
            if (TimerNoStopwatch* t = timer.Get()) t->AddTime(secondsToAdd);
            break;
        case BalloonType::Zen:
            CheckRoundCompletion();
            currentScore += balloon.pointValue;
            if (TimerNoStopwatch* t = timer.Get()) t->AddTime(secondsToAdd);
            break;
        case BalloonType::PowerupBalloon:
            break;
    }
    // Only the cutter's pops set off an explosion. Those popped by an explosion do not, so one hit
    // cannot run on as a chain through the whole wave.
    if (byPlayer && teslaPowerupIndex >= 0 && PowerupActive(teslaPowerupIndex))
        if (const engine::SceneObject* explosion = teslaExplosionTemplate.Get())
            engine::Instantiate(*explosion, balloon.transform().position(), engine::Quaternion::identity());
    SetScoreLabel();
}

// Goes by the kept flags and not by the handles, so an entry whose object is gone still counts as
// it was last marked.
void GameController::CheckRoundCompletion() {
    for (const TrackedBalloon& entry : activeTargetBalloons)
        if (!entry.popped) return;
    CompleteRound();
}

void GameController::StopRolls() {
    StopRoutine(powerupBalloonRoutine);
    StopRoutine(timeBalloonRoutine);
    StopRoutine(goldBalloonRoutine);
}

void GameController::CompleteRound() {
    // A round completes once: a second call (a zen balloon, the debug key) during the banner
    // would run a second banner and spawn a second wave.
    if (current != ArcadeState::RoundInPlay) return;
    current = ArcadeState::BetweenRounds;
    StopRolls();
    if (TimerNoStopwatch* t = timer.Get()) t->StopTimer();
    currentRound += 1;
    // The rates are written differently: the target rate is the whole factor, the bomb rate only
    // the increase. For 20 percent more each round they are 1.2 and 0.2.
    balloonsToSpawn *= balloonCountIncrementRate;
    bombBallonsToSpawn *= 1.0f + bombBalloonSpawnRate;
    chanceOfTimeBalloonPerRoll *= chanceOfTimeBalloonRateIncreasePerRound;
    StartRoutine(NextRoundRoutine());
}

engine::Routine GameController::NextRoundRoutine() {
    // CompleteRound has already raised currentRound, so a value of 1 here announces ROUND 2.
    if (engine::Text* label = newRoundLabel.Get()) label->text = "ROUND " + std::to_string(currentRound + 1);
    if (engine::Text* label = roundLabel.Get()) label->text = std::to_string(currentRound);
    const float bannerLength = PlayRoundBanner();
    co_await engine::Seconds(std::max(0.0f, bannerLength - 0.1f));
    // The clock is reset under the banner and awaited, so GO! appears only when that has finished.
    if (TimerNoStopwatch* t = timer.Get()) co_await t->ResetTimeRoutine();
    if (engine::Text* label = newRoundLabel.Get()) label->text = "GO!";
    co_await engine::Seconds(0.5);
    if (engine::TweenPosition* banner = newRoundTween.Get()) banner->PlayReverse();
    co_await engine::Seconds(bannerLength);
    BeginRound();
}

void GameController::TimeUp() {
    // A repeated time-up would record the score and play the panel again. From here on
    // CompleteRound also refuses, as the state is no longer RoundInPlay.
    if (current == ArcadeState::TimeUp) return;
    current = ArcadeState::TimeUp;
    engine::Log::Info("Time Up");
    if (ExcavatorAnimatorController* rig = excavator.Get()) rig->controlEnabled = false;
    // No more balloons rise behind the score panel.
    StopRolls();
    // Comes after StopRolls, so no roll can add a balloon to the emptied lists.
    ClearBalloons();
    PlayClip(gameOverClip);
    StartRoutine(TimeUpRoutine());
}

// Stores a score only when it beats the stored one: with 50 stored, another 50 returns false and
// 51 is a record. A score of 0 is no record even on the first game. A failed save only warns, and
// the result is still true.
bool GameController::RecordBestScore(const std::string& key, int score) {
    if (score <= 0 || engine::PlayerPrefs::GetInt(key, 0) >= score) return false;
    engine::PlayerPrefs::SetInt(key, score);
    // A record is stored at once, not only when the game closes.
    if (!engine::PlayerPrefs::Save()) engine::Log::Warning("GameController: the best score could not be saved yet");
    return true;
}

engine::Routine GameController::TimeUpRoutine() {
    StopAllPowerups();
    if (engine::Text* label = finalScoreLabel.Get()) label->text = std::to_string(currentScore);
    const std::string key = BestScoreKey();
    // The record is settled before the best score is read back below, so a new record shows as the
    // best score too.
    const bool record = RecordBestScore(key, currentScore);
    if (engine::Text* label = finalScoreTextLabel.Get()) label->text = record ? "NEW RECORD!" : "SCORE";
    if (engine::Text* label = bestScoreLabel.Get()) label->text = std::to_string(engine::PlayerPrefs::GetInt(key, 0));
    if (engine::Text* label = finalRoundLabel.Get()) label->text = std::to_string(currentRound + 1);
    engine::Log::Info("Arcade score " + std::to_string(currentScore) + " in round " + std::to_string(currentRound + 1) +
                      (record ? ": a new record" : ""));
    for (auto& tween : uiTweens)
        if (engine::TweenPosition* t = tween.Get()) t->PlayReverse();
    if (TimerNoStopwatch* t = timer.Get())
        if (engine::TweenPosition* slide = t->timerPosTween.Get()) slide->PlayReverse();
    // Gives the game's displays and the timer time to slide away before the score panel comes in.
    co_await engine::Seconds(0.6);
    if (engine::TweenPosition* panel = timeUpPopup.Get()) panel->PlayForward();
    PlayClip(scoreScreenClip);
    if (AudioManager* audio = AudioManager::instance()) {
        audio->Stop("Music");
        audio->Play("MusicScoreScreen");
    }
}

void GameController::Update() {
    DebugKeys();
    UpdatePowerupEffects();
}

// The keys use the same paths as play. Targets added with B must be popped as well before the
// round completes, and W does nothing outside a round in play.
void GameController::DebugKeys() {
    if (!DevMode::enabled) return;
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::P)) SpawnSpecialBalloon(BalloonType::Powerup);
    if (Input::GetKeyDown(KeyCode::O)) SpawnSpecialBalloon(BalloonType::Time);
    if (Input::GetKeyDown(KeyCode::I)) SpawnSpecialBalloon(BalloonType::Gold);
    if (Input::GetKeyDown(KeyCode::B)) SpawnTargetBalloons();
    if (Input::GetKeyDown(KeyCode::W)) CompleteRound();
    // Passes null because no popped balloon stands behind this power-up.
    if (Input::GetKeyDown(KeyCode::Alpha1)) ActivateRandomPowerup(nullptr);
}

}  // namespace game
