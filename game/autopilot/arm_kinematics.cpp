// The rig has no closed-form arm: its bones follow animation clips, one per channel. So the
// forward kinematics shows a pose on the animator (no time passing) and reads the bucket's
// transforms, and the inverse kinematics searches those shown poses: the swing that points the
// arm at the target, a coarse grid of boom and reach, then shrinking steps on all three. The
// pose shown before is put back after every search.
#include "game/autopilot/arm_kinematics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "game/dirt/bucket/bucket_dig_and_drop_controller.h"
#include "game/excavator/excavator_animator_controller.h"

namespace game {

namespace {

// Heading around the vertical axis with height ignored: 0 points along +z, and a target straight
// toward +x gives a quarter turn (about 1.571).
float Azimuth(engine::Vector3 from, engine::Vector3 to) { return std::atan2(to.x - from.x, to.z - from.z); }

// The shorter way round between two headings, from 0 to pi. Headings of 3.0 and -3.0 differ by
// 6.0, which is past pi, so the result is 6.283 - 6.0 = 0.283; a plain difference would rate two
// nearly equal headings as far apart.
float AngleBetween(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 6.2831853f);
    return d > 3.14159265f ? 6.2831853f - d : d;
}

float Distance(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The angle is read from the volume's parent, the bucket bone, and from the volume itself only
// when it has no parent.
bool IsDumping(const engine::Transform& bucketVolume) {
    const engine::Transform* bone = bucketVolume.parent();
    return BucketDigAndDropController::IsDumpingAngle((bone ? bone : &bucketVolume)->eulerAngles().z);
}

// Without a collider the centre and size stay at their defaults, so the box shrinks to a point at
// the transform's origin.
OrientedBox WorldBox(const engine::Transform& t, const engine::BoxCollider* box) {
    OrientedBox out;
    const engine::Vector3 center = box ? box->center.get() : engine::Vector3{};
    const engine::Vector3 size = box ? box->size.get() : engine::Vector3{};
    out.center = t.TransformPoint(center);
    // Half edges along the box's local axes. Transformed as vectors, they yield both results at
    // once: the length is the world half extent and the direction is the world axis.
    const engine::Vector3 units[3] = {{size.x * 0.5f, 0, 0}, {0, size.y * 0.5f, 0}, {0, 0, size.z * 0.5f}};
    for (int k = 0; k < 3; ++k) {
        const engine::Vector3 v = t.TransformVector(units[k]);
        out.extent[static_cast<size_t>(k)] = v.magnitude();
        // An edge of zero length has no direction to normalise, so the axis keeps the default it
        // was built with.
        out.axis[static_cast<size_t>(k)] = v.magnitude() > 0.0f ? v.normalized() : out.axis[static_cast<size_t>(k)];
    }
    return out;
}

}  // namespace

void ArmKinematics::Bind(ExcavatorAnimatorController* rig_, BucketDigAndDropController* bucket) {
    Bind(rig_, bucket ? &bucket->transform() : nullptr, bucket ? bucket->rayCenter.Get() : nullptr);
}

void ArmKinematics::Bind(ExcavatorAnimatorController* rig_, engine::Transform* volume_, engine::Transform* dropPoint_) {
    rig = rig_;
    volume = volume_;
    dropPoint = dropPoint_;
}

// The tool serves as both volume and drop point, so BucketAt, and with it Solve, work on the
// tool's own position.
void ArmKinematics::BindTool(ExcavatorAnimatorController* rig_, engine::Transform* tool_) { Bind(rig_, tool_, tool_); }

// Reach is read from the same channel that Show drives under the current scheme, so a pose taken
// here can be handed back to Show. The pose holds no bucket value of its own; Show derives it from
// reach.
ArmPose ArmKinematics::Current() const {
    ArmPose p;
    if (const ExcavatorAnimatorController* r = rig.Get()) {
        p.boom = r->boom.NormalizedTime();
        p.reach = r->controls != 0 ? r->stick.NormalizedTime() : r->stickAndBucket.NormalizedTime();
        p.swing = r->rotate.NormalizedTime();
    }
    return p;
}

bool ArmKinematics::Realistic() const {
    const ExcavatorAnimatorController* r = rig.Get();
    return r && r->controls != 0;
}

float ArmKinematics::BucketFollowing(float reach) {
    // The combined channel turns the bucket 309 -> 232 -> 329 degrees over reach 0 -> 0.7 -> 1;
    // the bucket channel alone turns it 194 -> 384 over 0 -> 1.
    const float t = std::clamp(reach, 0.0f, 1.0f);
    // Two straight pieces that meet at reach 0.7. There the angle is 309 - 77 = 232, and (232 -
    // 194) / 190 gives a bucket value of 0.2; reach 0 gives about 0.605 and reach 1 about 0.711.
    // Changing either clip's angles means changing these numbers with them.
    const float angle = t < 0.7f ? 309.0f - 77.0f * t / 0.7f : 232.0f + 97.0f * (t - 0.7f) / 0.3f;
    return (angle - 194.0f) / 190.0f;
}

void ArmKinematics::Show(const ArmPose& pose) {
    ExcavatorAnimatorController* r = rig.Get();
    engine::Animator* anim = r ? r->animator.Get() : nullptr;
    if (!anim) return;
    anim->Play(r->boom.clipName, r->boom.layer, pose.boom);
    if (r->controls != 0) {
        anim->Play(r->stick.clipName, r->stick.layer, pose.reach);
        anim->Play(r->bucket.clipName, r->bucket.layer, BucketFollowing(pose.reach));
    } else {
        anim->Play(r->stickAndBucket.clipName, r->stickAndBucket.layer, pose.reach);
    }
    anim->Play(r->rotate.clipName, r->rotate.layer, pose.swing);
    // A zero time step has the animator apply the states just set, so transforms read right after
    // this call belong to the new pose.
    anim->Update(0.0f);
}

// Without a volume the answer is the zero vector, even when a drop point is bound.
engine::Vector3 ArmKinematics::BucketAt(const ArmPose& pose) {
    Show(pose);
    const engine::Transform* v = volume.Get();
    if (!v) return {};
    if (const engine::Transform* centre = dropPoint.Get()) return centre->position();
    return v->position();
}

engine::Vector3 ArmKinematics::VolumeAt(const ArmPose& pose) {
    Show(pose);
    return LiveBox().center;
}

bool ArmKinematics::Dumping() const {
    const engine::Transform* v = volume.Get();
    return v && IsDumping(*v);
}

// Needs a bound rig: the searches and BeginTable check for one before they get here.
engine::Vector3 ArmKinematics::Pivot() const {
    const ExcavatorAnimatorController* r = rig.Get();
    const engine::Transform* twist = r->transform().Find("Bone_Base/Bone_Twist");
    return twist ? twist->position() : r->transform().position();
}

// Tries 101 swings, 0.01 apart, at half boom and half reach and keeps the one whose heading is
// closest. On a tie the lower swing stays. The rig is left showing the last swing tried, so
// callers take the shown pose beforehand and put it back afterwards.
float ArmKinematics::SwingToward(engine::Vector3 target) {
    const engine::Vector3 pivot = Pivot();
    const float wanted = Azimuth(pivot, target);
    float bestAngle = 1e9f;
    float swing = Current().swing;
    for (int i = 0; i <= 100; ++i) {
        ArmPose p{0.5f, 0.5f, i / 100.0f};
        const float a = AngleBetween(Azimuth(pivot, BucketAt(p)), wanted);
        if (a < bestAngle) bestAngle = a, swing = p.swing;
    }
    return swing;
}

ArmPose ArmKinematics::Solve(engine::Vector3 target, float* residual) { return SolveFor(target, false, residual); }

ArmPose ArmKinematics::SolveVolume(engine::Vector3 target, float* residual) { return SolveFor(target, true, residual); }

// Without a rig this returns the all-zero pose and leaves residual unwritten.
ArmPose ArmKinematics::SolveFor(engine::Vector3 target, bool volumeCentre, float* residual) {
    const ArmPose shown = Current();
    ArmPose best = shown;
    if (!rig.Get()) return best;
    // The swing first: the swing channel that points the arm at the target.
    best.swing = SwingToward(target);
    // Then boom and stick on a coarse grid, refined by shrinking steps on all three. Grabbing
    // with the volume, a pose that tips the bucket would let go of the load at once.
    auto miss = [&](const ArmPose& p) {
        if (!volumeCentre) return Distance(BucketAt(p), target);
        const float d = Distance(VolumeAt(p), target);
        // Dumping reads the pose VolumeAt has just shown, so the order matters. The penalty
        // outweighs any real distance but stays below the starting 1e9, so if every pose tips, the
        // nearest tipping one still comes back, with a residual above a million.
        return Dumping() ? d + 1e6f : d;
    };
    float bestDistance = 1e9f;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            // 21 by 21 poses spaced 0.05 apart, with the swing held at the value found first.
            ArmPose p{i / 20.0f, j / 20.0f, best.swing};
            const float d = miss(p);
            if (d < bestDistance) bestDistance = d, best = p;
        }
    // Starts at half the grid spacing and halves down through 0.0125, 0.00625 and 0.003125 to
    // 0.0015625; the next half falls below 0.001 and ends the search. A step size is repeated
    // until no move along a single axis helps.
    for (float step = 0.025f; step > 0.001f; step *= 0.5f) {
        bool improved = true;
        while (improved) {
            improved = false;
            for (int axis = 0; axis < 3; ++axis)
                for (float sign : {-1.0f, 1.0f}) {
                    ArmPose p = best;
                    float& v = axis == 0 ? p.boom : axis == 1 ? p.reach : p.swing;
                    // Values stop at the ends of the clips: 0.98 plus a step of 0.025 becomes 1.
                    // Swing does not wrap from 1 round to 0 here.
                    v = std::clamp(v + sign * step, 0.0f, 1.0f);
                    const float d = miss(p);
                    // The small margin demands a real gain, so rounding noise cannot keep the loop
                    // going back and forth between equal poses.
                    if (d + 1e-5f < bestDistance) bestDistance = d, best = p, improved = true;
                }
        }
    }
    Show(shown);
    if (residual) *residual = bestDistance;
    return best;
}

