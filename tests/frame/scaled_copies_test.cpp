// The scaled copies and tile effects: which source pixel lands where (scaling, mirroring,
// clipping), how alpha sources are drawn, the squared-space filtering, the sub-pixel shift, the
// tile grids, calls with extreme arguments, and the commands as scripts use them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine.h"
#include "frame/drawing_primitives.h"
#include "frame/frame_store.h"
#include "frame/mosaic_copy.h"
#include "frame/pixel_routines.h"
#include "frame/plain_copies.h"
#include "frame/scaled_copies.h"
#include "frame/subpixel_copy.h"
#include "frame_values.h"
#include "script_harness.h"

namespace vela {
namespace {

using testing::frameOf;
using testing::valuesOf;

// Destinations are filled with this first, so a pixel that still holds it was not written.
constexpr uint32_t kUntouched = 0xEEEEEEEEu;

class ScaledCopies : public testing::FrameTest {
protected:
    // frameOf is given no height; it follows from the number of values, here width * height.
    static std::unique_ptr<Frame> filled(int32_t width, int32_t height, bool hasAlpha, uint32_t value) {
        return frameOf(width, 32, hasAlpha, std::vector<uint32_t>(static_cast<size_t>(width * height), value));
    }
    // Distinct words with every byte in use, alpha included.
    static std::unique_ptr<Frame> patterned(int32_t width, int32_t height, bool hasAlpha) {
        std::vector<uint32_t> values(static_cast<size_t>(width * height));
        // Multiplying by an odd number modulo 2^32 maps different inputs to different words, so a
        // pixel taken from the wrong place cannot pass for the right one.
        for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint32_t>(i + 1) * 0x9E3779B1u;
        return frameOf(width, 32, hasAlpha, values);
    }
};

TEST_F(ScaledCopies, ZcopyPicksTheNearestSourceColumn) {
    // The length of row also sets the width of the destination, so each case lists every pixel it
    // expects.
    struct Case {
        std::string name;
        FrameRect to, from;
        std::vector<uint32_t> row;
    };
    const uint32_t E = kUntouched;
    // The step is source width over destination width: halving reads columns 0, 2, 4, 6 and so
    // shows 1, 3, 5, 7. Clipping keeps that alignment: with the destination at -2, its first
    // visible pixel shows column 2, value 3. Where an unmirrored walk leaves the source, the
    // destination stays untouched.
    const Case cases[] = {
        {"halving shows every second column", {0, 0, 4, 1}, {0, 0, 8, 1}, {1, 3, 5, 7}},
        {"doubling repeats each column", {0, 0, 8, 1}, {0, 0, 4, 1}, {1, 1, 2, 2, 3, 3, 4, 4}},
        // Turned over, the walk starts at sx + sw: column 8 lies outside and reads as 0.
        {"mirrored halving", {4, 0, -4, 1}, {0, 0, 8, 1}, {0, 7, 5, 3}},
        {"mirrored from one column before", {4, 0, -4, 1}, {-1, 0, 4, 1}, {4, 3, 2, 1}},
        {"source clipped at the left", {0, 0, 4, 1}, {-2, 0, 4, 1}, {E, E, 1, 2}},
        {"destination clipped at the left", {-2, 0, 4, 1}, {0, 0, 4, 1}, {3, 4, E, E}},
        {"source clipped at the right", {0, 0, 4, 1}, {6, 0, 4, 1}, {7, 8, E, E}},
        {"a source width of 0 repeats one column", {0, 0, 4, 1}, {5, 0, 0, 1}, {6, 6, 6, 6}},
        {"a destination width of 0 draws nothing", {0, 0, 0, 1}, {0, 0, 4, 1}, {E, E, E, E}},
    };
    // Column x holds x + 1, so a 0 in an expected row can only come from outside the source.
    auto source = frameOf(8, 32, false, {1, 2, 3, 4, 5, 6, 7, 8});
    for (const Case& c : cases) {
        auto destination =
            frameOf(static_cast<int32_t>(c.row.size()), 32, false, std::vector<uint32_t>(c.row.size(), E));
        zcopy(engine, *destination, c.to, *source, c.from);
        EXPECT_EQ(valuesOf(*destination), c.row) << c.name;
    }
}

TEST_F(ScaledCopies, ZcopyStepsRowsAndTurnsThemOver) {
    auto source = frameOf(1, 32, false, {1, 2, 3, 4});
    auto destination = filled(1, 2, false, kUntouched);
    // Four rows onto two give a step of 2: rows 0 and 2, values 1 and 3.
    zcopy(engine, *destination, {0, 0, 1, 2}, *source, {0, 0, 1, 4});
    EXPECT_EQ(valuesOf(*destination), (std::vector<uint32_t>{1, 3}));
    // Turned over, the walk starts at row -1 + 2 = 1 and goes up to row 0, giving 2 and 1. The
    // source rectangle starts one row early so that this first row lies inside.
    zcopy(engine, *destination, {0, 2, 1, -2}, *source, {0, -1, 1, 2});
    EXPECT_EQ(valuesOf(*destination), (std::vector<uint32_t>{2, 1}));
}

TEST_F(ScaledCopies, ZcopyDrawsAnAlphaSourceByItsAlphaOntoAFrameWithoutAlpha) {
    auto source = frameOf(3, 32, true, {0x00FFFFFF, 0xFF112233, 0x80FFFFFF});
    auto destination = frameOf(3, 32, false, {0x00ABCDEF, 0x44000000, 0x00000000});
    zcopy(engine, *destination, {0, 0, 3, 1}, *source, {0, 0, 3, 1});
    // Alpha 0 leaves the pixel, alpha 255 replaces its colour, and alpha 0x80 mixes white over
    // black to 255 × 128 / 255 = 0x80. The destination's top byte survives, as the 0x44 shows.
    EXPECT_EQ(valuesOf(*destination), (std::vector<uint32_t>{0x00ABCDEF, 0x44112233, 0x00808080}));
    auto withAlpha = filled(3, 1, true, 0x00ABCDEF);  // a frame with alpha takes the words
    zcopy(engine, *withAlpha, {0, 0, 3, 1}, *source, {0, 0, 3, 1});
    EXPECT_EQ(valuesOf(*withAlpha), valuesOf(*source));
}

TEST_F(ScaledCopies, ZblendcopyAtFullOpacityEqualsZcopyAndScalesAlphaOtherwise) {
    auto source = patterned(9, 7, true);
    auto byZcopy = filled(12, 10, true, kUntouched);
    auto byBlend = filled(12, 10, true, kUntouched);
    // The negative height covers rows -7 to 1 and the left edge starts at -1, so the comparison
    // also takes in mirroring and clipping at the top and left.
    const FrameRect to{-1, 2, 11, -9}, from{1, 1, 7, 5};
    zcopy(engine, *byZcopy, to, *source, from);
    zblendcopy(engine, *byBlend, to, *source, from, 255);
    EXPECT_EQ(valuesOf(*byBlend), valuesOf(*byZcopy));

    // Only the alpha is scaled, 255 × 128 / 255 = 0x80; the colour bytes reach the frame with
    // alpha unchanged.
    auto half = frameOf(1, 32, true, {0xFF102030});
    auto faded = filled(1, 1, true, 0);
    zblendcopy(engine, *faded, {0, 0, 1, 1}, *half, {0, 0, 1, 1}, 128);
    EXPECT_EQ(valuesOf(*faded)[0], 0x80102030u);
}

// At equal sizes each pixel is its own whole average, so squaring and taking the root must return
// every byte exactly, alpha included.
TEST_F(ScaledCopies, HzcopyAtEqualSizesGivesBackItsSource) {
    auto source = patterned(7, 5, true);
    auto destination = filled(7, 5, true, 0);
    hzcopy(engine, *destination, {0, 0, 7, 5}, *source, {0, 0, 7, 5});
    EXPECT_EQ(valuesOf(*destination), valuesOf(*source));
}

TEST_F(ScaledCopies, HzcopyMixesInSquaredSpace) {
    // Magnifying blue 0 and 255 by 2: the point halfway is isqrt(65025 / 2) = 180, the last
    // column repeats the edge pixel; one colour stays that colour.
    auto pair = frameOf(2, 32, false, {0x00000000, 0x000000FF});
    // The four columns sample the source at 0, 0.5, 1 and 1.5; the last has no right neighbour to
    // mix with.
    auto magnified = filled(4, 1, false, kUntouched);
    hzcopy(engine, *magnified, {0, 0, 4, 1}, *pair, {0, 0, 2, 1});
    EXPECT_EQ(valuesOf(*magnified), (std::vector<uint32_t>{0x00, 180, 0xFF, 0xFF}));
    // Six equal pixels enlarged by uneven factors: any weights that failed to add up to a whole
    // would shift the colour or alpha.
    auto plain = filled(3, 2, true, 0x80123456);
    auto large = filled(8, 8, true, 0);
    hzcopy(engine, *large, {0, 0, 8, 8}, *plain, {0, 0, 3, 2});
    EXPECT_EQ(valuesOf(*large), std::vector<uint32_t>(64, 0x80123456u));
    // Reducing by 2 averages the squares; beyond the source's edge nothing adds, so it darkens.
    auto reduced = filled(2, 1, false, kUntouched);
    // The source rectangle is twice as wide as the frame. The first pixel averages columns 0 and 1
    // to 180; the second covers columns 2 and 3, both outside, and is written as 0 instead of
    // being left untouched.
    hzcopy(engine, *reduced, {0, 0, 2, 1}, *pair, {0, 0, 4, 1});
    EXPECT_EQ(valuesOf(*reduced), (std::vector<uint32_t>{180, 0}));
}

TEST_F(ScaledCopies, HqcopyAtWholePositionsIsCopyAndOtherwiseLeavesAlphaZero) {
    auto source = patterned(6, 5, true);
    auto byCopy = filled(6, 5, false, kUntouched);
    auto byShift = filled(6, 5, false, kUntouched);
    // copy takes the source frame first and its rectangle as source corner, destination corner,
    // size; hqcopy takes the destination first. Both calls here move the 4 × 3 block at (1, 2) to
    // (0, 1).
    copy(engine, *source, *byCopy, {1, 2, 0, 1, 4, 3});
    hqcopy(engine, *byShift, 0, 1, *source, 1.0f, 2.0f, 4, 3, 2.2f);
    EXPECT_EQ(valuesOf(*byShift), valuesOf(*byCopy));

    // A shift of half a pixel puts destination column 0 midway between black and white.
    auto pair = frameOf(2, 32, true, {0xFF000000, 0xFFFFFFFF});
    auto shifted = filled(2, 1, true, kUntouched);
    hqcopy(engine, *shifted, 0, 0, *pair, 0.5f, 0.0f, 2, 1, 2.2f);
    uint32_t between = valuesOf(*shifted)[0];
    // Both neighbours have alpha 255, yet the mixed pixel has 0: a shifted copy does not carry
    // alpha over.
    EXPECT_EQ(between >> 24, 0u);
    EXPECT_GT(between & 0xFF, 0x80u);  // the linear middle, encoded: brighter than half
    EXPECT_LT(between & 0xFF, 0xFFu);
    EXPECT_EQ(valuesOf(*shifted)[1], kUntouched);  // the far column lies beyond ceil(0.5)
}

TEST_F(ScaledCopies, MozcopyCentredMosaicTakesEachTilesCentre) {
    auto source = patterned(4, 4, false);
    auto destination = filled(4, 4, false, kUntouched);
    mozcopy(engine, kCentredMosaic, *destination, *source, {0, 0, 0, 0, 4, 4}, 2);
    std::vector<uint32_t> s = valuesOf(*source), expected(16);
    // With tiles of 2, setting the lowest bit of a coordinate gives the tile's centre: pixel (2,
    // 0) reads source pixel (3, 1), index 7.
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x)
            expected[static_cast<size_t>(y * 4 + x)] = s[static_cast<size_t>((y | 1) * 4 + (x | 1))];
    }
    EXPECT_EQ(valuesOf(*destination), expected);
}

