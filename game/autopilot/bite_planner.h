#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "game/autopilot/arm_kinematics.h"
#include "game/autopilot/reach_table.h"

namespace engine {
class Transform;
}

namespace game {

class BucketDigAndDropController;
class GenerateDirtGrid;

// What a level asks the autopilot for.
enum class DigJob {
    // Dig the trench and load the truck until the pile holds the job's amount.
    DigTrench,
    // Any other level with a rig and a dirt grid: dig and load the truck the same way, until the
    // level scores itself or no cell is left.
    DigAny,
    // Dig the trench without touching the ground over the main beside it.
    WaterTrench,
    // Fill the trench from the heap beside it without digging below the yard's surface.
    BackFill,
    // A lesson: its steps first, then a load from the grid dropped in the marked zone.
    Tutorial,
};

// The one place the autopilot reads what kind of level the grid is.
DigJob DigJobOf(const GenerateDirtGrid& grid);
// The jobs whose every bite is planned against the ground they must not dig.
bool IsPlanned(DigJob job);

// Decides what the bucket digs next and where it dumps.
//
// The trench jobs take the highest undug cells first, the row farthest from the machine, one of
// its cells at random (the seed decides), and go deeper after a bite that came up empty.
//
// The planned jobs must not touch some of the ground. From the reach table the planner simulates
// lowering the bucket down each plumb line at each swing worth trying, stops a line where the
// dig volume would touch a cube the job must not dig or the back volume would meet anything
// (which holds the arm in the game), and picks the bite that fills the bucket with cubes the job
// wants, nearest the swing the rig has now. The water trench may take a few cubes outside the
// trench when nothing else is left, within the mistakes the job allows.
class BitePlanner {
public:
    // One bite of a planned job: at this swing, down the table's plumb line from waypoint start
    // (clear above the ground) to waypoint stop.
    struct Bite {
        int line = 0;
        float swing = 0.0f;
        int start = 0;
        int stop = 0;
        int cells = 0;
        int costly = 0;
        // The outside cells the bite may take (counted against the job's allowance).
        std::vector<engine::Vector3> costlyCubes;
    };
    // The trench jobs' next cell.
    enum class CellChoice { Found, JobDone, NoneLeft };

    // The lowest the planner lets the volume go on a backfill job: the yard's surface.
    static constexpr float BackFillFloor = -0.03f;

    void Seed(int seed);
    void Bind(GenerateDirtGrid* grid, BucketDigAndDropController* bucket, DigJob job);
    DigJob Job() const { return job; }

    // Trench jobs: the pose that puts the bucket into the next cell to dig (solved on the arm,
    // which is left as it showed), unless the job is done or no cell is left.
    CellChoice ChooseCell(ArmKinematics& arm, engine::Vector3 machine, ArmPose& goal);

    // Planned jobs: the reach table from the rig's own poses, the colliders the bucket's back
    // may not meet (all but the machine's own, stakes, the heap and the dirt), and where to dump.
    bool BuildTable(ArmKinematics& arm);
    // The same a slice at a time (ArmKinematics::BeginTable and ContinueTable).
    bool BeginTable(ArmKinematics& arm) { return arm.BeginTable(table); }
    bool ContinueTable(ArmKinematics& arm, int& work) { return arm.ContinueTable(table, work); }
    void FindBlocks(const engine::Transform& machine);
    // Backfill: the pose that tips the load over the middle of the trench, the drop cast starting
    // well above the ground; the water trench: the carry pose over the truck.
    ArmPose PlanDump(float truckSwing, float trenchSwing, float swingNow) const;
    const ReachTable& Table() const { return table; }

    // Plans the next bite for the ground as it is now; false once the job is done or nothing
    // it wants can be dug safely.
    bool NextBite(float swingNow);
    // The same plan a slice at a time, so that no frame waits for all of it: BeginNextBite takes
    // the ground as it is now, ContinueNextBite goes on while work is left and takes off what it
    // spent (a candidate at a time, so it may end a little below zero). Each bite tried (a plumb
    // line at a swing) costs one unit, and each of its waypoints tested against the ground one
    // more and one per CubesPerUnit cubes it was tested against; a bite whose answer is taken
    // over from the last plan costs one unit per AnswersPerUnit; taking the ground costs one
    // unit per CubesPerUnit cubes and one per AnswersPerUnit answers kept.
    enum class Plan { Working, Found, Nothing };
    static constexpr int CubesPerUnit = 16;
    static constexpr int AnswersPerUnit = 64;
    // What the first plan with a new table adds for seeing each plumb line from above.
    static constexpr int ColumnsWork = 4000;
    void BeginNextBite(float swingNow);
    Plan ContinueNextBite(int& work);
    bool Planning() const { return pendingBegin || search.plan != nullptr; }
    const Bite& CurrentBite() const { return bite; }
    // The best bite for the ground as it is now; cells 0 when nothing can be taken.
    Bite PlanBite(float swingNow);
    // The highest ground the last plan met.
    float GroundTop() const { return groundTop; }
    // Whether the bucket's dig volume as the rig shows it touches a cube the job must not dig
    // (the current bite's outside cubes aside).
    bool TouchesForbidden(const OrientedBox& live) const;

