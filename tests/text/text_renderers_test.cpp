// The three renderers on glyphs made by hand, whose every pixel can be worked out: what is
// written, where, with which colour, and what stays untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "frame/frame_store.h"
#include "frame/pixel_routines.h"
#include "text/glyph_cache.h"
#include "text/text_renderers.h"

namespace vela {
namespace {

constexpr uint64_t kFullBlock = ~uint64_t{0};
constexpr uint64_t kHalfBlock = 0x00000000FFFFFFFFull;  // 32 of the 64 subsamples
constexpr uint32_t kUntouched = 0x11223344;

// An oversampled glyph of one pixel's block at the cell's (left, top), the margins empty.
CachedGlyph onePixelGlyph(uint64_t block, int32_t left = 0, int32_t top = 0) {
    CachedGlyph glyph;
    glyph.left = left;
    glyph.top = top;
    glyph.columns = glyph.rows = 1 + 2 * kGridMargin;
    glyph.blocks.assign(static_cast<size_t>(glyph.columns * glyph.rows), 0);
    glyph.blocks[static_cast<size_t>(kGridMargin * glyph.columns + kGridMargin)] = block;
    return glyph;
}

std::unique_ptr<Frame> filledFrame(int32_t width, int32_t height, uint32_t colour, int32_t depth = 32,
                                   int32_t mode = 0) {
    std::unique_ptr<Frame> frame = createFrame(width, height, depth, mode);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* pixel = pixelAddress(*frame, x, y);
            for (int32_t i = 0; i < depth / 8; ++i) pixel[i] = static_cast<uint8_t>(colour >> (8 * i));
        }
    }
    return frame;
}

TEST(TextRenderers, SmoothMixesInSquaredSpaceByCoverageAndAlpha) {
    struct Case {
        uint64_t block;
        uint32_t colour;
        int32_t background;
        uint32_t frameColour;
        uint32_t expected;
    };
    const Case cases[] = {
        {kFullBlock, 0x00FFFFFF, 0, kUntouched, 0x00FFFFFF},          // alpha 0 counts as opaque
        {kHalfBlock, 0xFFFFFFFF, 0, kUntouched, 0x00B4B4B4},          // isqrt(65025 · 32 / 64) = 180
        {kFullBlock, 0x80FFFFFF, 0, kUntouched, 0x00B4B4B4},          // alpha 128: coverage 64 · 128 / 255 = 32
        {kHalfBlock, 0x00000000, kBlendOverFrame, 0xFFFF0000, 0x00B40000},  // black over red stays red
        {kHalfBlock, 0x00FFFFFF, kBlendOverFrame, 0xFFFF0000, 0x00FFB4B4},  // white over red: red stays full
        {0, 0x00FFFFFF, 0, kUntouched, kUntouched},                   // no coverage: untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.block << " " << c.colour << " " << c.background);
        auto frame = filledFrame(3, 3, c.frameColour);
        drawSmoothGlyph(*frame, onePixelGlyph(c.block, 1, 1), 0, 0, c.colour, c.background);
        EXPECT_EQ(pixelColour(*frame, 1, 1), c.expected);
        EXPECT_EQ(pixelColour(*frame, 0, 1), c.frameColour);
        EXPECT_EQ(pixelColour(*frame, 2, 2), c.frameColour);
    }
}

TEST(TextRenderers, OutlinedDrawsBodyAndOnePixelOutlineOverTheProcessedArea) {
    auto frame = filledFrame(5, 5, kUntouched);
    OutlineStyle style{0x00FFFFFF, 0x000000FF, 0, kOnePixelOutline};
    CachedGlyph glyph = onePixelGlyph(kFullBlock, 2, 2);
    drawOutlinedGlyph(*frame, glyph, 0, 0, style);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            uint32_t expected = kUntouched;                                    // beyond the processed area
            if (x >= 1 && x <= 3 && y >= 1 && y <= 3) expected = 0xFF0000FF;  // the outline, opaque
            if (x == 2 && y == 2) expected = 0x00FFFFFF;                      // full body: the colour itself
            EXPECT_EQ(pixelColour(*frame, x, y), expected) << x << "," << y;
        }
    }
    // Bit 31 alone as outline: the neighbour one right and one below, so only the pixel up
    // and left of the glyph gets the outline; the rest of the area is the background.
    frame = filledFrame(5, 5, kUntouched);
    CachedGlyph shadow = onePixelGlyph(kFullBlock, 2, 2);
    drawOutlinedGlyph(*frame, shadow, 0, 0, OutlineStyle{0x00FFFFFF, 0x000000FF, 0, 0x80000400});
    EXPECT_EQ(pixelColour(*frame, 1, 1), 0xFF0000FFu);
    EXPECT_EQ(pixelColour(*frame, 3, 3), 0xFF000000u);
    EXPECT_EQ(pixelColour(*frame, 2, 1), 0xFF000000u);
    // A half-covered pixel: the body half mixed against black, its neighbours half outline.
    frame = filledFrame(5, 5, kUntouched);
    CachedGlyph half = onePixelGlyph(kHalfBlock, 2, 2);
    drawOutlinedGlyph(*frame, half, 0, 0, style);
    EXPECT_EQ(pixelColour(*frame, 2, 2), 0xFFB4B4B4u);
    EXPECT_EQ(pixelColour(*frame, 1, 3), 0xFF0000B4u);
}