// The blue values are 10, 20, 30, 40, 50. Tiles of two rows average to 15 and 35; the last tile
// has one row inside and averages that alone, so it stays 50. The source's top byte of 0xFF does
// not reach the result.
TEST_F(ScaledCopies, MozcopyAveragedMosaicCutsTheOuterTilesAtTheBorder) {
    auto source = frameOf(1, 32, false, {0xFF00000A, 0xFF000014, 0xFF00001E, 0xFF000028, 0xFF000032});
    auto destination = filled(1, 5, false, kUntouched);
    mozcopy(engine, kAveragedMosaic, *destination, *source, {0, 0, 0, 0, 1, 5}, 2);
    EXPECT_EQ(valuesOf(*destination), (std::vector<uint32_t>{15, 15, 35, 35, 50}));
}

TEST_F(ScaledCopies, MozcopyOfSizeOneIsCopyAndUnknownKindsDrawNothing) {
    auto source = patterned(5, 4, false);
    auto byCopy = filled(5, 4, false, kUntouched);
    copy(engine, *source, *byCopy, {1, 0, 0, 1, 3, 3});
    // The kinds 0 to 3 must agree with copy at size 1, and size 0 is treated the same way.
    for (int32_t kind = 0; kind < 4; ++kind) {
        for (int32_t size : {1, 0}) {
            auto destination = filled(5, 4, false, kUntouched);
            mozcopy(engine, kind, *destination, *source, {1, 0, 0, 1, 3, 3}, size);
            EXPECT_EQ(valuesOf(*destination), valuesOf(*byCopy)) << "kind " << kind << ", size " << size;
        }
    }
    auto destination = filled(5, 4, false, kUntouched);
    // Kind 4 is the first one past the known kinds; the size of 2 keeps the call from counting as
    // a plain copy.
    mozcopy(engine, 4, *destination, *source, {0, 0, 0, 0, 5, 4}, 2);
    EXPECT_EQ(valuesOf(*destination), std::vector<uint32_t>(20, kUntouched));
}