    // The bucket came up from a bite empty, or with a load.
    void CameUpEmpty();
    void CameUpLoaded();

private:
    // A cube of ground the planner knows about, and what digging it would mean for the job.
    enum class Kind { Wanted, Costly, Forbidden };
    struct Cube {
        engine::Vector3 center;
        Kind kind;
    };
    // Whatever else stands in the bucket's back volume's way: the yard's slabs, the truck, the site.
    struct Block {
        engine::Vector3 center;
        engine::Vector3 half;
    };
    std::vector<Cube> GroundCubes() const;
    // What a bite tried came to, kept from plan to plan. The answer depends only on the cubes
    // whose centres lie within the reach of the boxes it tested (its sweep, lo to hi), so it holds
    // while none of them came or went and the plan's settings stay the same.
    struct Answer {
        int bag = 0;
        int costly = 0;
        int start = -1;
        int lastAdd = -1;
        std::vector<engine::Vector3> costlyCubes;
        engine::Vector3 lo;
        engine::Vector3 hi;
    };
    struct Memory {
        bool kept = false;
        int room = 0;
        int costlyBudget = 0;
        float topOfGround = 0.0f;
        std::vector<Cube> cubes;
        // By swing key and plumb line.
        std::unordered_map<std::uint64_t, Answer> answers;
    };
    // A bite plan under way (the cubes it plans against, the candidates left, the best so far).
    struct Search;
    void BeginSearch(float swingNow);
    // Tries candidates while work is left; true once every candidate was tried.
    bool ContinueSearch(int& work);
    // Walks one plumb line at one swing down into the ground as the search has it.
    Answer Try(Search& p, float swing, int lineIndex, int& work) const;
    // Drops the kept answers the ground's changes since the last plan may have changed.
    void Remember(Search& p);
    // Whether any cube the search may take lies in the plumb line's column at this swing.
    bool ColumnHoldsWanted(Search& p, float swing, int lineIndex) const;
    // After a plan: the cubes the bucket must keep clear of until the next (neither wanted nor
    // the bite's own outside cubes).
    void KeepGuarded(const std::vector<Cube>& cubes);

    engine::Handle<GenerateDirtGrid> grid;
    engine::Handle<BucketDigAndDropController> bucket;
    DigJob job = DigJob::DigTrench;
    std::mt19937 random;

    // Trench jobs: cells the arm cannot reach, and how much deeper than the cell the bucket aims.
    std::vector<std::uint64_t> skipped;
    float depthBias = 0.0f;

    ReachTable table;
    std::vector<Block> blocks;
    Bite bite;
    // Owns the plan under way; a copy of the planner gets a copy of it.
    struct SearchSlot {
        std::unique_ptr<Search> plan;
        SearchSlot();
        ~SearchSlot();
        SearchSlot(const SearchSlot& other);
        SearchSlot& operator=(const SearchSlot& other);
    };
    SearchSlot search;
    // NextBite's plan begins with the next slice, at this swing.
    bool pendingBegin = false;
    float pendingSwing = 0.0f;
    // Which pass of NextBite the search is: false without outside cubes, true with them.
    bool searchWithCostly = false;
    std::vector<engine::Vector3> guarded;
    // Without and with the outside cubes.
    Memory memory[2];
    // Each plumb line's dig volumes seen from above at the reference swing: a circle holding the
    // centre of every cube any of them may touch. A bite whose circle, turned to its swing, holds
    // no cube the job wants can take nothing.
    struct Column {
        engine::Vector3 centre;
        float radius = 0.0f;
    };
    std::vector<Column> columns;
    // Bites that came up empty (plumb line and swing key), so the planner does not try them again.
    std::vector<std::pair<int, int>> emptyBites;
    // Outside cells the water trench still allows.
    int costlyBudget = 0;
    bool allowCostly = false;
    float groundTop = 0.0f;
};

}  // namespace game