TEST(TextRenderers, OutlinedOverAFrameWithAlphaLaysTheTextOntoIt) {
    auto frame = filledFrame(5, 5, 0x00000000, 32, kModeImage);
    ASSERT_TRUE(frame->hasAlpha);
    storePixel32(pixelAddress(*frame, 4, 4), 0x40102030);  // outside the processed area
    OutlineStyle style{0x00FFFFFF, 0x00000000, kBlendOverFrame, kOnePixelOutline};
    CachedGlyph glyph = onePixelGlyph(kHalfBlock, 2, 2);
    drawOutlinedGlyph(*frame, glyph, 0, 0, style);
    // Over a transparent pixel the text's own colour shows, as opaque as it covers.
    EXPECT_EQ(pixelColour(*frame, 2, 2), 0x80FFFFFFu);
    EXPECT_EQ(pixelColour(*frame, 1, 1), 0x80000000u);
    EXPECT_EQ(pixelColour(*frame, 4, 4), 0x40102030u);
    // Over an opaque pixel it mixes as without alpha.
    auto opaque = filledFrame(5, 5, 0xFFFF0000, 32, kModeImage);
    drawOutlinedGlyph(*opaque, glyph, 0, 0, style);
    EXPECT_EQ(pixelColour(*opaque, 2, 2), 0xFFFFB4B4u);
}

TEST(TextRenderers, OneBitWritesTheColourBytesOfEachDepth) {
    CachedGlyph glyph;
    glyph.columns = 3;
    glyph.rows = 1;
    glyph.rowBytes = 1;
    glyph.bits = {0xA0};  // columns 0 and 2
    for (int32_t depth : {8, 16, 24, 32}) {
        SCOPED_TRACE(depth);
        auto frame = filledFrame(3, 1, 0, depth);
        drawOneBitGlyph(*frame, glyph, 0, 0, 0x80C0FFEE);
        const uint8_t* pixel = pixelAddress(*frame, 0, 0);
        for (int32_t i = 0; i < depth / 8; ++i) EXPECT_EQ(pixel[i], static_cast<uint8_t>(0x80C0FFEE >> (8 * i)));
        EXPECT_EQ(*pixelAddress(*frame, 1, 0), 0);
        EXPECT_EQ(*pixelAddress(*frame, 2, 0), 0xEE);
    }
}

TEST(TextRenderers, GlyphsAreClippedToTheFrame) {
    // A 3 × 3 block of full pixels around each corner: only what lies inside is written.
    CachedGlyph glyph;
    glyph.columns = glyph.rows = 3 + 2 * kGridMargin;
    glyph.blocks.assign(static_cast<size_t>(glyph.columns * glyph.rows), 0);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 3; ++x) {
            glyph.blocks[static_cast<size_t>((y + kGridMargin) * glyph.columns + x + kGridMargin)] = kFullBlock;
        }
    }
    const int64_t corners[][2] = {{-2, -2}, {3, -2}, {-2, 3}, {3, 3}, {int64_t{1} << 40, 0}, {-(int64_t{1} << 40), 0}};
    for (const auto& corner : corners) {
        auto frame = filledFrame(4, 4, kUntouched);
        drawSmoothGlyph(*frame, glyph, corner[0], corner[1], 0x00FFFFFF, 0);
        for (int32_t y = 0; y < 4; ++y) {
            for (int32_t x = 0; x < 4; ++x) {
                bool inside = x >= corner[0] && x < corner[0] + 3 && y >= corner[1] && y < corner[1] + 3;
                EXPECT_EQ(pixelColour(*frame, x, y), inside ? 0x00FFFFFFu : kUntouched) << corner[0] << "," << corner[1];
            }
        }
    }
}

}  // namespace
}  // namespace vela
