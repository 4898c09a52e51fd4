// The rotated and mapped copies: copyrot against its per-pixel formula and at the angles whose
// result is known, the triangle mappings' rasterisation and pixel rules, and both forms of the
// trapezoid mapping with the shapes that would divide by zero.
#include "frame/rotated_copies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "engine.h"
#include "frame/drawing_primitives.h"
#include "frame/frame_store.h"
#include "frame/pixel_routines.h"
#include "frame/trapezoid_copy.h"
#include "platform/headless/headless_platform.h"

namespace vela {
namespace {

// Differs from each value the tests expect to be drawn, including the 0 that copyrot writes for
// samples outside its source, so an untouched pixel can be told from a black one.
constexpr uint32_t kMarker = 0xEEEEEEEE;  // what a destination holds before a test draws
// Drops the top byte from an expected value, because copyrot mixes three channels and leaves alpha
// at 0.
constexpr uint32_t kColourBytes = 0x00FFFFFF;

// Runs the copies on a real Engine over the headless platform. The static helpers build small
// frames with known contents, so a test can work out each expected pixel by hand and compare it
// with what at or pixelsOf reads back.
class RotatedCopies : public ::testing::Test {
protected:
    static std::unique_ptr<Frame> frameOf(int32_t width, int32_t height, int32_t depth = 32, int32_t hasAlpha = 0,
                                          uint32_t fill = kMarker) {
        // hasAlpha reaches createFrame as the mode argument: kModeImage asks for a frame with
        // alpha, 0 for one without.
        std::unique_ptr<Frame> frame = createFrame(width, height, depth, hasAlpha ? kModeImage : 0);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) putPixel(*frame, x, y, fill);
        }
        frame->changed = 0;  // a new frame counts as changed; the tests look at what they draw
        return frame;
    }
    // Every pixel a different colour: red the row + 1, blue the column + 1, alpha 0x80.
    static std::unique_ptr<Frame> numbered(int32_t width, int32_t height, int32_t hasAlpha = 0) {
        std::unique_ptr<Frame> frame = frameOf(width, height, 32, hasAlpha);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) putPixel(*frame, x, y, numberedPixel(x, y));
        }
        return frame;
    }
    // The + 1 keeps pixel (0, 0) from being black, so it can't be mistaken for a sample outside
    // the source. Pixel (2, 3) is 0x80040003. The values stay distinct while width and height are
    // at most 255, since each index has one byte.
    static uint32_t numberedPixel(int32_t x, int32_t y) {
        return 0x80000000u | static_cast<uint32_t>(y + 1) << 16 | static_cast<uint32_t>(x + 1);
    }
    // Returns the pixel as unsigned so that it compares directly with constants such as
    // 0xEEEEEEEE.
    static uint32_t at(const Frame& frame, int32_t x, int32_t y) { return static_cast<uint32_t>(point(frame, x, y)); }

    // Must stay declared before engine, which is constructed from it: members are built in
    // declaration order and destroyed in reverse.
    platform::HeadlessPlatform platform{platform::HeadlessOptions{}};
    Engine engine{platform};
};

