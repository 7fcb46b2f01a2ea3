#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Tarkel::Net {

// A map that enumerates its entries in the order they were first added, as the request headers
// must go out and be written in a stable order.
template <typename TKey, typename TValue>
class OrderedDictionary {
public:
    using Entry = std::pair<TKey, TValue>;

    bool ContainsKey(const TKey& key) const { return Find(key) != nullptr; }
    // The value for key, or nullptr.
    const TValue* Find(const TKey& key) const {
        for (const Entry& entry : entries_) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }
    // Sets the value of an existing key in place, or appends the pair.
    void Set(const TKey& key, TValue value) {
        for (Entry& entry : entries_) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        entries_.emplace_back(key, std::move(value));
    }
    bool Remove(const TKey& key) {
        auto found =
            std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.first == key; });
        if (found == entries_.end()) return false;
        entries_.erase(found);
        return true;
    }
    void Clear() { entries_.clear(); }
    std::size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const OrderedDictionary&) const = default;

private:
    std::vector<Entry> entries_;
};

using HeaderMap = OrderedDictionary<std::string, std::string>;

// A map that can pass through the JSON record writer: `dict` is the live map and is never
// written; `keys` and `vals` are its written form, two lists of equal length. (The name is
// spelled so on purpose: stored cache files and other platform code know it by it.)
template <typename TKey, typename TValue>
class SerializableDictionay {
public:
    OrderedDictionary<TKey, TValue> dict;
    std::vector<TKey> keys;
    std::vector<TValue> vals;

    SerializableDictionay() = default;
    // A copy of `source`: each pair goes into dict, its key into keys and its value into vals.
    explicit SerializableDictionay(const OrderedDictionary<TKey, TValue>& source) {
        for (const auto& [key, value] : source) {
            dict.Set(key, value);
            keys.push_back(key);
            vals.push_back(value);
        }
    }

    // Before writing: keys and vals anew from dict, in its order.
    void OnBeforeSerialize() {
        keys.clear();
        vals.clear();
        for (const auto& [key, value] : dict) {
            keys.push_back(key);
            vals.push_back(value);
        }
    }

    // After reading: dict gets keys[i] -> vals[i] for each index below the shorter list's length.
    void OnAfterDeserialize() {
        const std::size_t count = std::min(keys.size(), vals.size());
        for (std::size_t i = 0; i < count; ++i) dict.Set(keys[i], vals[i]);
    }
};

}  // namespace Tarkel::Net
