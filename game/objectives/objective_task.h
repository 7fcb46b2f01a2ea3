#pragma once

namespace game {

// What the task-complete manager asks of a job objective. The objectives themselves live with
// the jobs that count them (dirt, rocks, buckets), so the manager finds them by this interface
// on the scene's components.
class ObjectiveTask {
public:
    virtual ~ObjectiveTask() = default;
    virtual bool IsComplete() const = 0;
};

}  // namespace game