// copyrot's per-pixel formula as written, in 64 bits, pixel after pixel in order (so it is
// also the reference for a copy within one frame).
void copyrotByFormula(Frame& destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh, const Frame& source, float sx,
                      float sy, float sw, float sh, float angle) {
    // Narrowing to float before scaling decides the result at right angles. For the float nearest
    // π/2 the double sine is just short of −1, and times 2048 it would truncate to −2047; rounded
    // to float it is exactly −1 and gives −2048.
    auto sine = static_cast<float>(std::sin(-static_cast<double>(angle)));
    auto cosine = static_cast<float>(std::cos(-static_cast<double>(angle)));
    // Steps are in 1/2048 source pixel, truncated towards zero. The sine is scaled by the width
    // ratio and the cosine by the height ratio, and both u and v use this same pair, so at angle 0
    // even the horizontal step is sh / dh.
    auto S = static_cast<int64_t>(static_cast<double>(sine) * sw / dw * 2048);
    auto C = static_cast<int64_t>(static_cast<double>(cosine) * sh / dh * 2048);
    // Comes to 1024·(dw − dx), the turning point measured from the rectangle's own corner: dx = 0,
    // dw = 4 gives 4096, or 2 pixels, while dx = 2 gives 1 pixel. The widening to 64 bits comes
    // before the sum and the product so neither overflows.
    int64_t Dx = (int64_t{dx} + dw) * 2048 / 2 - int64_t{dx} * 2048,
            Dy = (int64_t{dy} + dh) * 2048 / 2 - int64_t{dy} * 2048;
    auto A = static_cast<int64_t>(1024 * (static_cast<double>(sw) - sx));
    auto B = static_cast<int64_t>(1024 * (static_cast<double>(sh) - sy));
    // Selects the rounding: a copy between two 32-bit frames uses 4-bit fractions, any other
    // pairing the full 11 bits. The results can differ by a little, so the reference has to make
    // the same choice.
    bool words = source.depth == 32 && destination.depth == 32;
    for (int64_t r = 0; r < dh; ++r) {
        for (int64_t c = 0; c < dw; ++c) {
            // The quarter turn of a 4 × 4 picture has S = −2048, C = 0, A = B = Dx = Dy = 4096.
            // Then u = 4096 + 2048·r − 4096 = 2048·r and v = 4096 + 4096 − 2048·c, which is source
            // pixel (r, 4 − c). The divisions truncate, so regrouping the terms could change the
            // last bit.
            int64_t u = A - (2048 * S * r - S * Dy) / 2048 - C * Dx / 2048 + c * C;
            int64_t v = B + (2048 * C * r - C * Dy) / 2048 - S * Dx / 2048 + c * S;
            // The shift rounds down for negative positions too: u = −1 belongs to column −1, where
            // a division by 2048 would give column 0.
            auto iu = static_cast<int32_t>(u >> 11), iv = static_cast<int32_t>(v >> 11);
            uint32_t p[4] = {pixelColour(source, iu, iv), pixelColour(source, iu + 1, iv),
                             pixelColour(source, iu, iv + 1), pixelColour(source, iu + 1, iv + 1)};
            uint32_t mixed = 0;
            // Stops before bit 24, which leaves the alpha of the mixed pixel at 0.
            for (int shift = 0; shift < 24; shift += 8) {
                auto X = [&](int k) { return static_cast<int64_t>((p[k] >> shift) & 0xFF); };
                int64_t value = 0;
                if (words) {
                    // Keeps the top four of the eleven fraction bits, so u = 1024 (half a pixel)
                    // gives fx = 8. The four weights add up to 16·16 = 256, hence one shift by 8
                    // at the end.
                    int64_t fx = (u >> 7) & 15, fy = (v >> 7) & 15;
                    value = ((X(0) * (16 - fx) + X(1) * fx) * (16 - fy) + (X(2) * (16 - fx) + X(3) * fx) * fy) >> 8;
                } else {
                    int64_t fx = u & 2047, fy = v & 2047;
                    // Here each of the three interpolations rounds down separately, also when the
                    // difference is negative: top 10, bottom 5 and fy = 1024 give 10 + floor(−2.5)
                    // = 7.
                    int64_t top = (X(0) * (2048 - fx) + X(1) * fx) >> 11,
                            bottom = (X(2) * (2048 - fx) + X(3) * fx) >> 11;
                    value = top + (((bottom - top) * fy) >> 11);
                }
                mixed |= static_cast<uint32_t>(value) << shift;
            }
            // The loops cover the whole rectangle even where it sticks out of the frame, so
            // clipping is left to this call. Drawing at once, not into a buffer, lets later
            // samples see earlier pixels when source and destination are the same frame.
            plotBlend(destination, static_cast<int32_t>(dx + c), static_cast<int32_t>(dy + r), mixed);
        }
    }
}

// Reads through point rather than the raw bytes, so 8-bit and 32-bit frames are compared in the
// same way.
std::vector<uint32_t> pixelsOf(const Frame& frame) {
    std::vector<uint32_t> values;
    for (int32_t y = 0; y < frame.height; ++y) {
        for (int32_t x = 0; x < frame.width; ++x) values.push_back(static_cast<uint32_t>(point(frame, x, y)));
    }
    return values;
}

