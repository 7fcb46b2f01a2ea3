/*
 * Passes a job's verdict or failure to the rater or failer bound in its service slot, and drops it
 * when the slot is empty.
 */
#include "game/objectives/job_result.h"

#include "engine/core/service_slot.h"

namespace game::job {

bool HasRater() { return engine::ServiceSlot<JobRater>::Get() != nullptr; }

void Rate(bool correct) {
    if (JobRater* rater = engine::ServiceSlot<JobRater>::Get()) rater->Rate(correct);
}

void Fail(FailKind kind) {
    if (JobFailer* failer = engine::ServiceSlot<JobFailer>::Get()) failer->Fail(kind);
}

}  // namespace game::job
