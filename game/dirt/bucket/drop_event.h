#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "game/dirt/bucket/drop_event_args.h"

namespace game {

// A multicast event of the drop record: handlers receive the sender and the arguments.
template <class Sender>
class DropEvent {
public:
    using Handler = std::function<void(Sender& sender, const DropEventArgs& e)>;

    DropEvent() = default;
    // A copy (a cloned bucket) starts without subscribers.
    DropEvent(const DropEvent&) {}
    DropEvent& operator=(const DropEvent&) { return *this; }

    // Returns a token for Unsubscribe.
    int Subscribe(Handler handler) {
        handlers.push_back({++lastToken, std::move(handler)});
        return lastToken;
    }
    void Unsubscribe(int token) {
        std::erase_if(handlers, [token](const Entry& entry) { return entry.token == token; });
    }
    bool HasSubscribers() const { return !handlers.empty(); }
    void Raise(Sender& sender, const DropEventArgs& e) {
        // A handler may subscribe or unsubscribe while the event runs.
        const std::vector<Entry> current = handlers;
        for (const Entry& entry : current) entry.handler(sender, e);
    }

private:
    struct Entry {
        int token = 0;
        Handler handler;
    };
    std::vector<Entry> handlers;
    int lastToken = 0;
};

}  // namespace game
