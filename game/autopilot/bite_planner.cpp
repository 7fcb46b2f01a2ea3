#include "game/autopilot/bite_planner.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/dirt/bucket/bucket_dig_and_drop_controller.h"
#include "game/dirt/grid/dirt_voxel.h"
#include "game/dirt/grid/generate_dirt_grid.h"
#include "game/dirt/grid/set_dirt_vox_diggable_states.h"
#include "game/dirt/piles/original_pile.h"

namespace game {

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

float Distance(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::uint64_t CellKey(const DirtVoxel& v) {
    return (static_cast<std::uint64_t>(v.x & 0xffff) << 32) | (static_cast<std::uint64_t>(v.y & 0xffff) << 16) |
           static_cast<std::uint64_t>(v.z & 0xffff);
}

int SwingKey(float swing) { return static_cast<int>(std::lround(swing * 1000.0f)); }

// The ground cubes' centres sorted into the cells of a uniform grid, so that a box asks only
// the cubes around it instead of all of them.
class CubeGrid {
public:
    explicit CubeGrid(const std::vector<engine::Vector3>& centers) {
        if (centers.empty()) return;
        engine::Vector3 hi = centers.front();
        low = hi;
        for (const engine::Vector3& c : centers) {
            low = {std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
        }
        // Cubes a cell apart fill a grid of their own size; cubes strewn far apart take coarser cells.
        cell = 2.0f * HalfCell;
        for (;;) {
            for (int k = 0; k < 3; ++k) size[k] = static_cast<int>((hi[k] - low[k]) / cell) + 1;
            if (static_cast<double>(size[0]) * size[1] * size[2] <= 8.0 * static_cast<double>(centers.size()) + 4096.0)
                break;
            cell *= 2.0f;
        }
        start.assign(static_cast<size_t>(size[0]) * size[1] * size[2] + 1, 0);
        std::vector<uint32_t> at(centers.size());
        for (size_t n = 0; n < centers.size(); ++n) {
            at[n] = CellOf(centers[n]);
            ++start[at[n] + 1];
        }
        for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
        members.resize(centers.size());
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (size_t n = 0; n < centers.size(); ++n) members[fill[at[n]]++] = static_cast<uint32_t>(n);
    }

    // Every cube whose centre lies within reach[k] of p along each axis k, and maybe a few more,
    // in no particular order.
    void Near(engine::Vector3 p, engine::Vector3 reach, std::vector<uint32_t>& out) const {
        out.clear();
        if (members.empty()) return;
        int from[3], to[3];
        for (int k = 0; k < 3; ++k) {
            // One cell more each side covers the rounding of the divisions.
            const float a = std::floor((p[k] - reach[k] - low[k]) / cell) - 1.0f;
            const float b = std::floor((p[k] + reach[k] - low[k]) / cell) + 1.0f;
            if (!(b >= 0.0f) || !(a < static_cast<float>(size[k]))) return;
            from[k] = a < 0.0f ? 0 : static_cast<int>(a);
            to[k] = b >= static_cast<float>(size[k] - 1) ? size[k] - 1 : static_cast<int>(b);
        }
        for (int y = from[1]; y <= to[1]; ++y)
            for (int z = from[2]; z <= to[2]; ++z) {
                const size_t row = (static_cast<size_t>(y) * size[2] + z) * size[0];
                out.insert(out.end(), members.begin() + start[row + from[0]], members.begin() + start[row + to[0] + 1]);
            }
    }

private:
    uint32_t CellOf(engine::Vector3 c) const {
        int k3[3];
        for (int k = 0; k < 3; ++k) k3[k] = std::clamp(static_cast<int>((c[k] - low[k]) / cell), 0, size[k] - 1);
        return static_cast<uint32_t>((static_cast<size_t>(k3[1]) * size[2] + k3[2]) * size[0] + k3[0]);
    }

    engine::Vector3 low;
    float cell = 1.0f;
    int size[3] = {0, 0, 0};
    // Cell c holds members[start[c] .. start[c + 1]); cells run x fastest, then z, then y.
    std::vector<uint32_t> start;
    std::vector<uint32_t> members;
};

}  // namespace

DigJob DigJobOf(const GenerateDirtGrid& grid) {
    switch (grid.levelKind) {
        case DirtJobKind::WaterTrench:
            return DigJob::WaterTrench;
        case DirtJobKind::BackFill:
            return DigJob::BackFill;
        case DirtJobKind::DigTrench:
            return DigJob::DigTrench;
        case DirtJobKind::Tutorial:
            return DigJob::Tutorial;
        default:
            return DigJob::DigAny;
    }
}

bool IsPlanned(DigJob job) { return job == DigJob::WaterTrench || job == DigJob::BackFill; }

void BitePlanner::Seed(int seed) { random.seed(static_cast<std::uint32_t>(seed)); }

void BitePlanner::Bind(GenerateDirtGrid* grid_, BucketDigAndDropController* bucket_, DigJob job_) {
    grid = grid_;
    bucket = bucket_;
    job = job_;
}

BitePlanner::CellChoice BitePlanner::ChooseCell(ArmKinematics& arm, engine::Vector3 machine, ArmPose& goal) {
    GenerateDirtGrid* g = grid.Get();
    if (!g) return CellChoice::NoneLeft;
    // A dig-trench job is done once the job's amount lies in the pile.
    if (job == DigJob::DigTrench && g->totalNumberOfCubes > 0 && g->numberOfCubesInPile >= g->totalNumberOfCubes)
        return CellChoice::JobDone;
    for (;;) {
        // The highest undug cells first.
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
        if (candidates.empty()) return CellChoice::NoneLeft;
        // The farthest row from the machine, so the bucket pulls in over the cells still to dig.
        float far = -1e9f;
        for (DirtVoxel* v : candidates) far = std::max(far, Distance(v->transform().position(), machine));
        std::vector<DirtVoxel*> row;
        for (DirtVoxel* v : candidates)
            if (Distance(v->transform().position(), machine) >= far - 0.35f) row.push_back(v);
        // Any cell of that row, the seed deciding.
        DirtVoxel* cell = row[std::uniform_int_distribution<size_t>(0, row.size() - 1)(random)];
        float residual = 0.0f;
        goal = arm.Solve(cell->transform().position() - engine::Vector3{0, depthBias, 0}, &residual);
        if (residual > 0.4f) {
            // Out of the arm's reach: never this cell again.
            skipped.push_back(CellKey(*cell));
            continue;
        }
        return CellChoice::Found;
    }
}

void BitePlanner::CameUpEmpty() {
    if (IsPlanned(job)) {
        emptyBites.emplace_back(bite.line, SwingKey(bite.swing));
    } else {
        // The next bite goes deeper.
        depthBias = std::min(depthBias + 0.15f, 0.6f);
    }
}

void BitePlanner::CameUpLoaded() {
    if (!IsPlanned(job)) depthBias = 0.0f;
}

bool BitePlanner::BuildTable(ArmKinematics& arm) { return arm.BuildTable(table); }

void BitePlanner::FindBlocks(const engine::Transform& machine) {
    blocks.clear();
    for (const engine::Collider* c : engine::FindObjectsOfType<engine::Collider>()) {
        const engine::SceneObject& o = c->sceneObject();
        if (!c->enabled() || !o.activeInHierarchy() || c->CompareTag("Stake") || c->CompareTag("Pile") ||
            c->CompareTag("Dirt"))
            continue;
        bool onMachine = false;
        for (const engine::Transform* t = &c->transform(); t && !onMachine; t = t->parent()) onMachine = t == &machine;
        if (onMachine) continue;
        const engine::Bounds box = c->bounds();
        blocks.push_back({box.center, box.extents});
    }
}

ArmPose BitePlanner::PlanDump(float truckSwing, float trenchSwing, float swingNow) const {
    const GenerateDirtGrid* g = grid.Get();
    if (job != DigJob::BackFill || !g) return {CarryBoom, CarryReach, truckSwing};
    // Backfill: over the middle of the trench, with the drop cast starting well above the ground
    // when the bucket tips.
    engine::Vector3 sum;
    int count = 0;
    for (const auto& handle : g->Cells())
        if (const DirtVoxel* v = handle.Get()) {
            sum = sum + v->transform().position();
            ++count;
        }
    if (count == 0) return {CarryBoom, CarryReach, trenchSwing};
    const engine::Vector3 target = sum * (1.0f / static_cast<float>(count));
    const engine::Vector3 pivot = table.Pivot();
    const float wanted = std::hypot(target.x - pivot.x, target.z - pivot.z);
    float best = 1e9f;
    ArmPose dump;
    for (int i = 0; i <= ReachTable::BoomSteps; ++i) {
        // The first reach at which this boom position tips the bucket.
        int tip = -1;
        for (int j = 0; j <= ReachTable::ReachSteps; ++j)
            if (table.At(i, j, swingNow).dumping) {
                tip = j;
                break;
            }
        if (tip < 6) continue;
        const ReachTable::Sample s = table.At(i, tip, swingNow);
        if (s.ray.y < target.y + 0.8f) continue;
        const float off = std::fabs(std::hypot(s.ray.x - pivot.x, s.ray.z - pivot.z) - wanted);
        if (off < best) {
            best = off;
            dump.boom = ReachTable::Boom(i);
            dump.reach = ReachTable::Reach(tip - 5);
            dump.swing = table.SwingToward(target);
        }
    }
    return dump;
}

std::vector<BitePlanner::Cube> BitePlanner::GroundCubes() const {
    std::vector<Cube> out;
    const GenerateDirtGrid* g = grid.Get();
    if (!g) return out;
    const SetDirtVoxDiggableStates* rules = g->setDirtVoxDiggableStates.Get();
    for (const auto& handle : g->Cells()) {
        const DirtVoxel* v = handle.Get();
        if (!v || v->isDug || v->isBedRock) continue;
        Kind k = Kind::Forbidden;
        if (job == DigJob::WaterTrench) {
            const bool overMain = rules && v->y >= 3 && v->z >= rules->minZ && v->z <= rules->maxZ;
            k = v->shouldBeDug ? Kind::Wanted
                : overMain     ? Kind::Forbidden
                : allowCostly  ? Kind::Costly
                               : Kind::Forbidden;
        }
        out.push_back({v->transform().position(), k});
    }
    if (job == DigJob::BackFill) {
        for (const OriginalPile* cube : engine::FindObjectsOfType<OriginalPile>())
            if (cube->sceneObject().activeInHierarchy()) out.push_back({cube->transform().position(), Kind::Wanted});
        for (const engine::Vector3& p : g->pileList) out.push_back({p, Kind::Wanted});
    }
    return out;
}

bool BitePlanner::TouchesForbidden(const OrientedBox& box) const {
    const float reach = box.extent[0] + box.extent[1] + box.extent[2] + HalfCell + LiveForbiddenMargin;
    for (const Cube& c : GroundCubes()) {
        if (c.kind == Kind::Wanted) continue;
        if (c.kind == Kind::Costly &&
            std::find(bite.costlyCubes.begin(), bite.costlyCubes.end(), c.center) != bite.costlyCubes.end())
            continue;
        const engine::Vector3 d = c.center - box.center;
        if (std::fabs(d.x) > reach || std::fabs(d.y) > reach || std::fabs(d.z) > reach) continue;
        if (BoxTouchesCube(box, c.center, HalfCell + LiveForbiddenMargin)) return true;
    }
    return false;
}

BitePlanner::Bite BitePlanner::PlanBite(float swingNow) {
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
        const int line =
            static_cast<int>(std::lround((table.Distance(c.center) - table.PlumbDistance(0)) / ReachTable::PlumbStep));
        for (int k = -10; k <= 10; ++k)
            if (line + k >= 0 && line + k < table.PlumbLines()) lines.push_back(line + k);
    }
    for (std::vector<int>* v : {&swings, &lines}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    const float floorY = job == DigJob::BackFill ? BackFillFloor : -1e9f;
    const float startHeight = topOfGround + 0.35f;
    groundTop = topOfGround;
    float bestScore = -1e9f;
    std::vector<char> taken(cubes.size());
    std::vector<engine::Vector3> costlyNow;
    std::vector<engine::Vector3> centers;
    centers.reserve(cubes.size());
    for (const Cube& c : cubes) centers.push_back(c.center);
    const CubeGrid index(centers);
    std::vector<uint32_t> nearBox, nearBack, touched;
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
                const BoxTester boxTest(box);
                index.Near(box.center, boxTest.Reach(HalfCell + PlanForbiddenMargin), nearBox);
                bool blocked = false;
                for (const uint32_t n : nearBox) {
                    const Cube& c = cubes[n];
                    if (c.kind == Kind::Forbidden && near(c.center, box.center) &&
                        boxTest.TouchesCube(c.center, HalfCell + PlanForbiddenMargin)) {
                        blocked = true;
                        break;
                    }
                }
                // Anything left in the back volume holds the boom and stick where they are.
                if (!blocked && s.back.extent[0] > 0.0f) {
                    const float backReach = s.back.extent[0] + s.back.extent[1] + s.back.extent[2];
                    const BoxTester backTest(s.back);
                    for (const Block& block : blocks)
                        if (std::fabs(block.center.x - s.back.center.x) <= block.half.x + backReach &&
                            std::fabs(block.center.y - s.back.center.y) <= block.half.y + backReach &&
                            std::fabs(block.center.z - s.back.center.z) <= block.half.z + backReach &&
                            backTest.Touches(block.center, block.half)) {
                            blocked = true;
                            break;
                        }
                    if (!blocked) index.Near(s.back.center, backTest.Reach(HalfCell), nearBack);
                    for (size_t m = 0; m < nearBack.size() && !blocked; ++m) {
                        const uint32_t n = nearBack[m];
                        if (!taken[n] && near(cubes[n].center, s.back.center) &&
                            backTest.TouchesCube(cubes[n].center, HalfCell)) {
                            blocked = true;
                        }
                    }
                }
                if (blocked) break;
                // Whether a cube counts depends on it alone, so the ones that do are found first
                // and then taken in the order of the list, as far as the bucket has room.
                touched.clear();
                for (const uint32_t n : nearBox) {
                    const Cube& c = cubes[n];
                    if (c.kind == Kind::Forbidden || taken[n] || !near(c.center, box.center)) continue;
                    // Wanted cubes count once surely touched, outside ones as soon as they may be.
                    const float side =
                        c.kind == Kind::Wanted ? HalfCell - PlanWantedShrink : HalfCell + PlanForbiddenMargin;
                    if (boxTest.TouchesCube(c.center, side)) touched.push_back(n);
                }
                std::sort(touched.begin(), touched.end());
                for (size_t m = 0; m < touched.size() && bag < room; ++m) {
                    const uint32_t n = touched[m];
                    const Cube& c = cubes[n];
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
            const float score = static_cast<float>(bag - 3 * costly) - std::fabs(swing - swingNow) * 2.0f;
            if (score > bestScore) {
                bestScore = score;
                bestBite = {lineIndex, swing, start, lastAdd, bag - costly, costly, costlyNow};
            }
        }
    }
    return bestBite;
}

bool BitePlanner::NextBite(float swingNow) {
    GenerateDirtGrid* g = grid.Get();
    if (!g || !bucket.Get()) return false;
    const SetDirtVoxDiggableStates* rules = g->setDirtVoxDiggableStates.Get();
    if (job == DigJob::WaterTrench && rules && rules->correctDug >= rules->totalCorrectDug) return false;
    costlyBudget = rules ? rules->maxIncorrectDugAllowed - rules->incorrectDug - 1 : 0;
    allowCostly = false;
    bite = PlanBite(swingNow);
    if (bite.cells == 0 && job == DigJob::WaterTrench && costlyBudget > 0) {
        allowCostly = true;
        bite = PlanBite(swingNow);
    }
    if (bite.cells == 0) {
        const std::vector<Cube> left = GroundCubes();
        if (std::any_of(left.begin(), left.end(), [](const Cube& c) { return c.kind == Kind::Wanted; }))
            engine::Log::Info("Autopilot: nothing more the job wants can be dug safely");
        return false;
    }
    return true;
}

}  // namespace game
