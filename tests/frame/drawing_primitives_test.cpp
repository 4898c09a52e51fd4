// The drawing primitives: reading a point, pset's blend, the steps of a line, and the opaque
// and translucent fills with their clipping.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine.h"
#include "frame/drawing_primitives.h"
#include "frame/frame_store.h"
#include "frame/pixel_routines.h"
#include "platform/headless/headless_platform.h"

namespace vela {
namespace {

// Checks each drawing primitive by drawing on a small frame filled with a known value and then
// comparing pixels with results worked out by hand. The fixture supplies the engine that the
// drawing calls need and a helper that builds the filled frames. Each test walks a table of cases
// and takes a new frame for each drawing, so no case sees another's pixels. Both the pixels that
// must change and those that must stay are compared, which catches a fill or line that runs too
// far.
class Drawing : public ::testing::Test {
protected:
    // A frame with every pixel set to `value` (its low byte for 8 bits).
    static std::unique_ptr<Frame> frameOf(int32_t width, int32_t height, int32_t depth, uint32_t value = 0,
                                          int32_t hasAlpha = 0) {
        std::unique_ptr<Frame> frame = createFrame(width, height, depth, hasAlpha ? kModeImage : 0);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) putPixel(*frame, x, y, value);
        }
        // Cleared after the filling, so that a later nonzero value can only come from the
        // primitive under test.
        frame->changed = 0;
        return frame;
    }

    // Declared before the engine, which is constructed from it: members are built in this order
    // and destroyed in reverse.
    platform::HeadlessPlatform platform{platform::HeadlessOptions{}};
    Engine engine{platform};
};

// The result is signed, so 0xFF102030 comes back negative while the byte 200 stays 200. A depth of
// 24 gives -1 even inside the frame, just as a position outside does.
TEST_F(Drawing, PointGivesTheByteTheSignedWordOrMinusOne) {
    auto word = frameOf(2, 2, 32, 0xFF102030);
    auto byte = frameOf(2, 2, 8, 200);
    auto other = createFrame(2, 2, 24, 0);
    struct Case {
        const Frame* frame;
        int32_t x, y, expected;
    };
    for (Case c : {Case{word.get(), 1, 1, static_cast<int32_t>(0xFF102030u)}, Case{byte.get(), 0, 1, 200},
                   Case{word.get(), -1, 0, -1}, Case{word.get(), 2, 0, -1}, Case{byte.get(), 0, 2, -1},
                   Case{other.get(), 0, 0, -1}}) {
        EXPECT_EQ(point(*c.frame, c.x, c.y), c.expected) << "(" << c.x << ", " << c.y << ") depth " << c.frame->depth;
    }
    EXPECT_LT(point(*word, 0, 0), 0);  // an opaque pixel reads as a negative number
}

TEST_F(Drawing, PsetWritesTransparentColoursAndBlendsOthersKeepingTheAlphaByte) {
    struct Case {
        int32_t depth;
        uint32_t before, colour, after;
    };
    // Alpha 0 replaces the whole word, its alpha byte included. Alpha 0x80 over black gives 255 ×
    // 128 / 255 = 128, or 0x80, in each channel. In 8 bits the low byte 0x42 is stored and the
    // alpha has no effect.
    for (Case c : {Case{32, 0x12345678, 0x00FF0000, 0x00FF0000}, Case{32, 0x7F000000, 0xFF112233, 0x7F112233},
                   Case{32, 0x00000000, 0x80FFFFFF, 0x00808080}, Case{8, 0x11, 0x80FFFF42, 0x42}}) {
        auto frame = frameOf(3, 3, c.depth, c.before);
        pset(engine, *frame, 1, 2, c.colour);
        pset(engine, *frame, 5, -1, c.colour);  // outside: nothing
        // For 8 bits only the low byte is compared, because pixelColour spreads the stored byte
        // over the colour channels.
        EXPECT_EQ(pixelColour(*frame, 1, 2) & (c.depth == 8 ? 0xFFu : ~0u), c.after) << std::hex << c.colour;
        EXPECT_EQ(pixelColour(*frame, 0, 2), pixelColour(*frame, 2, 1));
        EXPECT_EQ(frame->changed, 1);
    }
}

// The expected pixels follow start + (delta × i + 2) / 4 for i from 0 to 4, with the division
// truncated towards zero. Going back from x = 4, step 1 gives (-4 + 2) / 4 = 0, so (4, 2) is
// blended twice, and step 4 gives -14 / 4 = -3, so the line stops at x = 1 and (0, 0) stays black.
TEST_F(Drawing, LineStepsByTruncatedDivisionSoGoingBackRepeatsTheFirstPixel) {
    constexpr uint32_t kHalfWhite = 0x80FFFFFF;  // 128 over black once, 191 over it twice
    struct Plotted {
        int32_t x, y;
        uint32_t value;
    };
    struct Case {
        int32_t x1, y1, x2, y2;
        std::vector<Plotted> plotted;  // every other pixel stays 0
    };
    const Case cases[] = {
        {0, 0, 4, 2, {{0, 0, 0x808080}, {1, 1, 0x808080}, {2, 1, 0x808080}, {3, 2, 0x808080}, {4, 2, 0x808080}}},
        {4, 2, 0, 0, {{4, 2, 0xBFBFBF}, {3, 2, 0x808080}, {2, 1, 0x808080}, {1, 1, 0x808080}}},
        {2, 1, 2, 1, {{2, 1, 0x808080}}},
    };
    for (const Case& c : cases) {
        auto frame = frameOf(5, 3, 32);
        line(engine, *frame, c.x1, c.y1, c.x2, c.y2, kHalfWhite);
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 5; ++x) {
                uint32_t expected = 0;
                // Keeps the value found so far unless this entry matches, so a pixel missing from
                // the list is expected to be 0.
                for (const Plotted& p : c.plotted) expected = p.x == x && p.y == y ? p.value : expected;
                EXPECT_EQ(pixelColour(*frame, x, y), expected)
                    << "(" << x << ", " << y << ") of the line from (" << c.x1 << ", " << c.y1 << ")";
            }
        }
    }
}

