// The arcade pilot works in the arm's own coordinates: each balloon that has risen into place
// is solved once into the channel values that put the drum there, and the next target is the one
// cheapest to reach from the pose now (the swing measured the short way round, as it loops). A
// target that the cutter reaches but does not pop (it bobs away) gets a second of patience and is
// then passed over for a while, so the pilot never stalls on one balloon.
#include "game/autopilot/arcade_pilot.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "game/autopilot/pilot_installer.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/minigames/arcade/balloon_controller.h"
#include "game/minigames/arcade/game_controller.h"

namespace game {

GB_REGISTER_COMPONENT(ArcadePilot);

namespace {

constexpr int TapFinger = 9;
// How near each channel has to come to the target's pose.
constexpr float Tolerance = 0.006f;
// A balloon the kinematics put the drum no nearer to than this is out of reach.
constexpr float MaxResidual = 0.35f;
// Frames at a target's pose before it is passed over, and for how long.
constexpr int Patience = 50;
constexpr int SkipFrames = 240;
// The height at which rising balloons are met.
constexpr float InterceptHeight = 1.2f;

float Distance(engine::Vector3 a, engine::Vector3 b) { return (a - b).magnitude(); }

float WrapHalf(float d) { return d - std::round(d); }

const engine::Transform* BodyOf(const BalloonController& balloon) { return &balloon.transform(); }

bool Risen(const BalloonController& balloon) {
    const engine::Transform* t = &balloon.transform();
    while (t->parent()) t = t->parent();
    const engine::TweenPosition* rise = t->GetComponent<engine::TweenPosition>();
    return !rise || !rise->enabled();
}

}  // namespace

void ArcadePilot::Install() {
    static PilotInstaller installer([] {
        if (!GameController::instance() || engine::FindObjectOfType<ArcadePilot>()) return;
        engine::SceneObject::Create("ArcadePilot")->AddComponent<ArcadePilot>();
        engine::Log::Info("Autopilot: playing the arcade");
    });
}

bool ArcadePilot::Bind() {
    if (bound) return true;
    GameController* game = GameController::instance();
    if (!game) return false;
    ExcavatorAnimatorController* r = game->excavator.Get();
    engine::Animator* drumAnimator = game->drumCutterAnimator.Get();
    if (!r || !r->animator || !drumAnimator) return false;
    JoyStickController* l = r->leftJoyStickController.Get();
    JoyStickController* rr = r->rightJoyStickController.Get();
    if (!l || !rr) return false;
    arcade = game;
    rig = r;
    drum = &drumAnimator->transform();
    arm.BindTool(r, &drumAnimator->transform());
    sticks.Bind(l, rr);
    bound = true;
    return true;
}

void ArcadePilot::OnDisable() { sticks.Release(); }

void ArcadePilot::TapStart() {
    GameController* game = arcade.Get();
    if (!game || game->startPanelTweens.empty()) return;
    engine::Tweener* panel = game->startPanelTweens.front().Get();
    if (!panel) return;
    engine::Button* start = panel->sceneObject().GetComponentInChildren<engine::Button>();
    // Wait until the panel has grown in, as a player would.
    if (!start || panel->enabled()) return;
    engine::Canvas::ForceUpdateCanvases();
    engine::RectTransform* rect = engine::RectTransform::Of(*start);
    if (!rect) return;
    const auto corners = rect->GetWorldCorners();
    const engine::Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    engine::Input::QueueTouch(TapFinger, tapFrames == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Ended,
                              centre);
    tapFrames = tapFrames == 0 ? 1 : 0;
}

ArcadePilot::Known* ArcadePilot::KnownFor(BalloonController& balloon) {
    for (Known& k : known)
        if (k.balloon.Get() == &balloon) return &k;
    Known k;
    k.balloon = &balloon;
    k.pose = arm.Solve(BodyOf(balloon)->position(), &k.residual);
    k.patience = Patience;
    known.push_back(k);
    return &known.back();
}

std::vector<engine::Vector3> ArcadePilot::Bombs() const {
    std::vector<engine::Vector3> out;
    if (const GameController* game = arcade.Get())
        for (const auto& entry : game->nonTargetBalloons)
            if (const BalloonController* b = entry.balloon.Get();
                b && !b->popped && b->balloonType == BalloonType::Bomb)
                out.push_back(BodyOf(*b)->position());
    return out;
}

bool ArcadePilot::NearBomb(engine::Vector3 point) const {
    for (engine::Vector3 bomb : Bombs())
        if (Distance(bomb, point) < bombClearance) return true;
    return false;
}

bool ArcadePilot::PathNearBomb(const ArmPose& from, const ArmPose& to) {
    const std::vector<engine::Vector3> bombs = Bombs();
    if (bombs.empty()) return false;
    const ArmPose shown = arm.Current();
    bool near = false;
    for (int i = 1; i <= 6 && !near; ++i) {
        const float f = i / 6.0f;
        const ArmPose p{from.boom + (to.boom - from.boom) * f, from.reach + (to.reach - from.reach) * f,
                        from.swing + (to.swing - from.swing) * f};
        const engine::Vector3 at = arm.BucketAt(p);
        for (engine::Vector3 bomb : bombs)
            if (Distance(bomb, at) < bombClearance) near = true;
    }
    arm.Show(shown);
    return near;
}

ArmPose ArcadePilot::Nearest(const ArmPose& now, ArmPose goal) {
    goal.swing = now.swing + WrapHalf(goal.swing - now.swing);
    return goal;
}

float ArcadePilot::Cost(const ArmPose& from, const ArmPose& to) const {
    const ExcavatorAnimatorController* r = rig.Get();
    const float boost = r ? std::max(r->speedBoost, 0.1f) : 1.0f;
    const float swingRate = (r ? r->rotate.maxSpeed : 0.1f) * boost;
    const float boomRate = (r ? r->boom.maxSpeed : 0.35f) * boost;
    const float reachRate = (r ? r->stickAndBucket.maxSpeed : 0.35f) * boost;
    // The sticks move the channels together: the slowest one sets the time.
    return std::max({std::fabs(WrapHalf(to.swing - from.swing)) / swingRate, std::fabs(to.boom - from.boom) / boomRate,
                     std::fabs(to.reach - from.reach) / reachRate});
}

bool ArcadePilot::PlanIntercept(ArmPose& pose) {
    GameController* game = arcade.Get();
    if (!game) return false;
    const ArmPose now = arm.Current();
    for (const auto& entry : game->nonTargetBalloons) {
        BalloonController* b = entry.balloon.Get();
        if (!b || b->popped || b->balloonType == BalloonType::Bomb) continue;
        const engine::Transform* root = &b->transform();
        while (root->parent()) root = root->parent();
        const engine::TweenPosition* rise = root->GetComponent<engine::TweenPosition>();
        if (!rise || !rise->enabled() || rise->duration <= 0.0f) continue;
        const float climb = rise->to.y - rise->from.y;
        if (climb <= 0.0f) continue;
        const engine::Vector3 body = BodyOf(*b)->position();
        const float lift = body.y - root->position().y;
        const float fraction = (InterceptHeight - lift - rise->from.y) / climb;
        const float secondsLeft = (fraction - rise->tweenFactor()) * rise->duration;
        if (secondsLeft < 0.3f) continue;
        Known* k = KnownFor(*b);
        if (k->residual > MaxResidual + 1.0f) continue;
        // Solved once, where it will pass the intercept height.
        if (k->patience == Patience && k->skipUntil == 0) {
            k->pose = arm.Solve({body.x, InterceptHeight, body.z}, &k->residual);
            k->skipUntil = -1;
        }
        if (k->residual > MaxResidual) continue;
        if (Cost(now, k->pose) + 0.3f > secondsLeft) continue;
        if (NearBomb({body.x, InterceptHeight, body.z})) continue;
        pose = k->pose;
        return true;
    }
    return false;
}

void ArcadePilot::Update() {
    if (!Bind()) return;
    GameController* game = arcade.Get();
    ExcavatorAnimatorController* r = rig.Get();
    if (!game || !r) return;
    if (game->state() == ArcadeState::WaitingForPlayer) {
        TapStart();
        return;
    }
    if (game->state() != ArcadeState::RoundInPlay || !r->controlEnabled) {
        sticks.Release();
        chasing.Reset();
        return;
    }

    const ArmPose now = arm.Current();
    ArmPose goal;
    bool haveGoal = PlanIntercept(goal);
    if (!haveGoal) {
        // The cheapest target from here; the one being chased keeps its place unless passed over.
        // Targets beside a bomb wait until nothing else is left; then the round needs them.
        float best = 1e9f;
        BalloonController* pick = nullptr;
        for (int pass = 0; pass < 2 && !pick; ++pass)
            for (const auto& entry : game->activeTargetBalloons) {
                BalloonController* b = entry.balloon.Get();
                if (!b || b->popped || !Risen(*b)) continue;
                Known* k = KnownFor(*b);
                if (k->residual > MaxResidual || k->skipUntil > engine::Time::frameCount) continue;
                if (pass == 0 && NearBomb(BodyOf(*b)->position())) continue;
                float cost = Cost(now, k->pose);
                if (b != chasing.Get() && PathNearBomb(now, Nearest(now, k->pose))) cost += 10.0f;
                if (b == chasing.Get()) cost -= 0.5f;
                if (cost < best) best = cost, pick = b;
            }
        if (pick) {
            if (pick != chasing.Get()) ++aimed;
            chasing = pick;
            goal = KnownFor(*pick)->pose;
            haveGoal = true;
        }
    }
    if (!haveGoal) {
        sticks.Release();
        return;
    }
    const bool there = sticks.Steer(now, Nearest(now, goal), push, StickMove{.tolerance = Tolerance});
    if (there)
        if (BalloonController* b = chasing.Get())
            if (Known* k = KnownFor(*b); --k->patience <= 0) {
                k->patience = Patience;
                k->skipUntil = engine::Time::frameCount + SkipFrames;
                chasing.Reset();
            }
}

}  // namespace game
