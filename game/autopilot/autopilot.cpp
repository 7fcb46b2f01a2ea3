#include "game/autopilot/autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/dirt/bucket_dig_and_drop_controller.h"
#include "game/dirt/dirt_voxel.h"
#include "game/dirt/generate_dirt_grid.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/excavator/joy_stick_controller.h"

namespace game {

GB_REGISTER_COMPONENT(Autopilot);

namespace {

// Finger ids of the two thumbs, clear of the ones a player's hand uses first.
constexpr int LeftFinger = 7;
constexpr int RightFinger = 8;
// How close a channel has to come to its goal.
constexpr float Tolerance = 0.01f;
// The pose the bucket is carried in: boom up, stick half out, bucket curled. High enough to
// clear the truck's sides.
constexpr float CarryBoom = 0.0f;
constexpr float CarryReach = 0.7f;
// How far the stick pulls in through the dirt after the bucket went down.
constexpr float CurlDistance = 0.3f;
// Longest time a motion may take before the autopilot moves on.
constexpr int MaxFramesPerState = 60 * 20;

float Azimuth(engine::Vector3 from, engine::Vector3 to) { return std::atan2(to.x - from.x, to.z - from.z); }

float AngleBetween(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 6.2831853f);
    return d > 3.14159265f ? 6.2831853f - d : d;
}

float Distance(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::uint64_t CellKey(const DirtVoxel& v) {
    return (static_cast<std::uint64_t>(v.x & 0xffff) << 32) | (static_cast<std::uint64_t>(v.y & 0xffff) << 16) |
           static_cast<std::uint64_t>(v.z & 0xffff);
}

}  // namespace

namespace {

// Puts an autopilot into every level scene as it loads. A fresh game (Runtime::Reset) drops the
// scene listeners, so the system registers its listener again then.
class AutopilotInstaller : public engine::EngineSystem {
public:
    explicit AutopilotInstaller(int seed_) : seed(seed_) { Listen(); }
    void OnReset() override { Listen(); }

private:
    void Listen() {
        const int s = seed;
        engine::SceneManager::AddSceneLoadedListener([s](engine::Scene&) {
            if (!ExcavatorAnimatorController::instance() || !GenerateDirtGrid::instance()) return;
            if (engine::FindObjectOfType<Autopilot>()) return;
            engine::SceneObject::Create("Autopilot")->AddComponent<Autopilot>()->seed = s;
            engine::Log::Info("Autopilot: playing this level");
        });
    }
    int seed;
};

}  // namespace

void Autopilot::InstallForLevels(int seed) {
    static AutopilotInstaller installer(seed);
    static const bool added = (engine::Runtime::AddSystem(&installer), true);
    (void)added;
}

bool Autopilot::Bind() {
    if (bound) return true;
    ExcavatorAnimatorController* r = ExcavatorAnimatorController::instance();
    GenerateDirtGrid* g = GenerateDirtGrid::instance();
    if (!r || !g || !r->animator) return false;
    BucketDigAndDropController* b = g->bucketDigandDropController.Get();
    if (!b) b = engine::FindObjectOfType<BucketDigAndDropController>();
    JoyStickController* l = r->leftJoyStickController.Get();
    JoyStickController* rr = r->rightJoyStickController.Get();
    if (!b || !l || !rr) return false;
    rig = r;
    grid = g;
    bucket = b;
    leftStick = l;
    rightStick = rr;
    // The load goes above the middle of the truck's bed.
    truckPoint = r->transform().position() + engine::Vector3{0, 2.5f, -4.0f};
    if (engine::SceneObject* floor = engine::SceneObject::Find("DumpTruck/BedFloor"))
        if (auto* box = floor->GetComponent<engine::BoxCollider>()) truckPoint = box->bounds().center + engine::Vector3{0, 1.5f, 0};
    truckSwing = Solve(truckPoint).swing;
    trenchSwing = r->rotate.NormalizedTime();
    bound = true;
    return true;
}

void Autopilot::Start() {
    random.seed(static_cast<std::uint32_t>(seed));
    current = State::Approach;
    if (Bind()) Choose();
}

void Autopilot::OnDisable() { Release(); }

Autopilot::Pose Autopilot::CurrentPose() const {
    Pose p;
    if (const ExcavatorAnimatorController* r = rig.Get()) {
        p.boom = r->boom.NormalizedTime();
        p.reach = r->stickAndBucket.NormalizedTime();
        p.swing = r->rotate.NormalizedTime();
    }
    return p;
}

void Autopilot::ShowPose(const Pose& pose) {
    ExcavatorAnimatorController* r = rig.Get();
    engine::Animator* anim = r ? r->animator.Get() : nullptr;
    if (!anim) return;
    anim->Play(r->boom.clipName, r->boom.layer, pose.boom);
    anim->Play(r->stickAndBucket.clipName, r->stickAndBucket.layer, pose.reach);
    anim->Play(r->rotate.clipName, r->rotate.layer, pose.swing);
    anim->Update(0.0f);
}

engine::Vector3 Autopilot::BucketAt(const Pose& pose) {
    ShowPose(pose);
    const BucketDigAndDropController* b = bucket.Get();
    if (!b) return {};
    if (const engine::Transform* centre = b->rayCenter.Get()) return centre->position();
    return b->transform().position();
}

Autopilot::Pose Autopilot::Solve(engine::Vector3 target, float* residual) {
    const Pose shown = CurrentPose();
    Pose best = shown;
    ExcavatorAnimatorController* r = rig.Get();
    if (!r) return best;
    // The swing first: the swing channel that points the arm at the target.
    const engine::Transform* twist = r->transform().Find("Bone_Base/Bone_Twist");
    const engine::Vector3 pivot = twist ? twist->position() : r->transform().position();
    const float wanted = Azimuth(pivot, target);
    float bestAngle = 1e9f;
    for (int i = 0; i <= 100; ++i) {
        Pose p{0.5f, 0.5f, i / 100.0f};
        const float a = AngleBetween(Azimuth(pivot, BucketAt(p)), wanted);
        if (a < bestAngle) bestAngle = a, best.swing = p.swing;
    }
    // Then boom and stick on a coarse grid, refined by shrinking steps on all three.
    float bestDistance = 1e9f;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            Pose p{i / 20.0f, j / 20.0f, best.swing};
            const float d = Distance(BucketAt(p), target);
            if (d < bestDistance) bestDistance = d, best = p;
        }
    for (float step = 0.025f; step > 0.001f; step *= 0.5f) {
        bool improved = true;
        while (improved) {
            improved = false;
            for (int axis = 0; axis < 3; ++axis)
                for (float sign : {-1.0f, 1.0f}) {
                    Pose p = best;
                    float& v = axis == 0 ? p.boom : axis == 1 ? p.reach : p.swing;
                    v = std::clamp(v + sign * step, 0.0f, 1.0f);
                    const float d = Distance(BucketAt(p), target);
                    if (d + 1e-5f < bestDistance) bestDistance = d, best = p, improved = true;
                }
        }
    }
    ShowPose(shown);
    if (residual) *residual = bestDistance;
    return best;
}

