/*
 * Samples a rig's poses over a grid of boom and reach settings at one swing, and answers for other
 * swings by turning those samples about the pivot. BeginBuild clears the table and ContinueBuild
 * is called until it returns true: first the grid is filled, then plumb lines are traced through
 * it, each a descent at a fixed distance from the pivot. At, SwingToward and the plumb lines rest
 * on the filled grid, so they are of use only after that. The box tests stand apart from the table
 * and tell whether a tilted box meets an upright block.
 */
#include "game/autopilot/reach_table.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float TwoPi = 6.28318531f;

float Component(engine::Vector3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

}  // namespace

// Each axis lowers the box by its half extent times the upright part of its direction. Extents 1
// and 0.5 on axes with y of 0.6 and 0.8, the third level, put the bottom 0.6 + 0.4 = 1.0 below the
// centre.
float OrientedBox::Bottom() const {
    return center.y - std::fabs(axis[0].y) * extent[0] - std::fabs(axis[1].y) * extent[1] -
           std::fabs(axis[2].y) * extent[2];
}

bool BoxTouchesCube(const OrientedBox& box, engine::Vector3 cubeCenter, float halfSide) {
    return BoxTouchesBlock(box, cubeCenter, {halfSide, halfSide, halfSide});
}

bool BoxTouchesBlock(const OrientedBox& box, engine::Vector3 cubeCenter, engine::Vector3 halfSize) {
    return BoxTester(box).Touches(cubeCenter, halfSize);
}

// The matrices depend on the box alone, so one tester can serve many blocks. Eps covers nearly
// parallel edges, whose cross product is close to zero: rounding there could otherwise report a
// gap that does not exist.
BoxTester::BoxTester(const OrientedBox& box_) : box(box_) {
    // R[i][j] is world axis i on box axis j.
    constexpr float Eps = 1e-6f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Component(box.axis[j], i);
            absR[i][j] = std::fabs(r[i][j]) + Eps;
        }
}

// A cube whose centre is farther than this from the box's centre along a world axis cannot touch
// it. The slight enlargement makes rounding err toward keeping a cube for the full test.
engine::Vector3 BoxTester::Reach(float halfSide) const {
    const float* b = box.extent.data();
    engine::Vector3 out;
    for (int i = 0; i < 3; ++i)
        out[i] = (halfSide + b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2]) * 1.001f + 1e-4f;
    return out;
}