// With equal sizes and no turn, S is 0 and C is 2048, so each sample falls exactly on a source
// pixel with zero fractions. Both rounding variants must then give the source colour unchanged.
TEST_F(RotatedCopies, CopyrotAtAngleZeroReproducesTheSourceWithAlphaZero) {
    struct Case {
        int32_t sourceDepth, destinationDepth;
    };
    for (Case c : {Case{32, 32}, Case{8, 32}, Case{32, 8}}) {
        auto source = frameOf(7, 4, c.sourceDepth);
        // The largest index, 27, gives channels 243, 189 and 135, so no channel carries into the
        // next or into the alpha byte.
        for (int32_t i = 0; i < 28; ++i)
            putPixel(*source, i % 7, i / 7, 0xC0000000u | static_cast<uint32_t>(i) * 0x090705u);
        auto destination = frameOf(7, 4, c.destinationDepth);
        copyrot(engine, *destination, 0, 0, 7, 4, *source, 0, 0, 7, 4, 0);
        for (int32_t i = 0; i < 28; ++i) {
            // Read back through pixelColour so that the widening of an 8-bit source pixel to a
            // colour is part of the expectation; an 8-bit destination then holds just the low
            // byte.
            uint32_t expected = pixelColour(*source, i % 7, i / 7) & kColourBytes;
            if (c.destinationDepth == 8) expected &= 0xFF;
            ASSERT_EQ(at(*destination, i % 7, i / 7), expected) << c.sourceDepth << " onto " << c.destinationDepth;
        }
    }
}

// A quarter turn of a 4 × 4 picture about the pixel corner (2, 2): destination (c, r) shows
// source (r, 4 − c), so the top row moves to the right and column 0 samples below the source.
TEST_F(RotatedCopies, CopyrotTurnsClockwiseOnTheScreenForAPositiveAngle) {
    auto source = numbered(4, 4);
    auto destination = frameOf(4, 4);
    copyrot(engine, *destination, 0, 0, 4, 4, *source, 0, 0, 4, 4, std::numbers::pi_v<float> / 2);
    for (int32_t r = 0; r < 4; ++r) {
        // Column 0 samples source row 4, one below the last. copyrot draws black there instead of
        // leaving the marker, unlike copytrans, which skips such pixels.
        EXPECT_EQ(at(*destination, 0, r), 0u);
        for (int32_t c = 1; c < 4; ++c) EXPECT_EQ(at(*destination, c, r), numberedPixel(r, 4 - c) & kColourBytes);
    }
}