// When no boom tips high enough above the target, the pose shown at the start comes back with a
// residual of 1e9, so callers need the residual to tell a solution from none. The swing comes
// straight from SwingToward and is not refined.
ArmPose ArmKinematics::SolveTip(engine::Vector3 target, float clearance, float* residual) {
    const ArmPose shown = Current();
    ArmPose best = shown;
    if (!rig.Get()) return best;
    const float swing = SwingToward(target);
    float bestDistance = 1e9f;
    for (int i = 0; i <= 50; ++i) {
        const float boom = i / 50.0f;
        for (int j = 0; j <= 200; ++j) {
            // Reach runs from 0.5 to 1 in steps of 0.0025, fine enough to place the start of
            // tipping closely.
            const ArmPose p{boom, 0.5f + j * 0.0025f, swing};
            const engine::Vector3 at = BucketAt(p);
            if (!Dumping()) continue;
            // The first tipping reach of this boom: where the load leaves.
            if (at.y >= target.y + clearance) {
                const float dx = at.x - target.x, dz = at.z - target.z;
                const float d = std::sqrt(dx * dx + dz * dz);
                if (d < bestDistance) bestDistance = d, best = p;
            }
            // Stops at the first tipping reach even when it is too low: the load would already
            // have left there, so a higher point further out is no use for this boom.
            break;
        }
    }
    Show(shown);
    if (residual) *residual = bestDistance;
    return best;
}

