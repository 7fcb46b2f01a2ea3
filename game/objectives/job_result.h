#pragma once
#include "engine/core/field_visitor.h"

namespace game {

// How a job can fail: a crash into a car, the dump truck's cab or another fatal hazard; the
// burst water main; the pachinko game running out of balls (which rates the level itself
// right before failing it).
GB_ENUM(FailKind, Crash, WaterMain, Pachinko)

// What a job check hands its verdict to. The level's score manager rates a finished job (the
// three stars, storage, the result scene), its failure manager ends a failed one. Each binds
// itself on creation through engine::ServiceSlot; a test binds a recording stand-in instead.
class JobRater {
public:
    virtual ~JobRater() = default;
    // The job is done; correct decides the correctness star. Only the first verdict counts.
    virtual void Rate(bool correct) = 0;
};

class JobFailer {
public:
    virtual ~JobFailer() = default;
    virtual void Fail(FailKind kind) = 0;
};

// The job checks' way to the level's rater and failer.
namespace job {

// The level has a rater: checks that only rate (and wait for effects to play first) run only then.
bool HasRater();
// Rate(correct) on the level's rater; nothing in a scene without one.
void Rate(bool correct);
// Fail(kind) on the level's failer; nothing in a scene without one.
void Fail(FailKind kind);

}  // namespace job
}  // namespace game
