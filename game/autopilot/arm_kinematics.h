#pragma once
#include <string>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "game/autopilot/reach_table.h"

namespace game {

class BucketDigAndDropController;
class ExcavatorAnimatorController;

// The rig's channel values, each the normalised time of its animation state.
struct ArmPose {
    float boom = 0.0f;
    // Stick and bucket together: the Simple scheme's combined channel, or under the Realistic
    // scheme the stick with the bucket following it (BucketFollowing).
    float reach = 0.0f;
    float swing = 0.0f;
};

// The pose the bucket is carried in: boom up, stick half out, bucket curled. High enough to
// clear the truck's sides.
inline constexpr float CarryBoom = 0.0f;
inline constexpr float CarryReach = 0.7f;

// The arm of one rig as its animation shows it: where the bucket is for given channel values
// (forward kinematics, by showing the pose and reading the bucket), and the values that put the
// bucket at a point (inverse kinematics, a search over shown poses). Every question put to it
// leaves the pose the rig showed before.
class ArmKinematics {
public:
    void Bind(ExcavatorAnimatorController* rig, BucketDigAndDropController* bucket);
    // Any bucket: its trigger volume (a child of the bucket bone, with the dig box) and the point
    // its loads leave from (nullptr: the volume's origin).
    void Bind(ExcavatorAnimatorController* rig, engine::Transform* volume, engine::Transform* dropPoint);
    // For a rig with another tool than the bucket (the arcade's drum cutter): the kinematics
    // reach for the tool's point.
    void BindTool(ExcavatorAnimatorController* rig, engine::Transform* tool);

    // The channel values the rig shows now (all 0 without a rig).
    ArmPose Current() const;
    // The rig runs the Realistic scheme: stick and bucket on channels of their own.
    bool Realistic() const;
    // The bucket channel value that holds the bucket at the angle the Simple scheme's combined
    // channel gives it at this reach (the stick's angles are the same in both schemes), so a
    // Realistic rig digs and tips as a Simple one does.
    static float BucketFollowing(float reach);
    // Shows the pose at once, without the animator's time passing.
    void Show(const ArmPose& pose);
    // Where the bucket is with the given channel values: the point its loads leave from. Leaves
    // the rig showing that pose.
    engine::Vector3 BucketAt(const ArmPose& pose);
    // The middle of the bucket's dig volume with the given channel values (what it grabs with).
    engine::Vector3 VolumeAt(const ArmPose& pose);
    // The channel values that put the bucket nearest to a world point; residual gets the
    // distance left in metres.
    ArmPose Solve(engine::Vector3 target, float* residual = nullptr);
    // The same for the middle of the dig volume, among the poses that do not tip the bucket.
    ArmPose SolveVolume(engine::Vector3 target, float* residual = nullptr);
    // The pose that tips the bucket with its drop point straight above a world point, at least
    // clearance above it: for each boom the first reach at which the bucket tips (as the stick
    // goes out, the load leaves there), the boom whose drop point comes nearest. residual gets
    // the distance left across.
    ArmPose SolveTip(engine::Vector3 target, float clearance, float* residual = nullptr);
    // The bucket is at its dumping angle as the rig shows it now.
    bool Dumping() const;

    // The bucket's dig volume as the rig shows it now.
    OrientedBox LiveBox() const;
    // The bucket's back volume (stops the boom while anything is in it) as the rig shows it now.
    OrientedBox LiveBack() const;
    // Fills the table from the rig's own poses at the swing it shows now; false (with a
    // warning) when the bucket has no dig volume.
    bool BuildTable(ReachTable& table);
    // The same a slice at a time, so that no frame waits for the whole table: BeginTable (false,
    // with the warning, without a dig volume), then ContinueTable until it answers true, with the
    // work ReachTable::ContinueBuild counts. Each slice leaves the pose the rig showed before it.
    // A table taken over is whole at once but still answers over the slices its build took,
    // spending what they spent, so a seed plays the same frames whether or not the table was
    // kept from an earlier level.
    bool BeginTable(ReachTable& table);
    bool ContinueTable(ReachTable& table, int& work);
    // What the slice that completes a table adds for keeping a copy of it.
    static constexpr int KeepTableWork = 4000;
    // How many tables BuildTable took over from an earlier build of the same machine.
    static int TablesTakenOver() { return tablesTakenOver; }

private:
    // What the table depends on beyond the grid's poses: the machine, its channels, where it
    // stands and how it is turned.
    std::string TableKey(const ExcavatorAnimatorController& r, engine::Vector3 pivot, float reference) const;
    // A table kept for the key (valid until the next KeepTable), or nullptr.
    static const ReachTable* CachedTable(const std::string& key);
    static void KeepTable(const std::string& key, const ReachTable& table);
    static inline int tablesTakenOver = 0;

    // Where the house turns: the twist bone, or the rig's origin.
    engine::Vector3 Pivot() const;

    // The swing that points the arm at a world point, with the arm shown at a middle pose.
    float SwingToward(engine::Vector3 target);
    ArmPose SolveFor(engine::Vector3 target, bool volumeCentre, float* residual);

    // The bucket as the rig shows it now, for the table.
    ReachTable::Sample ReadSample() const;

    engine::Handle<ExcavatorAnimatorController> rig;
    // The table being built: its key and the swing it is taken at.
    std::string buildingKey;
    float buildingReference = 0.0f;
    // A table taken over: the slices of its build still to answer.
    int replaySlices = 0;
    // The table is whole but the slice that finished it had no work left to keep a copy.
    bool keepDue = false;
    engine::Handle<engine::Transform> volume;
    engine::Handle<engine::Transform> dropPoint;
};

}  // namespace game
