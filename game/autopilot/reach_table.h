#pragma once
#include <array>
#include <functional>
#include <vector>

#include "engine/math/vector.h"

namespace game {

// The bucket's dig volume in the world: a box with its centre, three unit axes and the half
// size along each.
struct OrientedBox {
    engine::Vector3 center;
    std::array<engine::Vector3, 3> axis{engine::Vector3{1, 0, 0}, engine::Vector3{0, 1, 0}, engine::Vector3{0, 0, 1}};
    std::array<float, 3> extent{0.0f, 0.0f, 0.0f};

    // The lowest height any corner reaches.
    float Bottom() const;
};

// Whether the box and an upright cube (centre, half its side) share any volume. A separating-axis
// test over the fifteen axes of two boxes.
bool BoxTouchesCube(const OrientedBox& box, engine::Vector3 cubeCenter, float halfSide);
// The same for an upright block with its half size along each world axis.
bool BoxTouchesBlock(const OrientedBox& box, engine::Vector3 blockCenter, engine::Vector3 halfSize);

// One box tested against many upright blocks: its rotation is worked out once. Touches answers
// exactly as BoxTouchesBlock does. Keeps a reference to the box.
class BoxTester {
public:
    explicit BoxTester(const OrientedBox& box);
    bool Touches(engine::Vector3 blockCenter, engine::Vector3 halfSize) const;
    bool TouchesCube(engine::Vector3 cubeCenter, float halfSide) const {
        return Touches(cubeCenter, {halfSide, halfSide, halfSide});
    }
    // How far from the box's centre, along each world axis, the centre of a cube of half side
    // at most halfSide can be and still touch it (a little more, never less).
    engine::Vector3 Reach(float halfSide) const;

private:
    const OrientedBox& box;
    float r[3][3];
    float absR[3][3];
};

// What the rig's bucket looks like over a grid of boom and reach values, with the machine
// swung to one reference swing. The house turns about an upright axis, so any other swing is the
// same pose turned about that axis: the table answers for every swing without moving the rig.
class ReachTable {
public:
    static constexpr int BoomSteps = 200;
    static constexpr int ReachSteps = 50;

    struct Sample {
        OrientedBox box;
        // The volume at the bucket's back that stops the boom and stick while anything is in it.
        OrientedBox back;
        // Where the drop cast starts.
        engine::Vector3 ray;
        // The bucket tipped past its dumping angle: it drops what it holds and digs nothing.
        bool dumping = false;
    };

    // probe shows the rig at (boom, reach) with the reference swing and reads the bucket.
    // turnSign: +1 when a higher swing value turns the arm the way a positive turn about the
    // upright axis does, -1 otherwise.
    void Build(const std::function<Sample(float boom, float reach)>& probe, engine::Vector3 pivot, float referenceSwing,
               float turnSign);
    // The same build a slice at a time: BeginBuild, then ContinueBuild until it answers true.
    // Each probe costs ProbeWork units of work (the bite planner's unit: about one dig volume
    // tested against the ground) and a plumb line's search for its way down LineWork more; a
    // slice goes on while work is left and takes it off (a grid row or a plumb line at a time,
    // so it may end a little below zero). The table is not Built() until the last slice.
    void BeginBuild(engine::Vector3 pivot, float referenceSwing, float turnSign);
    bool ContinueBuild(const std::function<Sample(float boom, float reach)>& probe, int& work);
    static constexpr int ProbeWork = 12;
    static constexpr int LineWork = 600;
    bool Built() const { return complete; }
    // How the build was sliced: the slices it took and the work its last one spent (kept by
    // whoever slices it), so that a table taken over can cost the frames its build did.
    int buildSlices = 0;
    int lastSliceWork = 0;

    static float Boom(int i) { return static_cast<float>(i) / BoomSteps; }
    static float Reach(int j) { return static_cast<float>(j) / ReachSteps; }

    // The sample at grid point (i, j) as it was taken, at the reference swing.
    const Sample& Taken(int boomIndex, int reachIndex) const {
        return samples[static_cast<size_t>(boomIndex) * (ReachSteps + 1) + reachIndex];
    }
    // The sample at grid point (i, j), turned to the given swing.
    Sample At(int boomIndex, int reachIndex, float swing) const;
    // Turns a sample taken at the reference swing to another swing.
    Sample Turned(const Sample& atReference, float swing) const;
    // A point taken at the reference swing, turned with the house to another swing.
    engine::Vector3 TurnedPoint(engine::Vector3 atReference, float swing) const;
    // The swing that points the arm's plane at a world point.
    float SwingToward(engine::Vector3 point) const;

    engine::Vector3 Pivot() const { return pivot; }

    // A way straight down: grid points from high to low whose dig volume stays at one distance
    // out from the pivot, as a player lowers the bucket into a narrow trench with boom and stick
    // together.
    struct Waypoint {
        float boom = 0.0f;
        float reach = 0.0f;
        // The bucket there, at the reference swing.
        Sample sample;
    };
    static constexpr float PlumbStep = 0.03f;
    const std::vector<Waypoint>& PlumbLine(int index) const { return plumbLines[static_cast<size_t>(index)]; }
    int PlumbLines() const { return static_cast<int>(plumbLines.size()); }
    float PlumbDistance(int index) const { return plumbNear + PlumbStep * static_cast<float>(index); }
    // How far out from the pivot (along the arm) a point is.
    float Distance(engine::Vector3 point) const;

    // Two samples with the very same numbers.
    static bool Same(const Sample& a, const Sample& b);

private:
    // One plumb line at plumbNext out from the pivot; the probes it took.
    int BuildPlumbLine(const std::function<Sample(float boom, float reach)>& probe);
    // The volume's bottom height and distance out at any (boom, reach), between grid points.
    void Interpolate(float boom, float reach, float& bottom, float& distance, bool& dumping) const;
    engine::Vector3 Turn(engine::Vector3 p, float radians) const;
    static engine::Vector3 Turn(engine::Vector3 p, float cosine, float sine);

    std::vector<Sample> samples;
    engine::Vector3 pivot;
    float referenceSwing = 0.5f;
    float turnSign = 1.0f;
    // The arm's heading at the reference swing (radians, atan2 of x over z).
    float referenceHeading = 0.0f;
    std::vector<std::vector<Waypoint>> plumbLines;
    float plumbNear = 0.0f;
    // A build under way: the next grid row to probe, then the distances of the plumb lines.
    bool complete = false;
    int nextRow = 0;
    float plumbNext = 0.0f;
    float plumbFar = 0.0f;
};

}  // namespace game
