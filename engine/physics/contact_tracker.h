#pragma once
// Turns the touching pairs of each physics step into enter/stay/exit notifications.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace engine::detail {

struct ColliderState;

// One touching point, its normal pointing from the pair's second collider toward its first.
struct ContactSample {
    Vector3 point;
    Vector3 normal;
    float separation = 0.0f;
};

class ContactTracker {
public:
    // Starts gathering the pairs that touch after a step.
    void BeginStep();
    // A touching point of first and second (first has the lower seq). sample is null for a
    // trigger pair; impulse is what the point gave first.
    void Observe(ColliderState& first, ColliderState& second, bool trigger, const ContactSample* sample,
                 Vector3 impulse);
    // Compares the gathered pairs with the previous step's and sends the notifications:
    // exits owed since the last step, then this step's exits, enters and stays, each in pair
    // order, then exits owed by colliders removed meanwhile.
    void EndStepAndDispatch();

    // A collider left the world (disabled, deactivated, destroyed): each of its pairs that
    // reported an enter owes an exit, delivered after the running dispatch or, outside one,
    // with the next step's notifications.
    void ColliderRemoved(ColliderState& state);
    // Delivers owed exits now (the collider they name is about to be freed).
    void DeliverOwedExits();
    bool Owes(const ColliderState& state) const;
    // Drops the collider's pairs and owed exits without notifying (its memory is going away
    // outside the runtime's destroy step, e.g. at process exit).
    void Forget(ColliderState& state);
    // The colliders it currently touches.
    void Partners(const ColliderState& state, std::vector<ColliderState*>& out) const;

    bool Dispatching() const { return dispatching; }
    // Forgets everything without notifying (a reset).
    void Clear();

private:
    struct Pair {
        uint64_t key = 0;
        ColliderState* first = nullptr;
        ColliderState* second = nullptr;
        bool trigger = false;
        bool entered = false;
        uint32_t seenStep = 0;
        std::vector<ContactSample> contacts;
        Vector3 impulse;
    };
    // What an exit needs once its pair is gone.
    struct Ended {
        uint64_t key = 0;
        ColliderState* first = nullptr;
        ColliderState* second = nullptr;
        bool trigger = false;
        Handle<Rigidbody> firstBody, secondBody;
        Handle<SceneObject> firstBodyObject, secondBodyObject;
        Vector3 firstVelocity, secondVelocity;
    };
    enum class Phase { Exit, Enter, Stay };
    struct Event {
        Phase phase = Phase::Stay;
        uint64_t key = 0;
        size_t ended = 0;
    };

    Pair* Find(uint64_t key);
    void Erase(uint64_t key);
    Ended EndedFrom(const Pair& pair) const;
    void DeliverEnded(const Ended& ended);
    void DeliverPair(Phase phase, const Pair& pair);
    void DeliverOwedLoop();

    std::vector<Pair> pairs;
    std::unordered_map<uint64_t, size_t> index;
    std::vector<uint64_t> seenKeys;
    std::vector<Ended> owed;
    size_t owedDelivered = 0;
    uint32_t step = 0;
    bool dispatching = false;
};

}  // namespace engine::detail
