#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Tarkel::Jobyard {

// The listeners of an event. Add returns an id for Remove. Invoke calls the listeners in the order
// they were added; a listener may add or remove listeners while it runs: one added then waits for
// the next Invoke, one removed before its turn is not called.
template <typename... Args>
class ListenerList {
public:
    using Listener = std::function<void(Args...)>;

    int Add(Listener listener) {
        auto entry = std::make_shared<Entry>();
        entry->id = ++lastId_;
        entry->listener = std::move(listener);
        entries_.push_back(entry);
        return entry->id;
    }

    // False when no listener has that id.
    bool Remove(int id) {
        auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [id](const std::shared_ptr<Entry>& e) { return e->id == id; });
        if (found == entries_.end()) return false;
        (*found)->removed = true;
        entries_.erase(found);
        return true;
    }

    void Invoke(Args... args) const {
        const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (const auto& entry : snapshot) {
            if (!entry->removed && entry->listener) entry->listener(args...);
        }
    }

    std::size_t Count() const { return entries_.size(); }
    void Clear() {
        for (auto& entry : entries_) entry->removed = true;
        entries_.clear();
    }

private:
    struct Entry {
        int id = 0;
        bool removed = false;
        Listener listener;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    int lastId_ = 0;
};

}  // namespace Tarkel::Jobyard