void Autopilot::Choose() {
    GenerateDirtGrid* g = grid.Get();
    if (!g) return;
    // A dig-trench job is done once the job's amount lies in the pile.
    if (g->isDirtDigLevel && g->totalNumberOfCubes > 0 && g->numberOfCubesInPile >= g->totalNumberOfCubes) {
        Release();
        Enter(State::Done);
        return;
    }
    // The highest undug cells first; among those the one nearest the machine's current swing,
    // ties broken by the seed.
    std::vector<DirtVoxel*> candidates;
    float top = -1e9f;
    for (const auto& handle : g->Cells()) {
        DirtVoxel* v = handle.Get();
        if (!v || v->isDug || v->isBedRock) continue;
        if (std::find(skipped.begin(), skipped.end(), CellKey(*v)) != skipped.end()) continue;
        const float y = v->transform().position().y;
        if (y > top + 0.01f) {
            top = y;
            candidates.clear();
        }
        if (std::fabs(y - top) <= 0.01f) candidates.push_back(v);
    }
    if (candidates.empty()) {
        Enter(State::Done);
        return;
    }
    // The farthest row from the machine, so the bucket pulls in over the cells still to dig.
    const engine::Vector3 machine = rig->transform().position();
    float far = -1e9f;
    for (DirtVoxel* v : candidates) far = std::max(far, Distance(v->transform().position(), machine));
    std::vector<DirtVoxel*> row;
    for (DirtVoxel* v : candidates)
        if (Distance(v->transform().position(), machine) >= far - 0.35f) row.push_back(v);
    DirtVoxel* cell = row[std::uniform_int_distribution<size_t>(0, row.size() - 1)(random)];
    float residual = 0.0f;
    goal = Solve(cell->transform().position() - engine::Vector3{0, depthBias, 0}, &residual);
    if (residual > 0.4f) {
        skipped.push_back(CellKey(*cell));
        Choose();
        return;
    }
    Enter(State::Approach);
}

void Autopilot::Enter(State next) {
    current = next;
    framesInState = 0;
}

void Autopilot::Finger(int id, JoyStickController* joystick, engine::Vector2 value, bool& down) {
    const bool still = value.x == 0.0f && value.y == 0.0f;
    engine::Canvas::ForceUpdateCanvases();
    engine::RectTransform* rect = joystick ? engine::RectTransform::Of(*joystick) : nullptr;
    if (!rect) return;
    const auto corners = rect->GetWorldCorners();
    const engine::Vector2 min{corners[0].x, corners[0].y};
    const engine::Vector2 max{corners[2].x, corners[2].y};
    const engine::Vector2 centre = (min + max) * 0.5f;
    const engine::Vector2 point{centre.x + value.x * (max.x - min.x) * 0.5f, centre.y + value.y * (max.y - min.y) * 0.5f};
    if (still) {
        if (down) engine::Input::QueueTouch(id, engine::TouchPhase::Ended, point);
        down = false;
        return;
    }
    engine::Input::QueueTouch(id, down ? engine::TouchPhase::Moved : engine::TouchPhase::Began, point);
    down = true;
}