// Sizes and corners at the ends of the 32-bit range, zero sizes and mirrored ones: every call
// finishes at once without a fault.
TEST_F(ScaledCopies, ExtremeArgumentsStayInsideTheFrames) {
    const int32_t values[] = {INT_MIN, INT_MIN + 1, -70000, -3, -1, 0, 1, 2, 3, 70000, INT_MAX};
    // A source with alpha onto a destination without it, so zcopy has to blend and not just move
    // words.
    auto source = patterned(5, 4, true);
    auto destination = filled(6, 3, false, 0);
    int count = 0;
    for (int32_t a : values) {
        for (int32_t b : values) {
            int32_t c = values[static_cast<size_t>(count++) % std::size(values)];
            zcopy(engine, *destination, {a, 1, b, c}, *source, {b, c, a, 2});
            zcopy(engine, *destination, {1, a, c, b}, *source, {c, 0, b, a});
            zblendcopy(engine, *destination, {a, b, c, a}, *source, {b, a, c, b}, c);
            hzcopy(engine, *destination, {a, 0, b, 3}, *source, {c, 1, a, b});
            hzcopy(engine, *destination, {0, a, 4, b}, *source, {1, c, b, a});
            // The quarter row keeps the position fractional for every c. The added half alone
            // would not, since a float near INT_MAX has no room for it.
            hqcopy(engine, *destination, a, b, *source, static_cast<float>(c) + 0.5f, 0.25f, b, c,
                   static_cast<float>(a));
            // Here the tile size takes the extreme values too, zero and negative ones among them;
            // the next loop holds it at 3 so that the rectangles are met with real tiles.
            for (int32_t kind = 0; kind < 4; ++kind)
                mozcopy(engine, kind, *destination, *source, {a, b, c, a, b, c}, a);
            for (int32_t kind = 0; kind < 4; ++kind)
                mozcopy(engine, kind, *destination, *source, {b, a, a, c, c, b}, 3);
        }
    }
    // No pixels are compared: the test passes when all the calls have returned.
    SUCCEED();
}

}  // namespace

