// The dissolve: the fixed permutation, the pattern it makes over 16 × 16 blocks, and the fill
// and the copy that draw through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "engine.h"
#include "frame/dissolve.h"
#include "frame/drawing_primitives.h"
#include "frame/frame_store.h"
#include "frame/pixel_routines.h"
#include "platform/headless/headless_platform.h"

namespace vela {
namespace {

class Dissolve : public ::testing::Test {
protected:
    static int32_t countOf(const Frame& frame, uint32_t value) {
        int32_t count = 0;
        for (int32_t y = 0; y < frame.height; ++y) {
            for (int32_t x = 0; x < frame.width; ++x) count += pixelColour(frame, x, y) == value ? 1 : 0;
        }
        return count;
    }

    platform::HeadlessPlatform platform{platform::HeadlessOptions{}};
    Engine engine{platform};
};

// Seed 3: the first states are 3 × 214013 + 2531011 = 3173050, 471647893, ... with draws 48,
// 7196, ...: entry 0 is swapped with 48, entry 1 with 7196 & 255 = 28, and so on.
TEST_F(Dissolve, ShuffleTableIsThePermutationOfTheSeededGenerator) {
    const std::array<uint8_t, 256>& shuffle = shuffleTable();
    const uint8_t first[] = {255, 21, 78, 87, 119, 124, 198, 207};
    EXPECT_TRUE(std::equal(std::begin(first), std::end(first), shuffle.begin()));
    EXPECT_EQ(shuffle[252], 32);
    EXPECT_EQ(shuffle[255], 88);
    std::array<uint8_t, 256> sorted = shuffle;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
}

// An odd multiplier keeps each 16 × 16 block a permutation of 0..255, so a range of n values
// takes n pixels of every block.
TEST_F(Dissolve, ShufullTakesAsManyPixelsOfEveryBlockAsTheRangeHasValues) {
    constexpr uint32_t kColour = 0x00ABCDEF;
    struct Case {
        int32_t low, high, perBlock;
    };
    for (Case c : {Case{0, 256, 256}, Case{0, 128, 128}, Case{10, 11, 1}, Case{40, 40, 0}, Case{200, 100, 0},
                   Case{-5, 300, 256}}) {
        auto frame = createFrame(32, 48, 32, 0);
        shufull(engine, *frame, {0, 0, 32, 48}, kColour, c.low, c.high);
        EXPECT_EQ(countOf(*frame, kColour), c.perBlock * 6) << c.low << ".." << c.high;
    }
    // The first block's values are its shuffle entries: shuffle[0] = 255 lies at the clipped
    // corner, whatever the rectangle's corner was.
    auto frame = createFrame(8, 8, 8, 0);
    shufull(engine, *frame, {-3, -3, 20, 20}, 0x42, 255, 256);
    EXPECT_EQ(point(*frame, 0, 0), 0x42);
    EXPECT_EQ(countOf(*frame, 0x424242), 1);
}

TEST_F(Dissolve, ShucopyTreats255AsTransparentExceptBetween32BitFrames) {
    struct Case {
        int32_t sourceDepth, destinationDepth;
        uint32_t source, after;  // the destination starts as 0x11 or 0x11111111
    };
    for (Case c : {Case{8, 8, 0x12, 0x12}, Case{8, 8, 0xFF, 0x11}, Case{32, 32, 0xFFFFFFFF, 0xFFFFFFFF},
                   Case{8, 32, 0x12, 0x00000012}, Case{8, 32, 0xFF, 0x11111111},
                   Case{32, 8, 0x12345678, 0x78}, Case{32, 8, 0x123456FF, 0x11}}) {
        auto source = createFrame(1, 1, c.sourceDepth, 0);
        auto destination = createFrame(1, 1, c.destinationDepth, 0);
        putPixel(*source, 0, 0, c.source);
        putPixel(*destination, 0, 0, 0x11111111);
        shucopy(engine, *source, *destination, {0, 0, 0, 0, 1, 1}, 0, 256);
        EXPECT_EQ(static_cast<uint32_t>(point(*destination, 0, 0)), c.after)
            << c.sourceDepth << " onto " << c.destinationDepth << ": " << std::hex << c.source;
    }
}

}  // namespace
}  // namespace vela
