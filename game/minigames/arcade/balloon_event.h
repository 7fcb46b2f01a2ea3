#pragma once
#include <functional>
#include <vector>

namespace game {

class BalloonController;

// A balloon's pop: the balloon that popped and whether the player's cutter did it (false for a
// pop by an explosion). Listeners belong to one balloon: a cloned balloon starts with none.
class BalloonEvent {
public:
    using Listener = std::function<void(BalloonController& balloon, bool byPlayer)>;

    BalloonEvent() = default;
    BalloonEvent(const BalloonEvent&) {}
    BalloonEvent& operator=(const BalloonEvent&) { return *this; }

    // Returns an id for RemoveListener.
    int AddListener(Listener listener);
    void RemoveListener(int id);
    // Calls the listeners in the order they were added; one added meanwhile waits for the next pop.
    void Invoke(BalloonController& balloon, bool byPlayer) const;
    int listenerCount() const { return static_cast<int>(listeners.size()); }

private:
    struct Entry {
        int id = 0;
        Listener listener;
    };
    std::vector<Entry> listeners;
    int nextId = 0;
};

}  // namespace game
