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
#include "engine/time/time.h"
#include "engine/ui/core/canvas.h"
#include "engine/ui/core/rect_transform.h"
#include "game/dirt/bucket_dig_and_drop_controller.h"
#include "game/dirt/dirt_voxel.h"
#include "game/dirt/generate_dirt_grid.h"
#include "game/dirt/original_pile.h"
#include "game/dirt/set_dirt_vox_diggable_states.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/excavator/joy_stick_controller.h"
#include "game/excavator/bounds_collider.h"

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
    kind = g->levelKind == game::DirtJobKind::WaterTrench ? Job::WaterTrench
           : g->levelKind == game::DirtJobKind::BackFill  ? Job::BackFill
                                                           : Job::DigTrench;
    if (kind != Job::DigTrench) {
        if (!BuildTable()) return false;
        blocks.clear();
        for (const engine::Collider* c : engine::FindObjectsOfType<engine::Collider>()) {
            const engine::SceneObject& o = c->sceneObject();
            if (!c->enabled() || !o.activeInHierarchy() || c->CompareTag("Stake") || c->CompareTag("Pile") ||
                c->CompareTag("Dirt"))
                continue;
            bool onMachine = false;
            for (const engine::Transform* t = &c->transform(); t && !onMachine; t = t->parent())
                onMachine = t == &r->transform();
            if (onMachine) continue;
            const engine::Bounds box = c->bounds();
            blocks.push_back({box.center, box.extents});
        }
        PlanDump();
    }
    bound = true;
    return true;
}

