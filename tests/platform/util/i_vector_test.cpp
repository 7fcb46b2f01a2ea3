/*
 * Checks integer vector arithmetic, hashing, equality and conversion helpers against values worked
 * out by hand. The tests share no state and each builds its own vectors. Edge inputs sit beside
 * ordinary ones: zero divisors, INT_MIN and INT_MAX, and comparisons between the two vector types.
 */
#include <gtest/gtest.h>

#include <climits>
#include <unordered_set>

#include "platform/util/i_vector2.h"
#include "platform/util/i_vector2_extensions.h"
#include "platform/util/i_vector3.h"
#include "platform/util/i_vector3_extensions.h"

namespace Tarkel::Jobyard {
namespace {

TEST(IVector2, DivisionTruncatesTowardZeroAndZeroDivisorGivesZero) {
    struct Case {
        IVector2 v;
        int divisor;
        IVector2 expected;
    };
    // The negative inputs separate truncation from flooring: -9 / 4 must give -2, where flooring
    // would give -3.
    const Case cases[] = {
        {{7, -7}, 2, {3, -3}},
        {{7, -7}, 0, {0, 0}},
        {{7, -7}, -1, {-7, 7}},
        {{-9, 9}, 4, {-2, 2}},
        {{INT_MIN, 5}, -1, {INT_MIN, -5}},  // wraps rather than trapping
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v / c.divisor, c.expected) << IVector2Extensions::toString(c.v) << " / " << c.divisor;
    }
    EXPECT_EQ(IVector3(7, -7, 9) / 0, IVector3::zero());
    EXPECT_EQ(IVector3(7, -7, 9) / 2, IVector3(3, -3, 4));
}

TEST(IVector2, ArithmeticWrapsAndNeverChangesOperands) {
    const IVector2 a(INT_MAX, 1);
    // The one-argument constructor fills both components, so this adds 1 to each: INT_MAX wraps to
    // INT_MIN and 1 becomes 2.
    const IVector2 b = a + IVector2(1);
    EXPECT_EQ(b, IVector2(INT_MIN, 2));
    EXPECT_EQ(a, IVector2(INT_MAX, 1));
    EXPECT_EQ(IVector2(3, 4) * -2, IVector2(-6, -8));
    EXPECT_EQ(IVector2(3, 4) - IVector2(5, 1), IVector2(-2, 3));
    IVector2 counter(1, 2);
    EXPECT_EQ(counter++, IVector2(1, 2));
    EXPECT_EQ(counter, IVector2(2, 3));
    EXPECT_EQ(--counter, IVector2(1, 2));
    IVector3 c3(0, 0, 0);
    ++c3;
    EXPECT_EQ(c3, IVector3(1));
}

TEST(IVector2, EqualityHashesAndComparers) {
    EXPECT_NE(IVector2(1, 2), IVector2(2, 1));
    // The comparer's hash is symmetric, 1 ^ 2 = 2 ^ 1 = 3, so swapped components collide and a set
    // must tell them apart by equality.
    EXPECT_EQ(IVector2Comp::GetHashCode({1, 2}), 3);
    EXPECT_EQ(IVector2Comp::GetHashCode({2, 1}), 3);
    // The member hash depends on order: 637 + 7 * x + y here, and 4459 + 49 * x + 7 * y + z for
    // three components.
    EXPECT_EQ(IVector2().GetHashCode(), 637);
    EXPECT_EQ(IVector2(2, 3).GetHashCode(), 637 + 14 + 3);
    EXPECT_EQ(IVector3().GetHashCode(), 4459);
    EXPECT_EQ(IVector3(1, 2, 3).GetHashCode(), 4459 + 49 + 14 + 3);
    EXPECT_EQ(IVector3Comp::GetHashCode({1, 2, 3}), 1 ^ 2 ^ 3);
    // The product exceeds int, so the expected value is computed unsigned and cast back, giving
    // INT_MIN + 630.
    EXPECT_EQ(IVector2(INT_MAX, 0).GetHashCode(), static_cast<int>(637u + 7u * 2147483647u));

    EXPECT_TRUE(IVector2(1, 2).Equals(std::any(IVector2(1, 2))));
    EXPECT_FALSE(IVector2(1, 2).Equals(std::any()));
    // A different vector type is unequal even when x and y match.
    EXPECT_FALSE(IVector2(1, 2).Equals(std::any(IVector3(1, 2))));
    EXPECT_FALSE(IVector3(1, 2).Equals(std::any(IVector2(1, 2))));

    std::unordered_set<IVector2, IVector2Comp, IVector2Comp> cells = {{1, 2}, {2, 1}, {1, 2}};
    EXPECT_EQ(cells.size(), 2u);
}

TEST(IVectorExtensions, SwizzlesTextAndMagnitude) {
    const IVector2 v(3, -4);
    EXPECT_EQ(IVector2Extensions::toString(v), "(3, -4)");
    EXPECT_EQ(IVector3Extensions::toString({1, -2, 30}), "(1, -2, 30)");
    EXPECT_FLOAT_EQ(IVector2Extensions::magnitude(v), 5.0f);
    EXPECT_FLOAT_EQ(IVector3Extensions::magnitude({2, 3, 6}), 7.0f);
    EXPECT_EQ(IVector2Extensions::MakeV3X0Y(v), IVector3(3, 0, -4));
    EXPECT_EQ(IVector2Extensions::MakeV30YX(v), IVector3(0, -4, 3));
    EXPECT_EQ(IVector2Extensions::MakeV3YY0(v), IVector3(-4, -4, 0));
    EXPECT_EQ(IVector3Extensions::MakeV2ZX({1, 2, 3}), IVector2(3, 1));
    EXPECT_EQ(IVector3Extensions::MakeV2YZ({1, 2, 3}), IVector2(2, 3));
    // AdjustY adds to the component (-4 + 10 = 6), while WithZ replaces it.
    EXPECT_EQ(IVector2Extensions::AdjustY(v, 10), IVector2(3, 6));
    EXPECT_EQ(IVector3Extensions::WithZ({1, 2, 3}, 9), IVector3(1, 2, 9));
    EXPECT_EQ(IVector2Extensions::MakeVector2(v), engine::Vector2(3, -4));
}

}  // namespace
}  // namespace Tarkel::Jobyard