TEST_F(RotatedCopies, CopyrotFollowsItsFormulaOnRandomRectanglesAndWithinOneFrame) {
    // The fixed seed repeats the same sequence in each run, so the trial number in a failure
    // message leads back to the same case.
    std::mt19937 random(11);
    auto between = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
    for (int trial = 0; trial < 400; ++trial) {
        int32_t depth = between(0, 3) == 0 ? 8 : 32;
        auto source = frameOf(between(1, 20), between(1, 20), depth);
        for (int32_t y = 0; y < source->height; ++y) {
            for (int32_t x = 0; x < source->width; ++x) putPixel(*source, x, y, static_cast<uint32_t>(random()));
        }
        bool oneFrame = between(0, 4) == 0;
        auto target = oneFrame ? nullptr : frameOf(between(1, 24), between(1, 24), between(0, 3) == 0 ? 8 : 32);
        Frame& destination = oneFrame ? *source : *target;
        // The reference needs its own copies, taken before copyrot runs, because a copy within one
        // frame overwrites its source.
        auto expected = createFrame(destination.width, destination.height, destination.depth, 0);
        auto expectedSource = createFrame(source->width, source->height, source->depth, 0);
        // The byte count takes rows to be stored without padding: width · height · depth / 8.
        std::copy_n(destination.pixels, destination.width * destination.height * destination.depth / 8,
                    expected->pixels);
        std::copy_n(source->pixels, source->width * source->height * source->depth / 8, expectedSource->pixels);
        // The ranges let rectangles start left of or above the frame and run past its far edges,
        // so clipping is covered on all four sides.
        int32_t dx = between(-12, 20), dy = between(-12, 20), dw = between(1, 30), dh = between(1, 30);
        auto sx = static_cast<float>(between(-8, 8)), sy = static_cast<float>(between(-8, 8));
        // Half-pixel sizes from 0.5 to 20 produce fractional positions, which whole sizes at angle
        // 0 would not reach.
        auto sw = static_cast<float>(between(1, 40)) / 2, sh = static_cast<float>(between(1, 40)) / 2;
        // From −7 to 7 radians, a little more than a full turn each way.
        auto angle = static_cast<float>(between(-700, 700)) / 100;
        // Within one frame, expected is passed as both source and destination, so the reference
        // also reads pixels it has already changed.
        copyrotByFormula(*expected, dx, dy, dw, dh, oneFrame ? *expected : *expectedSource, sx, sy, sw, sh, angle);
        copyrot(engine, destination, dx, dy, dw, dh, *source, sx, sy, sw, sh, angle);
        ASSERT_EQ(pixelsOf(destination), pixelsOf(*expected))
            << "trial " << trial << ": " << dx << "," << dy << " " << dw << "×" << dh << " from " << sx << "," << sy
            << " " << sw << "×" << sh << " at " << angle << (oneFrame ? " within one frame" : "");
    }
}

TEST_F(RotatedCopies, CopyrotWithoutSizeOrWithExtremeArgumentsStaysInItsFrames) {
    auto source = numbered(6, 5);
    auto destination = frameOf(9, 7);
    // A zero width or a negative height must return before drawing and before marking the frame as
    // changed.
    copyrot(engine, *destination, 0, 0, 0, 5, *source, 0, 0, 6, 5, 1);
    copyrot(engine, *destination, 0, 0, 6, -5, *source, 0, 0, 6, 5, 1);
    EXPECT_EQ(pixelsOf(*destination), std::vector<uint32_t>(63, kMarker));
    EXPECT_EQ(destination->changed, 0);
    // Close to the largest float, so products overflow to infinity; neither that nor NaN has an
    // integer value to convert to.
    const float huge = 3e38f, nan = std::numeric_limits<float>::quiet_NaN();
    copyrot(engine, *destination, INT_MIN, INT_MIN, INT_MAX, INT_MAX, *source, huge, -huge, huge, 1, 0.3f);
    copyrot(engine, *destination, -3, -2, INT_MAX, 40, *source, 0, 0, huge, huge, nan);
    copyrot(engine, *destination, INT_MAX, INT_MAX, INT_MAX, INT_MAX, *source, -huge, nan, 1e-30f, -huge, huge);
    // A strip one row high that crosses the destination at row 3 with nearly all of its 200000
    // columns outside. No pixel values are checked after these calls, just that they return and
    // that the frame was marked as changed.
    copyrot(engine, *destination, -100000, 3, 200000, 1, *source, 0, 0, 1e9f, 1e9f, 2);
    EXPECT_EQ(destination->changed, 1);
}

// Three corners on row 2 from x = 1 to 6: only row 2 can be drawn, from column 1 to 5.
TEST_F(RotatedCopies, CopytransOfADegenerateTriangleDrawsAtMostItsRow) {
    auto source = numbered(8, 8);
    auto destination = frameOf(8, 5);
    // Each corner is destination x, y followed by source x, y.
    copytrans(engine, *destination, *source, {{{1, 2, 1, 2}, {6, 2, 6, 2}, {4, 2, 4, 2}}});
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            uint32_t expected = y == 2 && x >= 1 && x <= 5 ? numberedPixel(x, 2) : kMarker;
            EXPECT_EQ(at(*destination, x, y), expected) << x << "," << y;
        }
    }
    // At x = 3.5 the span runs from floor(3.5) = 3 to ceil(3.5) − 1 = 3, so a triangle without
    // area still draws one pixel.
    copytrans(engine, *destination, *source, {{{3.5f, 1, 0, 0}, {3.5f, 1, 0, 0}, {3.5f, 1, 0, 0}}});  // one point
    EXPECT_EQ(at(*destination, 3, 1), numberedPixel(0, 0));
    EXPECT_EQ(at(*destination, 4, 1), kMarker);
}