void Autopilot::Release() {
    Finger(LeftFinger, leftStick.Get(), {}, leftDown);
    Finger(RightFinger, rightStick.Get(), {}, rightDown);
}

bool Autopilot::Steer(const Pose& target, bool boomToo, bool reachToo, bool swingToo) {
    const Pose now = CurrentPose();
    // Past the dead zone at the least, full push when far away.
    auto deflect = [this](float error) {
        if (std::fabs(error) < Tolerance) return 0.0f;
        const float amount = std::min(push, 0.25f + std::fabs(error) * 8.0f);
        return error > 0 ? amount : -amount;
    };
    const float boomInput = boomToo ? deflect(target.boom - now.boom) : 0.0f;
    const float reachInput = reachToo ? deflect(target.reach - now.reach) : 0.0f;
    // The swing falls with the stick pushed right.
    const float swingInput = swingToo ? -deflect(target.swing - now.swing) : 0.0f;
    Finger(LeftFinger, leftStick.Get(), {swingInput, reachInput}, leftDown);
    Finger(RightFinger, rightStick.Get(), {0.0f, boomInput}, rightDown);
    return boomInput == 0.0f && reachInput == 0.0f && swingInput == 0.0f;
}

void Autopilot::Update() {
    if (current == State::Done) return;
    if (!Bind()) return;
    GenerateDirtGrid* g = grid.Get();
    BucketDigAndDropController* b = bucket.Get();
    if (g->scoreCalculated) {
        Release();
        Enter(State::Done);
        return;
    }
    ++framesInState;
    const bool timedOut = framesInState > MaxFramesPerState;
    switch (current) {
    case State::Approach: {
        // Over the cell with the bucket held out and up, then down into it.
        Pose over = goal;
        over.boom = CarryBoom;
        over.reach = std::max(goal.reach, 0.5f);
        if (Steer(over, true, true, true) || timedOut) Enter(State::Lower);
        break;
    }
    case State::Lower: {
        // The ground or the machine's limits may stop the bucket short of the goal: a bite
        // that has stopped moving is as deep as it goes.
        const Pose before = CurrentPose();
        const bool there = Steer(goal, true, true, true);
        const bool moved = std::fabs(before.boom - lastPose.boom) + std::fabs(before.reach - lastPose.reach) +
                               std::fabs(before.swing - lastPose.swing) > 1e-4f;
        stallFrames = moved ? 0 : stallFrames + 1;
        lastPose = before;
        if (there || timedOut || stallFrames > 15) {
            stallFrames = 0;
            Enter(State::Curl);
        }
        break;
    }
    case State::Curl: {
        Pose in = goal;
        in.reach = std::max(0.0f, goal.reach - CurlDistance);
        if (Steer(in, false, true, false) || timedOut) {
            ++scoops;
            Enter(State::Raise);
        }
        break;
    }
    case State::Raise: {
        // The boom up first, clear of the ground, then the stick out to the carry pose.
        const Pose now = CurrentPose();
        Pose up = now;
        up.boom = CarryBoom;
        const bool boomUp = std::fabs(now.boom - CarryBoom) < Tolerance;
        if (!boomUp && !timedOut) {
            Steer(up, true, false, false);
        } else {
            up.reach = CarryReach;
            if (Steer(up, false, true, false) || timedOut) {
                if (b->IsEmpty()) {
                    // Nothing came up: the next bite goes deeper.
                    depthBias = std::min(depthBias + 0.15f, 0.6f);
                    Choose();
                } else {
                    depthBias = 0.0f;
                    Enter(State::SwingToTruck);
                }
            }
        }
        break;
    }
    case State::SwingToTruck: {
        Pose carry{CarryBoom, CarryReach, truckSwing};
        if (Steer(carry, true, true, true) || timedOut) Enter(State::Tip);
        break;
    }
    case State::Tip: {
        // The stick out to its end tips the bucket past its dumping angle; then a moment's
        // stillness for the load to fall.
        static constexpr int SettleFrames = 20;
        const bool tipped = b->IsEmpty() && rig->stickAndBucket.NormalizedTime() >= 0.97f;
        if (settle == 0 && !tipped && !timedOut) {
            Finger(LeftFinger, leftStick.Get(), {0.0f, push}, leftDown);
            Finger(RightFinger, rightStick.Get(), {}, rightDown);
            break;
        }
        Release();
        if (++settle > SettleFrames) {
            settle = 0;
            if (tipped) ++loadsTipped;
            Enter(State::SwingBack);
        }
        break;
    }
    case State::SwingBack: {
        Pose back{CarryBoom, CarryReach, trenchSwing};
        if (Steer(back, true, true, true) || timedOut) {
            if (maxLoads > 0 && loadsTipped >= maxLoads) {
                Release();
                Enter(State::Done);
            } else {
                Choose();
            }
        }
        break;
    }
    case State::Done:
        break;
    }
}

}  // namespace game