TEST_F(Drawing, LinesOfAnyLengthDrawOnlyWhereTheyCrossTheFrame) {
    constexpr uint32_t kColour = 0x00123456;
    auto diagonal = frameOf(4, 4, 32);
    // The ends lie 2^32 - 1 apart, which does not fit in 32 bits, and visiting every step would
    // take billions of iterations.
    line(engine, *diagonal, INT_MIN, INT_MIN, INT_MAX, INT_MAX, kColour);
    auto across = frameOf(4, 4, 32);
    line(engine, *across, INT_MAX, 1, INT_MIN, 1, kColour);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(pixelColour(*diagonal, x, y), x == y ? kColour : 0) << x << ", " << y;
            EXPECT_EQ(pixelColour(*across, x, y), y == 1 ? kColour : 0) << x << ", " << y;
        }
    }
}

// Sums such as 2 + INT_MAX exceed 32 bits, so the edges have to be clipped without wrapping. A
// negative width or a start at the frame's width fills nothing.
TEST_F(Drawing, FullClipsToTheFrameAndSetsEveryByte) {
    struct Case {
        int32_t x, y, w, h;
        int32_t left, right, top, bottom;  // the pixels filled, right and bottom excluded
    };
    const Case cases[] = {
        {-3, 0, 10, 2, 0, 7, 0, 2},           // columns 0–6
        {6, -1, 5, 2, 6, 8, 0, 1},            // clipped on the right and the top
        {2, 1, INT_MAX, INT_MAX, 2, 8, 1, 2},  // sizes far beyond the frame
        {INT_MIN, 0, INT_MAX, 2, 0, 0, 0, 0},  // w + x is -1: nothing
        {1, 0, -4, 2, 0, 0, 0, 0},
        {8, 0, 1, 1, 0, 0, 0, 0},
    };
    for (int32_t depth : {32, 8}) {
        for (const Case& c : cases) {
            auto frame = frameOf(8, 2, depth, 0x11111111);
            full(engine, *frame, c.x, c.y, c.w, c.h, 0xAB123456);
            // A 32-bit pixel takes the whole word, alpha byte 0xAB included; an 8-bit one takes
            // only the low byte.
            uint32_t filled = depth == 32 ? 0xAB123456 : 0x56;
            uint32_t kept = depth == 32 ? 0x11111111 : 0x11;
            for (int32_t y = 0; y < 2; ++y) {
                for (int32_t x = 0; x < 8; ++x) {
                    bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                    EXPECT_EQ(static_cast<uint32_t>(point(*frame, x, y)), inside ? filled : kept)
                        << "depth " << depth << ", full at " << c.x << ", " << c.y << ": pixel " << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(Drawing, FullaCompositesUnderTheColourByTheDestinationsKind) {
    struct Case {
        int32_t depth, hasAlpha;
        uint32_t before, colour, after;
    };
    // The first two cases differ only in the frame's kind: with alpha, the colours are weighted by
    // both alphas and divided by K; without it, the weights are 128 and 128 out of 256 and the
    // alpha byte becomes 0.
    const Case cases[] = {
        // K = 127 × 64 + 128 × 255 = 40768; alpha K / 255 = 0x9F; red (32 × 127 × 64 + 255 × 128 × 255) / K = 210
        {32, 1, 0x40204060, 0x80FF8000, 0x9FD27313},
        // red (32 × 128 + 255 × 128) >> 8 = 143, alpha 0
        {32, 0, 0x40204060, 0x80FF8000, 0x008F6030},
        // alpha 0 is the opaque fill of the colour bytes, alpha byte 0 included
        {32, 1, 0x40204060, 0x00ABCDEF, 0x00ABCDEF},
        {32, 0, 0xFF204060, 0x00ABCDEF, 0x00ABCDEF},
        {8, 0, 0x11, 0x80FFFF42, 0x42},
    };
    for (const Case& c : cases) {
        auto frame = frameOf(3, 2, c.depth, c.before, c.hasAlpha);
        // Starting at -1 with width 3 leaves columns 0 and 1, and height 5 is cut to the two rows,
        // so column 2 must keep its old value.
        fulla(engine, *frame, -1, 0, 3, 5, c.colour);  // columns 0 and 1
        for (int32_t y = 0; y < 2; ++y) {
            EXPECT_EQ(static_cast<uint32_t>(point(*frame, 0, y)), c.after) << std::hex << c.before << " " << c.colour;
            EXPECT_EQ(static_cast<uint32_t>(point(*frame, 1, y)), c.after);
            EXPECT_EQ(static_cast<uint32_t>(point(*frame, 2, y)), c.before);
        }
    }
}

}  // namespace
}  // namespace vela
