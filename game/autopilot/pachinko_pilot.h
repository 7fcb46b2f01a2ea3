#pragma once
#include <vector>

#include "engine/core/object.h"
#include "game/autopilot/carry_job.h"

namespace game {

class PachinkoController;
class RockDigAndDropController;

// The pachinko job for the carry pilot: the balls waiting on the yard, nearest first, each tipped
// into the board's hopper over the column of a coloured bucket still empty (the first of them;
// once all hold a ball, the middle of the board). The pins and the bucket's tipping carry a ball
// sideways, so the aim learns: where the last ball ended shifts the next one's aim across the
// board by half the miss.
class PachinkoPilot : public CarryJob {
public:
    // From now on every scene loaded with a rig, a rock bucket and a pachinko game gets a carry
    // pilot playing this job.
    static void InstallForLevels();

    bool Bind() override;
    ExcavatorAnimatorController* Rig() override;
    engine::Transform* Volume() override;
    engine::Transform* DropPoint() override;
    bool Carrying() const override;
    bool Over() const override;
    std::optional<engine::Vector3> NextPick(engine::Vector3 near) override;
    void Skip(engine::Vector3 pick) override;
    bool Waiting() const override;
    engine::Vector3 DropTarget() override;
    // The hopper's rim lies this far above its slot.
    float Clearance() const override { return 0.35f; }

private:
    // Balls in each bin, left to right: the left misses, blue, red, green, yellow, the right
    // misses (the miss counter counts both edges; a miss is put on the side of the aim).
    struct BinCounts {
        int bins[6] = {};
    };
    BinCounts Counts(float aimLocal) const;
    // Where the last ball ended, against the aim: the aim's shift from then on.
    void Learn();

    engine::Handle<ExcavatorAnimatorController> rig;
    engine::Handle<RockDigAndDropController> bucket;
    engine::Handle<PachinkoController> game;
    std::vector<engine::Vector3> skipped;
    // Across the board (its local x, metres): the shift added to every aim, the last aim and the
    // bins as they were when it was made.
    float aimShift = 0.0f;
    float lastAim = 0.0f;
    bool learning = false;
    BinCounts before;
};

}  // namespace game