namespace testing {
namespace {

// Frames 0 (the source) and 1 (the destination), 4 × 4 without alpha; source pixel (1, 1) set.
const std::string kTwoFrames =
    "var f\nint 4\nint 4\nint 0\nint 0\ncmd frame\nop =\nop ;\n"
    "var f\nint 4\nint 4\nint 0\nint 0\ncmd frame\nop =\nop ;\n"
    "int 0\nint 1\nint 1\nint 0x00123456\ncmd pset\n";

// Each command is followed by point, which leaves the colour of one destination pixel on the
// stack. The points are read before the next command draws, so the mosaic may overwrite the
// earlier results.
TEST(ScaledCopyCommands, TakeTheirArgumentsInScriptOrder) {
    ScriptHarness h;
    // zcopy and hzcopy take the source frame, its corner and size, then the destination frame with
    // corner and size. hqcopy and mozcopy take source and corner, destination and corner, then one
    // shared size; mozcopy ends with tile size and kind.
    h.run(kTwoFrames +
          // zcopy: the pixel stretched over 2 × 2 at the destination's corner.
          "int 0\nint 1\nint 1\nint 1\nint 1\nint 1\nint 0\nint 0\nint 2\nint 2\ncmd zcopy\n"
          "int 1\nint 1\nint 1\ncmd point\n"
          // hzcopy: the pixel alone at (3, 3).
          "int 0\nint 1\nint 1\nint 1\nint 1\nint 1\nint 3\nint 3\nint 1\nint 1\ncmd hzcopy\n"
          "int 1\nint 3\nint 3\ncmd point\n"
          // hqcopy at whole positions: the pixel copied to (3, 0).
          "int 0\nreal 1\nreal 1\nint 1\nint 3\nint 0\nint 1\nint 1\nreal 1\ncmd hqcopy\n"
          "int 1\nint 3\nint 0\ncmd point\n"
          // mozcopy kind 1, size 4: four 2 × 2 tiles, the top left one showing the pixel.
          "int 0\nint 0\nint 0\nint 1\nint 0\nint 0\nint 4\nint 4\nint 4\nint 1\ncmd mozcopy\n"
          "int 1\nint 1\nint 0\ncmd point\nint 1\nint 2\nint 0\ncmd point\ncmd end\n");
    // Error boxes are reported first, with their text, so that a script error explains the wrong
    // stack that follows.
    for (const ScriptHarness::Box& box : h.boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
    const int32_t expected[] = {0x00123456, 0x00123456, 0x00123456, 0x00123456, 0};  // deepest first
    // Five points and nothing else: a command that left an argument behind or took one too many
    // would change the depth.
    ASSERT_EQ(h.stackDepth(), 5);
    // stackInt counts from the top, so the first point, pushed deepest, is stackInt(4).
    for (int i = 0; i < 5; ++i) EXPECT_EQ(h.stackInt(4 - i), expected[i]) << "point " << i;
}

// Every case names one frame that was never created, as 7, 9000 or -1, while the other one exists,
// so the label in the error tells which argument was refused.
TEST(ScaledCopyCommands, CheckTheSourceThenTheDestination) {
    struct Case {
        std::string name, arguments, label;
    };
    // The labels are compared exactly, and hqcopy's destination is spelled dist where the other
    // commands have dest.
    const Case cases[] = {
        {"zcopy", "int 7\nint 0\nint 0\nint 1\nint 1\nint 1\nint 0\nint 0\nint 1\nint 1", "zcopy(sour)"},
        {"zcopy", "int 0\nint 0\nint 0\nint 1\nint 1\nint 7\nint 0\nint 0\nint 1\nint 1", "zcopy(dest)"},
        {"hzcopy", "int 7\nint 0\nint 0\nint 1\nint 1\nint 1\nint 0\nint 0\nint 1\nint 1", "hzcopy(sour)"},
        {"hzcopy", "int 0\nint 0\nint 0\nint 1\nint 1\nint -1\nint 0\nint 0\nint 1\nint 1", "hzcopy(dest)"},
        {"mozcopy", "int 9000\nint 0\nint 0\nint 1\nint 0\nint 0\nint 1\nint 1\nint 2\nint 0", "mozcopy(sour)"},
        {"mozcopy", "int 0\nint 0\nint 0\nint 7\nint 0\nint 0\nint 1\nint 1\nint 2\nint 0", "mozcopy(dest)"},
        {"hqcopy", "int 7\nreal 0.5\nreal 0\nint 1\nint 0\nint 0\nint 1\nint 1\nreal 1", "hqcopy(sour)"},
        {"hqcopy", "int 0\nreal 0.5\nreal 0\nint 7\nint 0\nint 0\nint 1\nint 1\nreal 1", "hqcopy(dist)"},
    };
    for (const Case& c : cases) {
        // A fresh harness per case, so the frames are numbered from 0 again and boxes of an
        // earlier case are not counted.
        ScriptHarness h;
        h.run(kTwoFrames + c.arguments + "\ncmd " + c.name + "\ncmd end\n");
        // Must be fatal, as the next line reads the first box. Exactly one box also means that the
        // script reported nothing further after the refusal.
        ASSERT_EQ(h.boxes().size(), 1u) << c.label;
        EXPECT_EQ(h.boxes()[0].errorName(), c.label);
    }
}

}  // namespace
}  // namespace testing
}  // namespace vela