void Autopilot::Start() {
    random.seed(static_cast<std::uint32_t>(seed));
    current = State::Approach;
    if (!Bind()) return;
    if (kind == Job::DigTrench)
        Choose();
    else
        ChoosePlanned();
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
    if (g->levelKind == game::DirtJobKind::DigTrench && g->totalNumberOfCubes > 0 && g->numberOfCubesInPile >= g->totalNumberOfCubes) {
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
    if (still && !down) return;
    // The HUD's layout once a frame: where the joysticks are does not change within one.
    if (laidOutFrame != engine::Time::frameCount) {
        engine::Canvas::ForceUpdateCanvases();
        laidOutFrame = engine::Time::frameCount;
    }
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

bool Autopilot::Steer(const Pose& target, bool boomToo, bool reachToo, bool swingToo, float tolerance,
                      float maxPush, float swingTolerance) {
    const Pose now = CurrentPose();
    if (swingTolerance < 0.0f) swingTolerance = tolerance;
    // Past the dead zone at the least, full push when far away.
    auto deflect = [this, maxPush](float error, float within) {
        if (std::fabs(error) < within) return 0.0f;
        const float amount = std::min({push, maxPush, 0.25f + std::fabs(error) * 8.0f});
        return error > 0 ? amount : -amount;
    };
    const float boomInput = boomToo ? deflect(target.boom - now.boom, tolerance) : 0.0f;
    const float reachInput = reachToo ? deflect(target.reach - now.reach, tolerance) : 0.0f;
    // The swing falls with the stick pushed right.
    const float swingInput = swingToo ? -deflect(target.swing - now.swing, swingTolerance) : 0.0f;
    Finger(LeftFinger, leftStick.Get(), {swingInput, reachInput}, leftDown);
    Finger(RightFinger, rightStick.Get(), {0.0f, boomInput}, rightDown);
    return boomInput == 0.0f && reachInput == 0.0f && swingInput == 0.0f;
}

void Autopilot::Update() {
    if (current == State::Done) return;
    const bool wasBound = bound;
    if (!Bind()) return;
    if (!wasBound) {
        if (kind == Job::DigTrench)
            Choose();
        else
            ChoosePlanned();
        if (current == State::Done) return;
    }
    GenerateDirtGrid* g = grid.Get();
    BucketDigAndDropController* b = bucket.Get();
    if (g->scoreCalculated) {
        Release();
        Enter(State::Done);
        return;
    }
    ++framesInState;
    const bool timedOut = framesInState > MaxFramesPerState;
    if (kind != Job::DigTrench) {
        UpdatePlanned(timedOut);
        return;
    }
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

// ---- Planned jobs -------------------------------------------------------------------------------

namespace {

// Half the side of a ground cube (one foot).
constexpr float HalfCell = 0.1524f;
// How much bigger the planner takes a cube it must not touch, and how much smaller one it wants:
// the real volume then meets wanted cubes no later and forbidden ones no sooner than planned.
constexpr float PlanForbiddenMargin = 0.05f;
constexpr float PlanWantedShrink = 0.02f;
// While the boom goes down: the margin kept from a forbidden cube, which covers the frame or two
// the boom moves after the sticks let go.
constexpr float LiveForbiddenMargin = 0.025f;
// The lowest the planner lets the volume go on a backfill job: the yard's surface.
constexpr float BackFillFloor = -0.03f;
// Fine tolerances for the planned moves: a swing of 0.002 is about 4 cm at the trench.
constexpr float FineTolerance = 0.003f;
constexpr float SwingTolerance = 0.0005f;
// The boom goes down at part push, so the frame-to-frame motion stays small.
constexpr float LowerPush = 0.35f;

bool IsDumping(const engine::Transform& bucketVolume) {
    const engine::Transform* bone = bucketVolume.parent();
    return BucketDigAndDropController::IsDumpingAngle((bone ? bone : &bucketVolume)->eulerAngles().z);
}

constexpr float ReachTolerance = 0.002f;

int SwingKey(float swing) { return static_cast<int>(std::lround(swing * 1000.0f)); }

}  // namespace

namespace {

OrientedBox WorldBox(const engine::Transform& t, const engine::BoxCollider* box) {
    OrientedBox out;
    const engine::Vector3 center = box ? box->center : engine::Vector3{};
    const engine::Vector3 size = box ? box->size : engine::Vector3{};
    out.center = t.TransformPoint(center);
    const engine::Vector3 units[3] = {{size.x * 0.5f, 0, 0}, {0, size.y * 0.5f, 0}, {0, 0, size.z * 0.5f}};
    for (int k = 0; k < 3; ++k) {
        const engine::Vector3 v = t.TransformVector(units[k]);
        out.extent[static_cast<size_t>(k)] = v.magnitude();
        out.axis[static_cast<size_t>(k)] = v.magnitude() > 0.0f ? v.normalized() : out.axis[static_cast<size_t>(k)];
    }
    return out;
}

}  // namespace

OrientedBox Autopilot::LiveBox() const {
    const BucketDigAndDropController* b = bucket.Get();
    if (!b) return {};
    return WorldBox(b->transform(), b->sceneObject().GetComponent<engine::BoxCollider>());
}

OrientedBox Autopilot::LiveBack() const {
    const BucketDigAndDropController* b = bucket.Get();
    const engine::Transform* bone = b ? b->transform().parent() : nullptr;
    const engine::Transform* back = bone ? bone->Find("BucketShape/BoundsBack") : nullptr;
    if (!back) return {};
    return WorldBox(*back, back->GetComponent<engine::BoxCollider>());
}

bool Autopilot::BuildTable() {
    ExcavatorAnimatorController* r = rig.Get();
    BucketDigAndDropController* b = bucket.Get();
    if (!r || !b || !b->sceneObject().GetComponent<engine::BoxCollider>()) {
        engine::Log::Warning("Autopilot: the bucket has no dig volume to plan with");
        return false;
    }
    const engine::Transform* twist = r->transform().Find("Bone_Base/Bone_Twist");
    const engine::Vector3 pivot = twist ? twist->position() : r->transform().position();
    const Pose shown = CurrentPose();
    const float reference = shown.swing;
    auto read = [this, b]() {
        ReachTable::Sample s;
        s.box = LiveBox();
        s.back = LiveBack();
        s.ray = b->rayCenter ? b->rayCenter->position() : b->transform().position();
        s.dumping = IsDumping(b->transform());
        return s;
    };
    // Which way a higher swing turns the arm.
    ShowPose({0.5f, 0.5f, reference});
    const engine::Vector3 a = LiveBox().center;
    ShowPose({0.5f, 0.5f, reference + 0.05f});
    const engine::Vector3 c = LiveBox().center;
    const float turned = std::atan2(c.x - pivot.x, c.z - pivot.z) - std::atan2(a.x - pivot.x, a.z - pivot.z);
    const float sign = std::sin(turned) >= 0.0f ? 1.0f : -1.0f;
    table.Build(
        [&](float boom, float reach) {
            ShowPose({boom, reach, reference});
            return read();
        },
        pivot, reference, sign);
    ShowPose(shown);
    return true;
}

void Autopilot::PlanDump() {
    GenerateDirtGrid* g = grid.Get();
    if (kind == Job::WaterTrench || !g) {
        dumpCarry = {CarryBoom, CarryReach, truckSwing};
        return;
    }
    // Backfill: over the middle of the trench, with the drop cast starting well above the ground
    // when the bucket tips.
    engine::Vector3 sum;
    int count = 0;
    for (const auto& handle : g->Cells())
        if (const DirtVoxel* v = handle.Get()) {
            sum = sum + v->transform().position();
            ++count;
        }
    if (count == 0) {
        dumpCarry = {CarryBoom, CarryReach, trenchSwing};
        return;
    }
    const engine::Vector3 target = sum * (1.0f / static_cast<float>(count));
    const engine::Vector3 pivot = table.Pivot();
    const float wanted = std::hypot(target.x - pivot.x, target.z - pivot.z);
    float best = 1e9f;
    const float reference = CurrentPose().swing;
    for (int i = 0; i <= ReachTable::BoomSteps; ++i) {
        // The first reach at which this boom position tips the bucket.
        int tip = -1;
        for (int j = 0; j <= ReachTable::ReachSteps; ++j)
            if (table.At(i, j, reference).dumping) {
                tip = j;
                break;
            }
        if (tip < 6) continue;
        const ReachTable::Sample s = table.At(i, tip, reference);
        if (s.ray.y < target.y + 0.8f) continue;
        const float off = std::fabs(std::hypot(s.ray.x - pivot.x, s.ray.z - pivot.z) - wanted);
        if (off < best) {
            best = off;
            dumpCarry.boom = ReachTable::Boom(i);
            dumpCarry.reach = ReachTable::Reach(tip - 5);
            dumpCarry.swing = table.SwingToward(target);
        }
    }
}

std::vector<Autopilot::Cube> Autopilot::GroundCubes() const {
    std::vector<Cube> out;
    const GenerateDirtGrid* g = grid.Get();
    if (!g) return out;
    const SetDirtVoxDiggableStates* rules = g->setDirtVoxDiggableStates.Get();
    for (const auto& handle : g->Cells()) {
        const DirtVoxel* v = handle.Get();
        if (!v || v->isDug || v->isBedRock) continue;
        Kind k = Kind::Forbidden;
        if (kind == Job::WaterTrench) {
            const bool overMain = rules && v->y >= 3 && v->z >= rules->minZ && v->z <= rules->maxZ;
            k = v->shouldBeDug ? Kind::Wanted : overMain ? Kind::Forbidden : allowCostly ? Kind::Costly : Kind::Forbidden;
        }
        out.push_back({v->transform().position(), k});
    }
    if (kind == Job::BackFill) {
        for (const OriginalPile* cube : engine::FindObjectsOfType<OriginalPile>())
            if (cube->sceneObject().activeInHierarchy()) out.push_back({cube->transform().position(), Kind::Wanted});
        for (const engine::Vector3& p : g->pileList) out.push_back({p, Kind::Wanted});
    }
    return out;
}

bool Autopilot::TouchesForbidden(const OrientedBox& box, float margin) const {
    const float reach = box.extent[0] + box.extent[1] + box.extent[2] + HalfCell + margin;
    for (const Cube& c : GroundCubes()) {
        if (c.kind == Kind::Wanted) continue;
        if (c.kind == Kind::Costly &&
            std::find(bite.costlyCubes.begin(), bite.costlyCubes.end(), c.center) != bite.costlyCubes.end())
            continue;
        const engine::Vector3 d = c.center - box.center;
        if (std::fabs(d.x) > reach || std::fabs(d.y) > reach || std::fabs(d.z) > reach) continue;
        if (BoxTouchesCube(box, c.center, HalfCell + margin)) return true;
    }
    return false;
}

Autopilot::Bite Autopilot::PlanBite() {
    Bite bestBite;
    const BucketDigAndDropController* b = bucket.Get();
    if (!b || !table.Built()) return bestBite;
    const std::vector<Cube> cubes = GroundCubes();
    const int room = std::max(1, b->maxFill - b->currentFill);
    // The swings and plumb lines worth trying: around the heading and distance of every cube the
    // job wants.
    std::vector<int> swings;
    std::vector<int> lines;
    float topOfGround = -1e9f;
    for (const Cube& c : cubes) {
        topOfGround = std::max(topOfGround, c.center.y + HalfCell);
        if (c.kind == Kind::Forbidden) continue;
        const int centre = SwingKey(table.SwingToward(c.center));
        for (int k = -24; k <= 24; k += 2) swings.push_back(centre + k);
        const int line = static_cast<int>(std::lround((table.Distance(c.center) - table.PlumbDistance(0)) / ReachTable::PlumbStep));
        for (int k = -10; k <= 10; ++k)
            if (line + k >= 0 && line + k < table.PlumbLines()) lines.push_back(line + k);
    }
    for (std::vector<int>* v : {&swings, &lines}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    const float floorY = kind == Job::BackFill ? BackFillFloor : -1e9f;
    const float startHeight = topOfGround + 0.35f;
    groundTop = topOfGround;
    const float now = CurrentPose().swing;
    float bestScore = -1e9f;
    std::vector<char> taken(cubes.size());
    std::vector<engine::Vector3> costlyNow;
    for (const int key : swings) {
        const float swing = static_cast<float>(key) / 1000.0f;
        for (const int lineIndex : lines) {
            if (std::find(emptyBites.begin(), emptyBites.end(), std::make_pair(lineIndex, key)) != emptyBites.end())
                continue;
            const std::vector<ReachTable::Waypoint>& line = table.PlumbLine(lineIndex);
            std::fill(taken.begin(), taken.end(), 0);
            costlyNow.clear();
            int bag = 0, costly = 0, lastAdd = -1, start = -1;
            for (int k = 0; k < static_cast<int>(line.size()) && bag < room; ++k) {
                const ReachTable::Sample s = table.Turned(line[static_cast<size_t>(k)].sample, swing);
                const OrientedBox& box = s.box;
                const float bottom = box.Bottom();
                if (bottom > startHeight) continue;
                if (start < 0) {
                    // The line must begin clear above the ground, or the way down is unknown.
                    if (bottom < topOfGround + 0.15f) break;
                    start = k;
                }
                if (bottom < floorY) break;
                const float reach = box.extent[0] + box.extent[1] + box.extent[2] + HalfCell + PlanForbiddenMargin;
                auto near = [&](engine::Vector3 p, engine::Vector3 c) {
                    const engine::Vector3 d = p - c;
                    return std::fabs(d.x) <= reach && std::fabs(d.y) <= reach && std::fabs(d.z) <= reach;
                };
                bool blocked = false;
                for (const Cube& c : cubes)
                    if (c.kind == Kind::Forbidden && near(c.center, box.center) &&
                        BoxTouchesCube(box, c.center, HalfCell + PlanForbiddenMargin)) {
                        blocked = true;
                        break;
                    }
                // Anything left in the back volume holds the boom and stick where they are.
                if (!blocked && s.back.extent[0] > 0.0f) {
                    const float backReach = s.back.extent[0] + s.back.extent[1] + s.back.extent[2];
                    for (const Block& block : blocks)
                        if (std::fabs(block.center.x - s.back.center.x) <= block.half.x + backReach &&
                            std::fabs(block.center.y - s.back.center.y) <= block.half.y + backReach &&
                            std::fabs(block.center.z - s.back.center.z) <= block.half.z + backReach &&
                            BoxTouchesBlock(s.back, block.center, block.half)) {
                            blocked = true;
                            break;
                        }
                    for (size_t n = 0; n < cubes.size() && !blocked; ++n)
                        if (!taken[n] && near(cubes[n].center, s.back.center) &&
                            BoxTouchesCube(s.back, cubes[n].center, HalfCell)) {
                            blocked = true;
                        }
                }
                if (blocked) break;
                for (size_t n = 0; n < cubes.size() && bag < room; ++n) {
                    const Cube& c = cubes[n];
                    if (c.kind == Kind::Forbidden || taken[n] || !near(c.center, box.center)) continue;
                    // Wanted cubes count once surely touched, outside ones as soon as they may be.
                    const float side = c.kind == Kind::Wanted ? HalfCell - PlanWantedShrink : HalfCell + PlanForbiddenMargin;
                    if (!BoxTouchesCube(box, c.center, side)) continue;
                    taken[n] = 1;
                    ++bag;
                    lastAdd = k;
                    if (c.kind == Kind::Costly) {
                        ++costly;
                        costlyNow.push_back(c.center);
                    }
                }
                if (costly > costlyBudget) {
                    bag = 0;
                    break;
                }
            }
            if (bag == 0 || start < 0) continue;
            const float score = static_cast<float>(bag - 3 * costly) - std::fabs(swing - now) * 2.0f;
            if (score > bestScore) {
                bestScore = score;
                bestBite = {lineIndex, swing, start, lastAdd, bag - costly, costly, costlyNow};
            }
        }
    }
    return bestBite;
}

void Autopilot::ChoosePlanned() {
    GenerateDirtGrid* g = grid.Get();
    BucketDigAndDropController* b = bucket.Get();
    if (!g || !b) return;
    const SetDirtVoxDiggableStates* rules = g->setDirtVoxDiggableStates.Get();
    if (kind == Job::WaterTrench && rules && rules->correctDug >= rules->totalCorrectDug) {
        Release();
        Enter(State::Done);
        return;
    }
    costlyBudget = rules ? rules->maxIncorrectDugAllowed - rules->incorrectDug - 1 : 0;
    allowCostly = false;
    bite = PlanBite();
    if (bite.cells == 0 && kind == Job::WaterTrench && costlyBudget > 0) {
        allowCostly = true;
        bite = PlanBite();
    }
    if (bite.cells == 0) {
        const std::vector<Cube> left = GroundCubes();
        if (std::any_of(left.begin(), left.end(), [](const Cube& c) { return c.kind == Kind::Wanted; }))
            engine::Log::Info("Autopilot: nothing more the job wants can be dug safely");
        Release();
        Enter(State::Done);
        return;
    }
    const ReachTable::Waypoint first = table.PlumbLine(bite.line)[static_cast<size_t>(bite.start)];
    goal = {first.boom, first.reach, bite.swing};
    waypoint = bite.start;
    stillFrames = 0;
    Enter(State::Approach);
}

void Autopilot::UpdatePlanned(bool timedOut) {
    BucketDigAndDropController* b = bucket.Get();
    switch (current) {
    case State::Approach: {
        // Over the bite with the boom up, the swing and reach set finely; then down to the top of
        // the plumb line, still clear of the ground.
        if (!overBite) {
            const Pose over{CarryBoom, goal.reach, goal.swing};
            overBite = Steer(over, true, true, true, ReachTolerance, 1.0f, SwingTolerance) || timedOut;
        } else if (Steer(goal, true, true, true, FineTolerance, 1.0f, SwingTolerance) || timedOut) {
            overBite = false;
            stillFrames = 0;
            stallFrames = 0;
            Enter(State::Lower);
        }
        break;
    }
    case State::Lower: {
        const Pose now = CurrentPose();
        const std::vector<ReachTable::Waypoint>& line = table.PlumbLine(bite.line);
        const int last = std::min(bite.stop + 2, static_cast<int>(line.size()) - 1);
        bool stop = b->IsFull() || timedOut || TouchesForbidden(LiveBox(), LiveForbiddenMargin);
        // Something in the back volume holds the arm: this is as deep as the bite goes.
        const bool moved = std::fabs(now.boom - lastPose.boom) + std::fabs(now.reach - lastPose.reach) > 1e-5f;
        stallFrames = moved ? 0 : stallFrames + 1;
        lastPose = now;
        if (stallFrames > 15) stop = true;
        if (!stop && kind == Job::BackFill && LiveBox().Bottom() < BackFillFloor) stop = true;
        if (!stop) {
            const ReachTable::Waypoint w = line[static_cast<size_t>(std::min(waypoint, last))];
            const Pose next{w.boom, w.reach, bite.swing};
            // Well above the ground nothing can be touched: the way down goes quickly there.
            const bool clear = LiveBox().Bottom() > groundTop + 0.15f && waypoint < last;
            if (Steer(next, true, true, true, clear ? 0.02f : FineTolerance, clear ? 1.0f : LowerPush, SwingTolerance)) {
                if (waypoint < last) {
                    ++waypoint;
                    stallFrames = 0;
                } else if (++stillFrames > 6) {
                    // At the bottom of the bite: a moment for the volume's touches to register.
                    stop = true;
                }
            }
        }
        if (stop) {
            stallFrames = 0;
            waypoint = std::min(waypoint, last);
            Release();
            Enter(State::Raise);
        }
        break;
    }
    case State::Raise: {
        // Back up the plumb line, then the boom up.
        const Pose now = CurrentPose();
        const std::vector<ReachTable::Waypoint>& line = table.PlumbLine(bite.line);
        // A full bucket digs nothing more, and the boom may always rise: straight up then.
        // Otherwise back up the way it came, past the cells it stopped short of.
        if (waypoint >= bite.start && !timedOut && !b->IsFull()) {
            const ReachTable::Waypoint w = line[static_cast<size_t>(waypoint)];
            if (Steer({w.boom, w.reach, bite.swing}, true, true, false, 0.006f))
                --waypoint;
            break;
        }
        if (Steer({CarryBoom, now.reach, now.swing}, true, false, false) || timedOut) {
            if (b->IsEmpty()) {
                emptyBites.emplace_back(bite.line, SwingKey(bite.swing));
                ChoosePlanned();
            } else {
                Enter(State::SwingToTruck);
            }
        }
        break;
    }
    case State::SwingToTruck:
        if (Steer(dumpCarry, true, true, true) || timedOut) Enter(State::Tip);
        break;
    case State::Tip: {
        static constexpr int SettleFrames = 20;
        const bool tipped = b->IsEmpty();
        if (settle == 0 && !tipped && !timedOut && rig->stickAndBucket.NormalizedTime() < 0.995f) {
            Finger(LeftFinger, leftStick.Get(), {0.0f, push}, leftDown);
            Finger(RightFinger, rightStick.Get(), {}, rightDown);
            break;
        }
        Release();
        if (++settle > SettleFrames) {
            settle = 0;
            if (tipped) ++loadsTipped;
            if (maxLoads > 0 && loadsTipped >= maxLoads) {
                Enter(State::Done);
            } else {
                ChoosePlanned();
            }
        }
        break;
    }
    default:
        ChoosePlanned();
        break;
    }
}

}  // namespace game