OrientedBox ArmKinematics::LiveBox() const {
    const engine::Transform* v = volume.Get();
    if (!v) return {};
    return WorldBox(*v, v->GetComponent<engine::BoxCollider>());
}

// The back volume is looked up by path under the bucket bone, the dig volume's parent. A rig
// without it gets a default box.
OrientedBox ArmKinematics::LiveBack() const {
    const engine::Transform* v = volume.Get();
    const engine::Transform* bone = v ? v->parent() : nullptr;
    const engine::Transform* back = bone ? bone->Find("BucketShape/BoundsBack") : nullptr;
    if (!back) return {};
    return WorldBox(*back, back->GetComponent<engine::BoxCollider>());
}

namespace {

// Tables of the machines met so far, newest last; a few machines' worth.
struct KeptTable {
    std::string key;
    ReachTable table;
};
// One list shared by all ArmKinematics objects, made on first use and kept until the program ends,
// which is how a table outlives the level it was built in.
std::vector<KeptTable>& KeptTables() {
    static std::vector<KeptTable> kept;
    return kept;
}
constexpr size_t KeptTablesMax = 4;

// Writes the exact bit pattern as a number, 1.0 becoming "1065353216,", so keys match only for
// identical floats and no decimal rounding can make two placements look alike.
void AddBits(std::string& key, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    key += std::to_string(bits);
    key += ',';
}

// The separators keep neighbouring fields from running together.
void AddChannel(std::string& key, const AnimationValues& channel) {
    key += channel.clipName;
    key += '@';
    key += std::to_string(channel.layer);
    key += ';';
}

}  // namespace