// Separating axis test: two convex boxes are apart exactly when their shadows are apart on one of
// 15 axes, three of the block, three of the box and nine cross products. The first gap found ends
// it; shadows that just meet count as touching.
bool BoxTester::Touches(engine::Vector3 cubeCenter, engine::Vector3 halfSize) const {
    // A is the cube (world axes, half side a), B the box.
    const engine::Vector3 d = box.center - cubeCenter;
    const float t[3] = {d.x, d.y, d.z};
    const float a[3] = {halfSize.x, halfSize.y, halfSize.z};
    const float* b = box.extent.data();
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > a[i] + b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2]) return false;
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + b[j]) return false;
    }
    // The nine cross products of a cube axis i with a box axis j.
    for (int i = 0; i < 3; ++i) {
        // A cross product with a world axis has no part along that axis, so two terms are left in
        // each sum.
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

void ReachTable::Build(const std::function<Sample(float, float)>& probe, engine::Vector3 pivot_, float referenceSwing_,
                       float turnSign_) {
    BeginBuild(pivot_, referenceSwing_, turnSign_);
    for (;;) {
        int work = 1 << 30;
        if (ContinueBuild(probe, work)) return;
    }
}

// The probe has to answer for the rig standing at referenceSwing_, as later turns are measured
// from there. turnSign_ must not be zero: SwingToward divides by it.
void ReachTable::BeginBuild(engine::Vector3 pivot_, float referenceSwing_, float turnSign_) {
    pivot = pivot_;
    referenceSwing = referenceSwing_;
    turnSign = turnSign_;
    samples.assign(static_cast<size_t>(BoomSteps + 1) * (ReachSteps + 1), Sample{});
    plumbLines.clear();
    complete = false;
    nextRow = 0;
}

// Work is charged after each whole row or line, so it can end below zero. A call with no work left
// changes nothing, and the next one resumes at nextRow or plumbNext.
bool ReachTable::ContinueBuild(const std::function<Sample(float, float)>& probe, int& work) {
    if (complete) return true;
    while (nextRow <= BoomSteps && work > 0) {
        for (int j = 0; j <= ReachSteps; ++j)
            samples[static_cast<size_t>(nextRow) * (ReachSteps + 1) + j] = probe(Boom(nextRow), Reach(j));
        work -= (ReachSteps + 1) * ProbeWork;
        // Past this point only once, after the last row: the heading and the near and far
        // distances need the full grid.
        if (++nextRow <= BoomSteps) continue;
        const engine::Vector3 mid =
            samples[static_cast<size_t>(BoomSteps / 2) * (ReachSteps + 1) + ReachSteps / 2].box.center;
        referenceHeading = std::atan2(mid.x - pivot.x, mid.z - pivot.z);
        float near = 1e9f, far = -1e9f;
        for (const Sample& s : samples) {
            near = std::min(near, Distance(s.box.center));
            far = std::max(far, Distance(s.box.center));
        }
        plumbNear = plumbNext = near;
        plumbFar = far;
    }
    if (nextRow <= BoomSteps) return false;
    while (plumbNext <= plumbFar && work > 0) {
        work -= LineWork + BuildPlumbLine(probe) * ProbeWork;
        plumbNext += PlumbStep;
    }
    complete = plumbNext > plumbFar;
    return complete;
}

namespace {

bool SameBox(const OrientedBox& a, const OrientedBox& b) {
    if (!(a.center == b.center)) return false;
    for (int k = 0; k < 3; ++k)
        if (!(a.axis[k] == b.axis[k]) || a.extent[k] != b.extent[k]) return false;
    return true;
}

}  // namespace

// Exact comparison without tolerance, so a difference in the last bit makes two samples differ.
bool ReachTable::Same(const Sample& a, const Sample& b) {
    return SameBox(a.box, b.box) && SameBox(a.back, b.back) && a.ray == b.ray && a.dumping == b.dumping;
}

float ReachTable::Distance(engine::Vector3 point) const {
    // Along the arm's heading, whichever way the house is turned.
    return std::hypot(point.x - pivot.x, point.z - pivot.z);
}

void ReachTable::Interpolate(float boom, float reach, float& bottom, float& distance, bool& dumping) const {
    const float fi = std::clamp(boom, 0.0f, 1.0f) * BoomSteps, fj = std::clamp(reach, 0.0f, 1.0f) * ReachSteps;
    // The cell index stops one short of the last grid line, so a setting of 1 uses the last cell
    // with a weight of 1 instead of reading past the grid. For fi = 3.25, i is 3 and u is 0.25.
    const int i = std::min(static_cast<int>(fi), BoomSteps - 1), j = std::min(static_cast<int>(fj), ReachSteps - 1);
    const float u = fi - static_cast<float>(i), v = fj - static_cast<float>(j);
    auto at = [this](int a, int b) -> const Sample& { return samples[static_cast<size_t>(a) * (ReachSteps + 1) + b]; };
    const Sample* corner[4] = {&at(i, j), &at(i + 1, j), &at(i, j + 1), &at(i + 1, j + 1)};
    const float w[4] = {(1 - u) * (1 - v), u * (1 - v), (1 - u) * v, u * v};
    bottom = 0.0f;
    distance = 0.0f;
    dumping = false;
    for (int k = 0; k < 4; ++k) {
        bottom += w[k] * corner[k]->box.Bottom();
        distance += w[k] * Distance(corner[k]->box.center);
        // One dumping corner marks the whole cell, even a corner whose weight is zero.
        dumping = dumping || corner[k]->dumping;
    }
}

int ReachTable::BuildPlumbLine(const std::function<Sample(float, float)>& probe) {
    const float distance = plumbNext;
    // Each line starts this high and steps down by Drop until the rig can go no lower at its
    // distance.
    constexpr float Top = 1.2f, Drop = 0.025f, Close = 0.004f;
    std::vector<Waypoint> line;
    // A start on the grid near the top at this distance.
    float boom = 0.0f, reach = 0.0f, bestCost = 1e9f;
    for (int i = 0; i <= BoomSteps; i += 2)
        for (int j = 0; j <= ReachSteps; ++j) {
            const Sample& s = samples[static_cast<size_t>(i) * (ReachSteps + 1) + j];
            if (s.dumping) continue;
            const float cost = std::fabs(Distance(s.box.center) - distance) + std::fabs(s.box.Bottom() - Top);
            if (cost < bestCost) bestCost = cost, boom = Boom(i), reach = Reach(j);
        }
    // Heights not reached before the first point are passed over; after it, the first failure ends
    // the line, so a line has no gaps.
    for (float height = Top; height > -2.5f; height -= Drop) {
        // Newton steps on the two interpolated measures, from the last point.
        float b = boom, r = reach;
        bool ok = false;
        for (int iteration = 0; iteration < 8; ++iteration) {
            float h0, d0, hb, db, hr, dr;
            bool dump;
            Interpolate(b, r, h0, d0, dump);
            const float eh = h0 - height, ed = d0 - distance;
            if (std::fabs(eh) < Close && std::fabs(ed) < Close) {
                ok = !dump;
                break;
            }
            constexpr float e = 0.004f;
            bool ignored;
            Interpolate(b + e, r, hb, db, ignored);
            Interpolate(b, r + e, hr, dr, ignored);
            const float a11 = (hb - h0) / e, a12 = (hr - h0) / e, a21 = (db - d0) / e, a22 = (dr - d0) / e;
            const float det = a11 * a22 - a12 * a21;
            // Near zero, boom and reach move the box in almost the same direction and the step
            // would blow up. This also happens with a setting at 1, where Interpolate clamps the
            // nudge away and its slopes read 0.
            if (std::fabs(det) < 1e-6f) break;
            // Solves the two equations for both errors at once. The cap of 0.05 per step keeps a
            // poor slope from throwing the search far from the last point.
            const float stepB = (a22 * eh - a12 * ed) / det, stepR = (-a21 * eh + a11 * ed) / det;
            b = std::clamp(b - std::clamp(stepB, -0.05f, 0.05f), 0.0f, 1.0f);
            r = std::clamp(r - std::clamp(stepR, -0.05f, 0.05f), 0.0f, 1.0f);
        }
        if (!ok) {
            if (line.empty()) continue;
            break;
        }
        // The rig moves smoothly from one point to the next, or the line ends.
        if (!line.empty() && (std::fabs(b - boom) > 0.05f || std::fabs(r - reach) > 0.08f)) break;
        boom = b;
        reach = r;
        // The rig is probed at the solved setting itself, so the waypoint holds a real pose and
        // not a blend of grid samples.
        line.push_back({b, r, probe(b, r)});
    }
    const int probes = static_cast<int>(line.size());
    // An empty line is stored too, which keeps the index tied to the distance: line n stands n
    // steps of PlumbStep beyond plumbNear.
    plumbLines.push_back(std::move(line));
    return probes;
}

engine::Vector3 ReachTable::Turn(engine::Vector3 p, float radians) const {
    return Turn(p, std::cos(radians), std::sin(radians));
}

engine::Vector3 ReachTable::Turn(engine::Vector3 p, float c, float s) {
    // A turn about the upright axis that takes +z toward +x as the angle grows.
    return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

// Swing counts whole turns: 0.25 past the reference with turnSign 1 is a quarter turn. Centres and
// the ray point turn about the pivot, while axes are directions and turn without it.
ReachTable::Sample ReachTable::Turned(const Sample& at, float swing) const {
    const float angle = turnSign * (swing - referenceSwing) * TwoPi;
    if (angle == 0.0f) return at;
    // One sine and cosine for the whole sample.
    const float c = std::cos(angle), s = std::sin(angle);
    Sample out = at;
    out.box.center = pivot + Turn(at.box.center - pivot, c, s);
    out.back.center = pivot + Turn(at.back.center - pivot, c, s);
    for (int k = 0; k < 3; ++k) {
        out.box.axis[k] = Turn(at.box.axis[k], c, s);
        out.back.axis[k] = Turn(at.back.axis[k], c, s);
    }
    out.ray = pivot + Turn(at.ray - pivot, c, s);
    return out;
}

engine::Vector3 ReachTable::TurnedPoint(engine::Vector3 at, float swing) const {
    const float angle = turnSign * (swing - referenceSwing) * TwoPi;
    if (angle == 0.0f) return at;
    return pivot + Turn(at - pivot, angle);
}

// The indices are not checked; they must lie in 0 to BoomSteps and 0 to ReachSteps.
ReachTable::Sample ReachTable::At(int boomIndex, int reachIndex, float swing) const {
    return Turned(samples[static_cast<size_t>(boomIndex) * (ReachSteps + 1) + reachIndex], swing);
}

float ReachTable::SwingToward(engine::Vector3 point) const {
    const float heading = std::atan2(point.x - pivot.x, point.z - pivot.z);
    // Headings of 3.0 and -3.0 differ by 6.0, which the loops bring to about -0.283, the short way
    // round.
    float delta = heading - referenceHeading;
    while (delta > 3.14159265f) delta -= TwoPi;
    while (delta < -3.14159265f) delta += TwoPi;
    float swing = referenceSwing + delta / (TwoPi * turnSign);
    // Wraps into a single turn, so -0.1 becomes 0.9.
    swing -= std::floor(swing);
    return swing;
}

}  // namespace game