// The triangle (0, 0), (6, 0), (0, 6) onto itself shifted 2 pixels left in the source: the
// pixels of the first two columns sample left of the source and stay as they were.
TEST_F(RotatedCopies, CopytransMapsTheTriangleAndLeavesPixelsWhoseSourceIsOutside) {
    auto source = numbered(6, 6);
    auto destination = frameOf(7, 7);
    copytrans(engine, *destination, *source, {{{0, 0, -2, 0}, {6, 0, 4, 0}, {0, 6, -2, 6}}});
    for (int32_t y = 0; y < 7; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            bool inside = y <= 6 && x <= 5 - y;  // span floor(xA) .. ceil(xB) − 1 with xB = 6 − y
            // On row 2 the span is columns 0 to 3: columns 0 and 1 would read source columns −2
            // and −1 and keep the marker, while 2 and 3 show source columns 0 and 1.
            uint32_t expected = inside && x >= 2 ? numberedPixel(x - 2, y) : kMarker;
            EXPECT_EQ(at(*destination, x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(RotatedCopies, CopytransPixelRulesByDepthAndAlpha) {
    struct Case {
        const char* name;
        int32_t sourceDepth, sourceAlpha, destinationDepth;
        uint32_t source, destination, expected;
    };
    // A source with alpha is blended by its top byte; one without is copied as a whole word, so
    // its 0x7F arrives unchanged. An 8-bit source spreads its value over three channels with alpha
    // 0, and an 8-bit destination takes the low byte.
    const Case cases[] = {
        {"opaque alpha source", 32, 1, 32, 0xFF123456, 0x00ABCDEF, 0xFF123456},
        {"transparent alpha source", 32, 1, 32, 0x00123456, 0x00ABCDEF, 0x00ABCDEF},
        // red 0x12 + floor(153·128 / 256) = 0x5E; green 0x5A + floor(−71·128 / 256) = 0x36 (down)
        {"half alpha source", 32, 1, 32, 0x80AB1334, 0x00125A34, 0xFF5E3634},
        {"source without alpha", 32, 0, 32, 0x7F123456, 0x00ABCDEF, 0x7F123456},
        {"8-bit source", 8, 0, 32, 0x9A, 0x00ABCDEF, 0x009A9A9A},
        {"8-bit destination", 32, 0, 8, 0x7F123456, 0xEF, 0x56},
    };
    for (const Case& c : cases) {
        auto source = frameOf(2, 2, c.sourceDepth, c.sourceAlpha, c.source);
        auto destination = frameOf(2, 2, c.destinationDepth, 0, c.destination);
        copytrans(engine, *destination, *source, {{{0, 0, 0, 0}, {2, 0, 2, 0}, {0, 2, 0, 2}}});
        EXPECT_EQ(at(*destination, 0, 0), c.expected) << c.name;
    }
}

// The source is scaled by its own alpha and added to the destination, then opacity weighs that sum
// against the old pixel. In the capped case 0xC0 + 0x80 = 320 becomes 255; opacity 0 leaves the
// destination as it was.
TEST_F(RotatedCopies, AddcopytransAddsByOpacityAndKeepsTheDestinationAlpha) {
    struct Case {
        uint32_t source, destination;
        int32_t opacity;
        uint32_t expected;
    };
    // Red: (0x10·127 + (0xFF·0x80 / 255 + 0x10)·128) / 255 = 80; green and blue 64.
    const Case cases[] = {{0x80FF8040, 0x00102030, 128, 0x00504040},
                          {0xFF808080, 0x12C0C0C0, 255, 0x12FFFFFF},  // capped at 255
                          {0xFF808080, 0x12C0C0C0, 0, 0x12C0C0C0},
                          {0xFF808080, 0x12C0C0C0, 999, 0x12FFFFFF}};  // taken as 255
    for (const Case& c : cases) {
        auto source = frameOf(1, 1, 32, 1, c.source);
        auto destination = frameOf(1, 1, 32, 0, c.destination);
        addcopytrans(engine, *destination, *source, {{{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}}}, c.opacity);
        EXPECT_EQ(at(*destination, 0, 0), c.expected) << std::hex << c.source << " onto " << c.destination;
    }
}

// The source numbered 8 × 4, its rectangle (0, 0)-(7, 3) onto a trapezoid 8 wide at the top
// row and 4 wide (columns 2 to 5) at row 3: the bottom row steps 7·65536 / 3 a pixel.
TEST_F(RotatedCopies, CopytrapeHorizontalFormMapsRowsOntoSourceRows) {
    struct Case {
        const char* name;
        // Corners come as first edge left and right, then second edge left and right. The
        // horizontal form needs equal y within each pair.
        Trapezoid corners;
        int32_t row;
        std::vector<uint32_t> expected;  // the row's pixels
    };
    auto n = [](int32_t x, int32_t y) { return numberedPixel(x, y); };
    // The bottom row's step truncates to 152917, so the fourth pixel is at 458751 / 65536, just
    // under 7, and shows column 6. One row high, the step is 3.5 and gives columns 0, 3 and 7.
    // Upside down, the first pair lies at row 3, so row 0 shows source row 3.
    const Case cases[] = {
        {"top row",
         {{{0, 0}, {7, 0}, {2, 3}, {5, 3}}},
         0,
         {n(0, 0), n(1, 0), n(2, 0), n(3, 0), n(4, 0), n(5, 0), n(6, 0), n(7, 0)}},
        {"bottom row",
         {{{0, 0}, {7, 0}, {2, 3}, {5, 3}}},
         3,
         {kMarker, kMarker, n(0, 3), n(2, 3), n(4, 3), n(6, 3), kMarker, kMarker}},
        {"upside down",
         {{{0, 3}, {7, 3}, {0, 0}, {7, 0}}},
         0,
         {n(0, 3), n(1, 3), n(2, 3), n(3, 3), n(4, 3), n(5, 3), n(6, 3), n(7, 3)}},
        {"one pixel wide",
         {{{2, 0}, {2, 0}, {2, 3}, {2, 3}}},
         1,
         {kMarker, kMarker, n(0, 1), kMarker, kMarker, kMarker, kMarker, kMarker}},
        {"one row high",
         {{{1, 2}, {3, 2}, {1, 2}, {3, 2}}},
         2,
         {kMarker, n(0, 0), n(3, 0), n(7, 0), kMarker, kMarker, kMarker, kMarker}},
    };
    for (const Case& c : cases) {
        auto source = numbered(8, 4);
        auto destination = frameOf(8, 4);
        // The last four arguments are two inclusive source corners, not a corner and a size: 7 and
        // 3 are the last column and row.
        copytrape(engine, *destination, c.corners, *source, 0, 0, 7, 3);
        std::vector<uint32_t> row;
        for (int32_t x = 0; x < 8; ++x) row.push_back(at(*destination, x, c.row));
        EXPECT_EQ(row, c.expected) << c.name;
    }
}

// Left edge 4 high, right edge 2 high (p1 = (2, 1), p3 = (2, 3)), onto the source 3 × 5: the
// rows follow the parabola from the left edge's row offset, including its drift of one step
// (dv starts at 2·c·a).
TEST_F(RotatedCopies, CopytrapeVerticalFormFollowsTheParabola) {
    auto source = numbered(3, 5);
    auto destination = frameOf(4, 6);
    // The vertical form: the first and third corners share x = 0, the second and fourth x = 2.
    copytrape(engine, *destination, {{{0, 0}, {2, 1}, {0, 4}, {2, 3}}}, *source, 0, 0, 2, 4);
    auto n = [](int32_t x, int32_t y) { return numberedPixel(x, y); };
    // Column 2 shows source rows 0, 2 and 3 on destination rows 1 to 3, where an even stretch
    // would end on row 4. That is the drift, and it is part of the expected result.
    const std::vector<std::vector<uint32_t>> expected = {
        {n(0, 0), kMarker, kMarker, kMarker}, {n(0, 1), n(1, 1), n(2, 0), kMarker},
        {n(0, 2), n(1, 2), n(2, 2), kMarker}, {n(0, 3), n(1, 3), n(2, 3), kMarker},
        {n(0, 4), kMarker, kMarker, kMarker}, {kMarker, kMarker, kMarker, kMarker}};
    for (int32_t y = 0; y < 6; ++y) {
        std::vector<uint32_t> row;
        for (int32_t x = 0; x < 4; ++x) row.push_back(at(*destination, x, y));
        EXPECT_EQ(row, expected[static_cast<size_t>(y)]) << "row " << y;
    }
}

TEST_F(RotatedCopies, CopytrapeOfAShapeOfNeitherFormDrawsNothing) {
    auto source = numbered(4, 4);
    auto destination = frameOf(6, 6);
    // The bottom edge is level and the right edge upright, but the top and left edges slant. Each
    // form needs both edges of its pair, so neither applies.
    copytrape(engine, *destination, {{{0, 0}, {5, 1}, {1, 5}, {5, 5}}}, *source, 0, 0, 3, 3);
    EXPECT_EQ(pixelsOf(*destination), std::vector<uint32_t>(36, kMarker));
    EXPECT_EQ(destination->changed, 0);
}

// Zero widths and heights in the vertical form, and arguments far outside every frame, draw
// inside the destination without failing.
TEST_F(RotatedCopies, CopytrapeDegenerateAndExtremeShapesStayInTheirFrames) {
    auto source = numbered(4, 4);
    auto destination = frameOf(6, 6);
    // All corners share x = 2, so the width that a slope would be divided by is zero.
    copytrape(engine, *destination, {{{2, 0}, {2, 1}, {2, 3}, {2, 3}}}, *source, 1, 0, 3, 3);  // one column
    EXPECT_EQ(at(*destination, 2, 0), numberedPixel(1, 0));
    EXPECT_EQ(at(*destination, 3, 0), kMarker);
    const float huge = 3e38f, nan = std::numeric_limits<float>::quiet_NaN();
    copytrape(engine, *destination, {{{0, 1}, {3, 1}, {0, 1}, {3, 1}}}, *source, 0, 0, 3, 3);  // no height
    // The source bounds span INT_MIN to INT_MAX, a difference that doesn't fit in 32 bits.
    copytrape(engine, *destination, {{{-huge, 0}, {huge, 0}, {-huge, huge}, {huge, huge}}}, *source, INT_MIN, INT_MIN,
              INT_MAX, INT_MAX);
    copytrape(engine, *destination, {{{-huge, -huge}, {huge, 2}, {-huge, huge}, {huge, 3}}}, *source, INT_MAX, 0,
              INT_MIN, INT_MAX);
    // Floats near 2e9 are 128 apart, so −2e9f + 1 rounds back to −2e9f: this is a shape of zero
    // width far left of the frame.
    copytrape(engine, *destination, {{{-2e9f, -3}, {-2e9f + 1, 9}, {-2e9f, 4e9f}, {-2e9f + 1, -4}}}, *source, INT_MIN,
              INT_MAX, INT_MAX, INT_MIN);
    // NaN compares unequal even to itself, and converting it to an integer is undefined in C++, so
    // it has to be caught before any conversion.
    copytrape(engine, *destination, {{{nan, 0}, {4, nan}, {nan, 5}, {4, 5}}}, *source, 0, 0, 3, 3);
    copytrans(engine, *destination, *source, {{{-huge, -huge, huge, nan}, {huge, 2, -huge, 1}, {nan, huge, 1, 1}}});
    copytrans(engine, *destination, *source, {{{-1e9f, 0, 0, 0}, {1e9f, 0.5f, 1e9f, 0}, {0, 5, -1e9f, 1e9f}}});
    // The one-column copy at the top has already drawn, so this holds whether or not the extreme
    // shapes reach the frame; for those the test is that each call returns.
    EXPECT_EQ(destination->changed, 1);
}

}  // namespace
}  // namespace vela