// Goes over all five channels whichever scheme is active, with the scheme itself added after them.
// Anything new that changes the sampled bucket belongs in this key too, or a table could be
// offered to a machine it does not fit.
std::string ArmKinematics::TableKey(const ExcavatorAnimatorController& r, engine::Vector3 pivot,
                                    float reference) const {
    std::string key = r.sceneObject().name + '|';
    for (const AnimationValues* channel : {&r.boom, &r.stick, &r.bucket, &r.stickAndBucket, &r.rotate})
        AddChannel(key, *channel);
    key += std::to_string(r.controls) + '|';
    for (float f : r.transform().localToWorldMatrix().m) AddBits(key, f);
    for (float f : {pivot.x, pivot.y, pivot.z, reference}) AddBits(key, f);
    if (const engine::Transform* v = volume.Get()) key += v->name();
    return key;
}

const ReachTable* ArmKinematics::CachedTable(const std::string& key) {
    for (const KeptTable& k : KeptTables())
        if (k.key == key) return &k.table;
    return nullptr;
}

void ArmKinematics::KeepTable(const std::string& key, const ReachTable& table) {
    auto& kept = KeptTables();
    // Dropping the old entry for this key first means that replacing a table in a full list does
    // not push out another machine's. With four kept, a fifth key removes the oldest.
    std::erase_if(kept, [&](const KeptTable& k) { return k.key == key; });
    if (kept.size() >= KeptTablesMax) kept.erase(kept.begin());
    kept.push_back({key, table});
}

bool ArmKinematics::BuildTable(ReachTable& table) {
    if (!BeginTable(table)) return false;
    for (;;) {
        // A fresh, practically unlimited budget on each pass, because a replayed slice uses up
        // what it is given and a table taken over needs several passes.
        int work = 1 << 30;
        if (ContinueTable(table, work)) return true;
    }
}

// Describes whatever pose is on the rig, so the caller shows the grid point first and makes sure
// there is a volume.
ReachTable::Sample ArmKinematics::ReadSample() const {
    const engine::Transform* v = volume.Get();
    ReachTable::Sample s;
    s.box = LiveBox();
    s.back = LiveBack();
    s.ray = dropPoint ? dropPoint->position() : v->position();
    s.dumping = IsDumping(*v);
    return s;
}

