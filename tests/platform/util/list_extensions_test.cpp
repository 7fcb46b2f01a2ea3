/*
 * Checks how reordering and shuffling treat valid, out-of-range and empty lists, and that a pair
 * keeps its halves in order. The shuffle draws on the engine's global random generator, so the
 * test seeds it before each run it compares.
 */
#include "platform/util/list_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/util/pair.h"

namespace Tarkel::Jobyard {
namespace {

using List = std::vector<std::string>;

TEST(ListExtensions, MoveItemIndex) {
    struct Case {
        int from;
        int to;
        List expected;
    };
    // The destination is an index in the finished list: moving 0 to 2 turns a, b, c into b, c, a.
    // An index that is negative or equal to the size leaves the list as it was.
    const Case cases[] = {
        {0, 2, {"b", "c", "a"}}, {2, 0, {"c", "a", "b"}},  {1, 1, {"a", "b", "c"}},  {3, 0, {"a", "b", "c"}},
        {0, 3, {"a", "b", "c"}}, {-1, 0, {"a", "b", "c"}}, {0, -1, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        List list = {"a", "b", "c"};
        ListExtensions::MoveItemIndex(list, c.from, c.to);
        EXPECT_EQ(list, c.expected) << c.from << " -> " << c.to;
    }
    List empty;
    ListExtensions::MoveItemIndex(empty, 0, 0);
    // A null pointer gives nothing to deduce the element type from, so it is named here.
    ListExtensions::MoveItemIndex<std::string>(nullptr, 0, 0);
    EXPECT_TRUE(empty.empty());
}

TEST(ListExtensions, ShuffleKeepsTheElementsAndFollowsTheSeed) {
    List empty;
    ListExtensions::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
    List one = {"only"};
    ListExtensions::Shuffle(one);
    EXPECT_EQ(one, List{"only"});

    std::vector<int> numbers(50);
    for (int i = 0; i < 50; ++i) numbers[static_cast<std::size_t>(i)] = i;
    engine::Random::Seed(7);
    std::vector<int> first = numbers;
    ListExtensions::Shuffle(first);
    engine::Random::Seed(7);
    std::vector<int> second = numbers;
    ListExtensions::Shuffle(second);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, numbers);
    // The input was ascending, so sorting must restore it exactly unless an element was lost or
    // duplicated.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, numbers);
}

TEST(Pair, HoldsBothHalvesInOrder) {
    const Pair<std::string> same("levelName", "\"dirt1\"");
    EXPECT_EQ(same.One, "levelName");
    EXPECT_EQ(same.Two, "\"dirt1\"");
    const Pair<int, std::string> mixed(3, "three");
    EXPECT_EQ(mixed.One, 3);
    EXPECT_EQ(mixed.Two, "three");
}

}  // namespace
}  // namespace Tarkel::Jobyard
