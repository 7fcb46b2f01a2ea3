#include "game/autopilot/reach_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/math/quaternion.h"

namespace {

using game::OrientedBox;

OrientedBox Box(engine::Vector3 center, engine::Vector3 euler, engine::Vector3 half) {
    const engine::Quaternion q = engine::Quaternion::Euler(euler);
    OrientedBox box;
    box.center = center;
    box.axis = {q * engine::Vector3{1, 0, 0}, q * engine::Vector3{0, 1, 0}, q * engine::Vector3{0, 0, 1}};
    box.extent = {half.x, half.y, half.z};
    return box;
}

// Whether any point of a fine lattice through the box lies inside the cube.
bool SampledTouch(const OrientedBox& box, engine::Vector3 cube, float half) {
    constexpr int N = 24;
    for (int i = 0; i <= N; ++i)
        for (int j = 0; j <= N; ++j)
            for (int k = 0; k <= N; ++k) {
                const float a = (2.0f * i / N - 1) * box.extent[0], b = (2.0f * j / N - 1) * box.extent[1],
                            c = (2.0f * k / N - 1) * box.extent[2];
                const engine::Vector3 p = box.center + box.axis[0] * a + box.axis[1] * b + box.axis[2] * c;
                if (std::fabs(p.x - cube.x) <= half && std::fabs(p.y - cube.y) <= half &&
                    std::fabs(p.z - cube.z) <= half)
                    return true;
            }
    return false;
}

TEST(BoxTouchesCubeTest, AgreesWithASampledTestOnTurnedBoxes) {
    // A diamond's corner near a cube's edge: the upright bounds overlap, the shapes do not.
    EXPECT_FALSE(game::BoxTouchesCube(Box({0.72f, 0.72f, 0}, {0, 0, 45}, {0.25f, 0.25f, 0.3f}), {0, 0, 0}, 0.5f));
    EXPECT_TRUE(game::BoxTouchesCube(Box({0.6f, 0.6f, 0}, {0, 0, 45}, {0.25f, 0.25f, 0.3f}), {0, 0, 0}, 0.5f));

    std::mt19937 random(7);
    std::uniform_real_distribution<float> offset(-1.1f, 1.1f), angle(0.0f, 360.0f), size(0.05f, 0.5f);
    int agreed = 0;
    for (int n = 0; n < 400; ++n) {
        const OrientedBox box =
            Box({offset(random), offset(random), offset(random)}, {angle(random), angle(random), angle(random)},
                {size(random), size(random), size(random)});
        const bool exact = game::BoxTouchesCube(box, {0, 0, 0}, 0.3048f);
        // Away from grazing contact the two must agree: a sampled touch of the cube shrunk by 2 cm
        // is a touch, and a miss of the cube grown by 2 cm is a miss.
        if (SampledTouch(box, {0, 0, 0}, 0.3048f - 0.02f)) {
            EXPECT_TRUE(exact) << n;
        }
        if (!SampledTouch(box, {0, 0, 0}, 0.3048f + 0.02f)) {
            EXPECT_FALSE(exact) << n;
        }
        agreed += exact == SampledTouch(box, {0, 0, 0}, 0.3048f);
    }
    EXPECT_GT(agreed, 380);
}

TEST(BoxTouchesBlockTest, UsesTheBlocksOwnHalfSizes) {
    const OrientedBox box = Box({0, 0.3f, 0}, {0, 0, 0}, {0.1f, 0.1f, 0.1f});
    EXPECT_TRUE(game::BoxTouchesBlock(box, {0, -1, 0}, {20, 1.25f, 2}));
    EXPECT_FALSE(game::BoxTouchesBlock(box, {0, -1, 0}, {20, 1.15f, 2}));
    EXPECT_FALSE(game::BoxTouchesBlock(box, {2.5f, 0, 0}, {2.35f, 5, 5}));
}

}  // namespace
