#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/base/random.h"

namespace Tarkel::Jobyard {

struct ListExtensions {
    // Moves the element at `from` to `to`, an index into the list without that element. Does
    // nothing for a missing or empty list or an index that is negative or not below the count.
    template <typename T>
    static void MoveItemIndex(std::vector<T>* list, int from, int to) {
        if (list == nullptr || list->empty()) return;
        const int count = static_cast<int>(list->size());
        if (from < 0 || from >= count || to < 0 || to >= count) return;
        T item = std::move((*list)[static_cast<std::size_t>(from)]);
        list->erase(list->begin() + from);
        list->insert(list->begin() + to, std::move(item));
    }
    template <typename T>
    static void MoveItemIndex(std::vector<T>& list, int from, int to) {
        MoveItemIndex(&list, from, to);
    }

    // Fisher-Yates from the end, drawing from the game's random source.
    template <typename T>
    static void Shuffle(std::vector<T>& list) {
        for (std::size_t n = list.size(); n >= 1; --n) {
            const int k = engine::Random::Range(0, static_cast<int>(n));
            std::swap(list[static_cast<std::size_t>(k)], list[n - 1]);
        }
    }
};

}  // namespace Tarkel::Jobyard
