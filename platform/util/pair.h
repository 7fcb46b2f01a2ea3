#pragma once

#include <utility>

namespace Tarkel::Jobyard {

// A pair of values. With one type argument both halves share it; the progress events use
// Pair<std::string>, the member name in One and its JSON value in Two.
template <typename T1, typename T2 = T1>
struct Pair {
    T1 One{};
    T2 Two{};

    Pair() = default;
    Pair(T1 one, T2 two) : One(std::move(one)), Two(std::move(two)) {}
};

}  // namespace Tarkel::Jobyard