bool ArmKinematics::BeginTable(ReachTable& table) {
    ExcavatorAnimatorController* r = rig.Get();
    const engine::Transform* v = volume.Get();
    if (!r || !v || !v->GetComponent<engine::BoxCollider>()) {
        engine::Log::Warning("Autopilot: the bucket has no dig volume to plan with");
        return false;
    }
    const engine::Vector3 pivot = Pivot();
    const ArmPose shown = Current();
    const float reference = shown.swing;
    // The same machine standing where it stood, turned as it was turned, has the same table: a
    // retried level or the next level with that machine takes it over once a few of its grid
    // points, shown again, give the very same bucket.
    const std::string key = TableKey(*r, pivot, reference);
    if (const ReachTable* cached = CachedTable(key)) {
        bool same = true;
        // Two opposite corners of the grid and one point inside it.
        for (const auto& [i, j] : {std::pair{0, 0}, std::pair{ReachTable::BoomSteps / 2, ReachTable::ReachSteps / 3},
                                   std::pair{ReachTable::BoomSteps, ReachTable::ReachSteps}}) {
            Show({ReachTable::Boom(i), ReachTable::Reach(j), reference});
            same = same && ReachTable::Same(ReadSample(), cached->Taken(i, j));
        }
        Show(shown);
        if (same) {
            table = *cached;
            // From here ContinueTable only counts slices down; the samples are already in place.
            replaySlices = table.buildSlices;
            ++tablesTakenOver;
            return true;
        }
    }
    // Which way a higher swing turns the arm.
    Show({0.5f, 0.5f, reference});
    const engine::Vector3 a = LiveBox().center;
    Show({0.5f, 0.5f, reference + 0.05f});
    const engine::Vector3 c = LiveBox().center;
    Show(shown);
    const float turned = std::atan2(c.x - pivot.x, c.z - pivot.z) - std::atan2(a.x - pivot.x, a.z - pivot.z);
    // The sine drops whole turns. Going from heading 3.1 to -3.1 gives -6.2, which looks like a
    // large negative turn, but its sine is about 0.08, so the sign is rightly positive.
    const float sign = std::sin(turned) >= 0.0f ? 1.0f : -1.0f;
    buildingKey = key;
    buildingReference = reference;
    // Clears what an earlier build left, since ContinueTable looks at these two before it samples
    // anything.
    replaySlices = 0;
    keepDue = false;
    table.BeginBuild(pivot, reference, sign);
    table.buildSlices = 0;
    table.lastSliceWork = 0;
    return true;
}

// Three stages, tested in this order: replaying a table taken over, making a postponed copy, and
// sampling the grid.
bool ArmKinematics::ContinueTable(ReachTable& table, int& work) {
    if (replaySlices > 0) {
        if (--replaySlices > 0) {
            // Slices before the last use up the frame's budget; the minimum keeps a budget that is
            // already overspent from being raised to 0. With three slices to replay, two calls
            // answer false and the third true.
            work = std::min(work, 0);
            return false;
        }
        // The last slice charges just what it cost in the real build, leaving the rest of the
        // budget to the caller.
        work -= table.lastSliceWork;
        return true;
    }
    if (keepDue) {
        // The copy kept for the machine's next level, in a slice of its own.
        keepDue = false;
        const int before = work;
        work -= KeepTableWork;
        ++table.buildSlices;
        table.lastSliceWork = before - work;
        // Kept after the slice count and cost are written, because the copy must carry both for a
        // later replay.
        KeepTable(buildingKey, table);
        return true;
    }
    if (table.Built()) return true;
    if (!volume.Get()) return false;
    const int before = work;
    const ArmPose shown = Current();
    // The swing fixed by BeginTable, not the one shown now: the rig may have swung between slices,
    // and the samples must share one swing.
    const float reference = buildingReference;
    const bool done = table.ContinueBuild(
        [&](float boom, float reach) {
            Show({boom, reach, reference});
            return ReadSample();
        },
        work);
    Show(shown);
    ++table.buildSlices;
    // The grid is whole, but the copy costs 4000. With 2500 left, the answer is false and the next
    // call makes the copy; with 6000 left, it is made at once and 2000 remain.
    if (done && work < KeepTableWork) {
        keepDue = true;
        return false;
    }
    if (done) {
        work -= KeepTableWork;
        table.lastSliceWork = before - work;
        KeepTable(buildingKey, table);
    }
    return done;
}

}  // namespace game
