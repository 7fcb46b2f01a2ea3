#include "game/autopilot/bite_planner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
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

std::uint64_t CandidateKey(int swingKey, int line) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(swingKey)) << 32) | static_cast<std::uint32_t>(line);
}

std::uint32_t Bits(float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

bool Inside(engine::Vector3 p, engine::Vector3 lo, engine::Vector3 hi) {
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// The ground cubes' centres sorted into the cells of a uniform grid, so that a box asks only
// the cubes around it instead of all of them.
class CubeGrid {
public:
    void Build(const std::vector<engine::Vector3>& centers) {
        start.clear();
        members.clear();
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
            // A thousandth of a cell more each side covers the rounding of the divisions, which
            // is a few millionths of the cells across.
            const float a = std::floor((p[k] - reach[k] - low[k]) / cell - 1e-3f);
            const float b = std::floor((p[k] + reach[k] - low[k]) / cell + 1e-3f);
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
    for (Memory& m : memory) m = {};
    columns.clear();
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

void BitePlanner::KeepGuarded(const std::vector<Cube>& cubes) {
    guarded.clear();
    for (const Cube& c : cubes) {
        if (c.kind == Kind::Wanted) continue;
        if (c.kind == Kind::Costly &&
            std::find(bite.costlyCubes.begin(), bite.costlyCubes.end(), c.center) != bite.costlyCubes.end())
            continue;
        guarded.push_back(c.center);
    }
}

bool BitePlanner::TouchesForbidden(const OrientedBox& box) const {
    // The cubes kept when the bite was planned: while the bucket goes down nothing else digs the
    // ground, and a cube the bucket takes is one the bite wants.
    const float reach = box.extent[0] + box.extent[1] + box.extent[2] + HalfCell + LiveForbiddenMargin;
    for (const engine::Vector3& c : guarded) {
        const engine::Vector3 d = c - box.center;
        if (std::fabs(d.x) > reach || std::fabs(d.y) > reach || std::fabs(d.z) > reach) continue;
        if (BoxTouchesCube(box, c, HalfCell + LiveForbiddenMargin)) return true;
    }
    return false;
}

struct BitePlanner::Search {
    std::vector<Cube> cubes;
    CubeGrid index;
    // The swings and plumb lines worth trying, and the next pair to try.
    std::vector<int> swings;
    std::vector<int> lines;
    size_t swingAt = 0;
    size_t lineAt = 0;
    int room = 1;
    float floorY = -1e9f;
    float startHeight = 0.0f;
    float swingNow = 0.0f;
    float bestScore = -1e9f;
    Bite best;
    // Work the taking of the ground still owes (paid by the first slice), and bites taken over
    // from the last plan not yet paid for.
    int setUpWork = 0;
    int reused = 0;
    std::vector<char> taken;
    std::vector<uint32_t> takenList;
    std::vector<engine::Vector3> costlyNow;
    std::vector<uint32_t> nearBox, nearBack, touched;
    // The centres of the cubes the search may take.
    std::vector<engine::Vector3> wanted;
};

BitePlanner::SearchSlot::SearchSlot() = default;
BitePlanner::SearchSlot::~SearchSlot() = default;
BitePlanner::SearchSlot::SearchSlot(const SearchSlot& other)
    : plan(other.plan ? std::make_unique<Search>(*other.plan) : nullptr) {}
BitePlanner::SearchSlot& BitePlanner::SearchSlot::operator=(const SearchSlot& other) {
    if (this != &other) plan = other.plan ? std::make_unique<Search>(*other.plan) : nullptr;
    return *this;
}

void BitePlanner::BeginSearch(float swingNow) {
    search.plan = std::make_unique<Search>();
    Search& p = *search.plan;
    p.swingNow = swingNow;
    const BucketDigAndDropController* b = bucket.Get();
    if (!b || !table.Built()) {
        // Nothing to plan with: the search has no candidates and answers no bite.
        return;
    }
    p.cubes = GroundCubes();
    p.setUpWork = static_cast<int>(p.cubes.size()) / CubesPerUnit;
    p.room = std::max(1, b->maxFill - b->currentFill);
    // The swings and plumb lines worth trying: around the heading and distance of every cube the
    // job wants.
    float topOfGround = -1e9f;
    for (const Cube& c : p.cubes) {
        topOfGround = std::max(topOfGround, c.center.y + HalfCell);
        if (c.kind == Kind::Forbidden) continue;
        const int centre = SwingKey(table.SwingToward(c.center));
        for (int k = -24; k <= 24; k += 2) p.swings.push_back(centre + k);
        const int line =
            static_cast<int>(std::lround((table.Distance(c.center) - table.PlumbDistance(0)) / ReachTable::PlumbStep));
        for (int k = -10; k <= 10; ++k)
            if (line + k >= 0 && line + k < table.PlumbLines()) p.lines.push_back(line + k);
    }
    for (std::vector<int>* v : {&p.swings, &p.lines}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    p.floorY = job == DigJob::BackFill ? BackFillFloor : -1e9f;
    p.startHeight = topOfGround + 0.35f;
    groundTop = topOfGround;
    p.taken.assign(p.cubes.size(), 0);
    if (columns.size() != static_cast<size_t>(table.PlumbLines())) {
        columns.clear();
        p.setUpWork += ColumnsWork;
        for (int n = 0; n < table.PlumbLines(); ++n) {
            const std::vector<ReachTable::Waypoint>& line = table.PlumbLine(n);
            Column column;
            for (const ReachTable::Waypoint& w : line) column.centre = column.centre + w.sample.box.center;
            if (!line.empty()) column.centre = column.centre * (1.0f / static_cast<float>(line.size()));
            for (const ReachTable::Waypoint& w : line) {
                const engine::Vector3 r = BoxTester(w.sample.box).Reach(HalfCell + PlanForbiddenMargin);
                const float off =
                    std::hypot(w.sample.box.center.x - column.centre.x, w.sample.box.center.z - column.centre.z);
                // The box's footprint lies within the reach's rectangle; a cube's corner a half
                // side more beyond it.
                column.radius = std::max(column.radius, off + std::hypot(r.x, r.z) + HalfCell);
            }
            column.radius += 1e-3f;
            columns.push_back(column);
        }
    }
    for (const Cube& c : p.cubes)
        if (c.kind != Kind::Forbidden) p.wanted.push_back(c.center);
    Remember(p);
    std::vector<engine::Vector3> centers;
    centers.reserve(p.cubes.size());
    for (const Cube& c : p.cubes) centers.push_back(c.center);
    p.index.Build(centers);
}

void BitePlanner::Remember(Search& p) {
    Memory& m = memory[allowCostly ? 1 : 0];
    if (!m.kept || m.room != p.room || m.costlyBudget != costlyBudget || m.topOfGround != groundTop) {
        m.answers.clear();
    } else {
        // The cubes that came or went since the last plan (counted, as a pile may hold two at
        // one place); an answer whose sweep holds one of them is worked out again.
        auto key = [](const Cube& c) {
            return (static_cast<std::uint64_t>(Bits(c.center.x)) * 0x9E3779B97F4A7C15ull) ^
                   (static_cast<std::uint64_t>(Bits(c.center.y)) * 0xC2B2AE3D27D4EB4Full) ^
                   (static_cast<std::uint64_t>(Bits(c.center.z)) << 2) ^ static_cast<std::uint64_t>(c.kind);
        };
        std::unordered_map<std::uint64_t, int> count;
        count.reserve(m.cubes.size() * 2);
        for (const Cube& c : m.cubes) ++count[key(c)];
        std::vector<engine::Vector3> changed;
        for (const Cube& c : p.cubes) {
            auto it = count.find(key(c));
            if (it == count.end() || it->second == 0)
                changed.push_back(c.center);
            else
                --it->second;
        }
        for (const Cube& c : m.cubes) {
            auto it = count.find(key(c));
            if (it != count.end() && it->second > 0) {
                --it->second;
                changed.push_back(c.center);
            }
        }
        p.setUpWork += static_cast<int>(m.cubes.size() + m.answers.size()) / AnswersPerUnit;
        if (!changed.empty())
            std::erase_if(m.answers, [&](const auto& entry) {
                const Answer& a = entry.second;
                return std::any_of(changed.begin(), changed.end(),
                                   [&](engine::Vector3 c) { return Inside(c, a.lo, a.hi); });
            });
    }
    m.kept = true;
    m.room = p.room;
    m.costlyBudget = costlyBudget;
    m.topOfGround = groundTop;
    m.cubes = p.cubes;
}

BitePlanner::Answer BitePlanner::Try(Search& p, float swing, int lineIndex, int& work) const {
    const std::vector<Cube>& cubes = p.cubes;
    const float topOfGround = groundTop;
    // No cube's centre lies higher than this (a tenth of a millimetre spare for the rounding): a
    // box whose reach ends above it meets none.
    const float highestCentre = topOfGround - HalfCell + 1e-4f;
    const std::vector<ReachTable::Waypoint>& line = table.PlumbLine(lineIndex);
    // The last bite's cubes are put back (clearing only those, not the whole ground).
    for (const uint32_t n : p.takenList) p.taken[n] = 0;
    p.takenList.clear();
    p.costlyNow.clear();
    int bag = 0, costly = 0, lastAdd = -1, start = -1;
    Answer out;
    out.lo = {1e9f, 1e9f, 1e9f};
    out.hi = {-1e9f, -1e9f, -1e9f};
    auto sweep = [&out](engine::Vector3 c, engine::Vector3 r) {
        for (int k = 0; k < 3; ++k) {
            out.lo[k] = std::min(out.lo[k], c[k] - r[k]);
            out.hi[k] = std::max(out.hi[k], c[k] + r[k]);
        }
    };
    for (int k = 0; k < static_cast<int>(line.size()) && bag < p.room; ++k) {
        // A turn about the upright axis keeps every height: the waypoints above the start
        // are passed over before turning them.
        if (line[static_cast<size_t>(k)].sample.box.Bottom() > p.startHeight) continue;
        --work;
        const ReachTable::Sample s = table.Turned(line[static_cast<size_t>(k)].sample, swing);
        const OrientedBox& box = s.box;
        const float bottom = box.Bottom();
        if (start < 0) {
            // The line must begin clear above the ground, or the way down is unknown.
            if (bottom < topOfGround + 0.15f) break;
            start = k;
        }
        if (bottom < p.floorY) break;
        const float reach = box.extent[0] + box.extent[1] + box.extent[2] + HalfCell + PlanForbiddenMargin;
        auto near = [&](engine::Vector3 q, engine::Vector3 c) {
            const engine::Vector3 d = q - c;
            return std::fabs(d.x) <= reach && std::fabs(d.y) <= reach && std::fabs(d.z) <= reach;
        };
        const BoxTester boxTest(box);
        const engine::Vector3 boxReach = boxTest.Reach(HalfCell + PlanForbiddenMargin);
        sweep(box.center, boxReach);
        if (box.center.y - boxReach.y > highestCentre)
            p.nearBox.clear();
        else
            p.index.Near(box.center, boxReach, p.nearBox);
        work -= static_cast<int>(p.nearBox.size()) / CubesPerUnit;
        bool blocked = false;
        for (const uint32_t n : p.nearBox) {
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
            if (!blocked) {
                const engine::Vector3 backReach3 = backTest.Reach(HalfCell);
                sweep(s.back.center, backReach3);
                if (s.back.center.y - backReach3.y > highestCentre)
                    p.nearBack.clear();
                else
                    p.index.Near(s.back.center, backReach3, p.nearBack);
                work -= static_cast<int>(p.nearBack.size()) / CubesPerUnit;
            }
            for (size_t m = 0; m < p.nearBack.size() && !blocked; ++m) {
                const uint32_t n = p.nearBack[m];
                if (!p.taken[n] && near(cubes[n].center, s.back.center) &&
                    backTest.TouchesCube(cubes[n].center, HalfCell)) {
                    blocked = true;
                }
            }
        }
        if (blocked) break;
        // Whether a cube counts depends on it alone, so the ones that do are found first
        // and then taken in the order of the list, as far as the bucket has room.
        p.touched.clear();
        for (const uint32_t n : p.nearBox) {
            const Cube& c = cubes[n];
            if (c.kind == Kind::Forbidden || p.taken[n] || !near(c.center, box.center)) continue;
            // Wanted cubes count once surely touched, outside ones as soon as they may be.
            const float side = c.kind == Kind::Wanted ? HalfCell - PlanWantedShrink : HalfCell + PlanForbiddenMargin;
            if (boxTest.TouchesCube(c.center, side)) p.touched.push_back(n);
        }
        std::sort(p.touched.begin(), p.touched.end());
        for (size_t m = 0; m < p.touched.size() && bag < p.room; ++m) {
            const uint32_t n = p.touched[m];
            const Cube& c = cubes[n];
            p.taken[n] = 1;
            p.takenList.push_back(n);
            ++bag;
            lastAdd = k;
            if (c.kind == Kind::Costly) {
                ++costly;
                p.costlyNow.push_back(c.center);
            }
        }
        if (costly > costlyBudget) {
            bag = 0;
            break;
        }
    }
    out.bag = bag;
    out.costly = costly;
    out.start = start;
    out.lastAdd = lastAdd;
    out.costlyCubes = p.costlyNow;
    return out;
}

bool BitePlanner::ColumnHoldsWanted(Search& p, float swing, int lineIndex) const {
    const Column& column = columns[static_cast<size_t>(lineIndex)];
    const engine::Vector3 c = table.TurnedPoint(column.centre, swing);
    const float r2 = column.radius * column.radius;
    for (const engine::Vector3& w : p.wanted) {
        const float dx = w.x - c.x, dz = w.z - c.z;
        if (dx * dx + dz * dz <= r2) return true;
    }
    return false;
}

bool BitePlanner::ContinueSearch(int& work) {
    Search& p = *search.plan;
    if (p.lines.empty()) return true;
    work -= p.setUpWork;
    p.setUpWork = 0;
    while (p.swingAt < p.swings.size() && work > 0) {
        const int key = p.swings[p.swingAt];
        const int lineIndex = p.lines[p.lineAt];
        if (++p.lineAt == p.lines.size()) {
            p.lineAt = 0;
            ++p.swingAt;
        }
        const float swing = static_cast<float>(key) / 1000.0f;
        if (std::find(emptyBites.begin(), emptyBites.end(), std::make_pair(lineIndex, key)) != emptyBites.end())
            continue;
        Memory& m = memory[allowCostly ? 1 : 0];
        auto known = m.answers.find(CandidateKey(key, lineIndex));
        if (known != m.answers.end()) {
            if (++p.reused % AnswersPerUnit == 0) --work;
        } else if (!ColumnHoldsWanted(p, swing, lineIndex)) {
            if (++p.reused % AnswersPerUnit == 0) --work;
            continue;
        } else {
            --work;
            known = m.answers.emplace(CandidateKey(key, lineIndex), Try(p, swing, lineIndex, work)).first;
        }
        const Answer& answer = known->second;
        const int bag = answer.bag, costly = answer.costly, start = answer.start, lastAdd = answer.lastAdd;
        if (bag == 0 || start < 0) continue;
        const float score = static_cast<float>(bag - 3 * costly) - std::fabs(swing - p.swingNow) * 2.0f;
        if (score > p.bestScore) {
            p.bestScore = score;
            p.best = {lineIndex, swing, start, lastAdd, bag - costly, costly, answer.costlyCubes};
        }
    }
    return p.swingAt >= p.swings.size();
}

BitePlanner::Bite BitePlanner::PlanBite(float swingNow) {
    BeginSearch(swingNow);
    for (;;) {
        int work = 1 << 30;
        if (ContinueSearch(work)) break;
    }
    Bite out = std::move(search.plan->best);
    search.plan.reset();
    return out;
}

bool BitePlanner::NextBite(float swingNow) {
    BeginNextBite(swingNow);
    for (;;) {
        int work = 1 << 30;
        const Plan plan = ContinueNextBite(work);
        if (plan != Plan::Working) return plan == Plan::Found;
    }
}

void BitePlanner::BeginNextBite(float swingNow) {
    search.plan.reset();
    pendingBegin = false;
    bite = {};
    GenerateDirtGrid* g = grid.Get();
    if (!g || !bucket.Get()) return;
    const SetDirtVoxDiggableStates* rules = g->setDirtVoxDiggableStates.Get();
    if (job == DigJob::WaterTrench && rules && rules->correctDug >= rules->totalCorrectDug) return;
    costlyBudget = rules ? rules->maxIncorrectDugAllowed - rules->incorrectDug - 1 : 0;
    allowCostly = false;
    searchWithCostly = false;
    // The ground is taken by the first slice that has work to spend.
    pendingBegin = true;
    pendingSwing = swingNow;
}

BitePlanner::Plan BitePlanner::ContinueNextBite(int& work) {
    if (pendingBegin) {
        if (work <= 0) return Plan::Working;
        pendingBegin = false;
        BeginSearch(pendingSwing);
    }
    if (!search.plan) return Plan::Nothing;
    if (!ContinueSearch(work)) return Plan::Working;
    bite = std::move(search.plan->best);
    if (bite.cells == 0 && job == DigJob::WaterTrench && costlyBudget > 0 && !searchWithCostly) {
        // Nothing inside the trench alone: again, with the outside cubes the job still allows.
        const float swingNow = search.plan->swingNow;
        allowCostly = true;
        searchWithCostly = true;
        BeginSearch(swingNow);
        return Plan::Working;
    }
    std::vector<Cube> cubes = std::move(search.plan->cubes);
    search.plan.reset();
    if (bite.cells == 0) {
        if (std::any_of(cubes.begin(), cubes.end(), [](const Cube& c) { return c.kind == Kind::Wanted; }))
            engine::Log::Info("Autopilot: nothing more the job wants can be dug safely");
        return Plan::Nothing;
    }
    KeepGuarded(cubes);
    return Plan::Found;
}

}  // namespace game
