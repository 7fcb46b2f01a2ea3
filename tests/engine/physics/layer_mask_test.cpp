/*
 * Checks the mapping between layer numbers, names and mask bits, including what comes back for
 * names and numbers that don't exist.
 */
#include "engine/physics/layer_mask.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace {

using engine::LayerMask;

// Layer names are static state shared by the whole process, so they are reset before and after
// each test to keep one test's names out of the next.
class LayerNames : public ::testing::Test {
protected:
    void SetUp() override { LayerMask::ResetLayerNames(); }
    void TearDown() override { LayerMask::ResetLayerNames(); }
};

TEST_F(LayerNames, NamesAndMasksRoundTrip) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
    ASSERT_TRUE(LayerMask::SetLayerName(8, "NoDrop"));
    ASSERT_TRUE(LayerMask::SetLayerName(9, "Diggable"));
    EXPECT_EQ(LayerMask::NameToLayer("Diggable"), 9);
    EXPECT_EQ(LayerMask::LayerToName(9), "Diggable");
    // Layer n owns bit n: 1 << 8 is 256 and 1 << 9 is 512.
    EXPECT_EQ(LayerMask::GetMask({"NoDrop", "Diggable"}), 256 | 512);
    EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"Diggable"}), 512);
    // Layer 31 lands on the sign bit, so its mask is a negative int.
    EXPECT_EQ(LayerMask::Bit(31), static_cast<int>(0x80000000u));
}

TEST_F(LayerNames, UnknownAndOutOfRangeAreHarmless) {
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    // An unknown name adds no bit, leaving Default's 1 << 0.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Nope"}), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "LayerMask: no layer is called \"Nope\""));
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Past"));
    EXPECT_FALSE(LayerMask::SetLayerName(-1, "Before"));
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(7), "");
    // Shifting a 32-bit int by 32 is undefined in C++, so the range has to be handled before the
    // shift.
    EXPECT_EQ(LayerMask::Bit(32), 0);
}

}  // namespace
