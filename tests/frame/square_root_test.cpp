/*
 * Checks an integer square root for the inputs 0 to 65535, and some entries of a table of
 * rounded-down roots.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "frame/square_root.h"

namespace vela {
namespace {

TEST(SquareRoot, TableHoldsTheRootOfSixtyFourTimesTheIndex) {
    EXPECT_EQ(sqrtTable[0], 0);
    EXPECT_EQ(sqrtTable[1], 8);
    EXPECT_EQ(sqrtTable[2], 11);      // sqrt(128) = 11.3
    EXPECT_EQ(sqrtTable[1023], 255);  // sqrt(65472) = 255.87
}

TEST(SquareRoot, SquareOfEveryByteGivesTheByteBack) {
    for (int32_t b = 0; b < 256; ++b) EXPECT_EQ(isqrt(b * b), b) << b;
}

TEST(SquareRoot, StaysWithinOneOfTheTrueRoot) {
    for (int32_t v = 0; v < 65536; ++v) {
        // The cast drops the fraction: for 15 the root 3.87 becomes 3, so 2, 3 and 4 pass.
        int32_t exact = static_cast<int32_t>(std::sqrt(static_cast<double>(v)));
        ASSERT_LE(std::abs(isqrt(v) - exact), 1) << v;
    }
}

}  // namespace
}  // namespace vela
