// The blend and mask copies: the cross-fade at the ends of its level and with the destination
// as either source, the masked transition over a mask ramp, the clips of three and four
// frames, the displacement maps, the layer modes, and the commands' frame checks.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "frame/blend_copies.h"
#include "frame/drawing_primitives.h"
#include "frame/frame_store.h"
#include "frame/pixel_routines.h"
#include "frame_values.h"
#include "script_harness.h"

namespace vela {
namespace {

using testing::frameOf;
using testing::valuesOf;

class BlendCopies : public testing::FrameTest {
protected:
    // A frame of one row holding `values` (low bytes for 8 bits).
    static std::unique_ptr<Frame> rowOf(int32_t depth, int32_t hasAlpha, const std::vector<uint32_t>& values) {
        return frameOf(static_cast<int32_t>(values.size()), depth, hasAlpha != 0, values);
    }
};

constexpr uint32_t kBlue = 0x000000FF;

// blendcopy is acopy with the destination as the first source: level 0 keeps the destination
// (frames without alpha lose their alpha byte), 256 gives the source; blue source pixels are
// left out, except by a source without alpha onto a frame with alpha, which ignores the level.
TEST_F(BlendCopies, BlendcopyAtLevelsZeroAndFullKeepsTheDestinationOrTakesTheSource) {
    struct Case {
        const char* name;
        int32_t destinationAlpha, sourceAlpha, level;
        std::vector<uint32_t> destination, source, expected;
    };
    constexpr uint32_t kPlain = 0x7F102030, kHalfAlpha = 0x80102030;  // destinations
    const Case cases[] = {
        {"no alpha, 0", 0, 0, 0, {kPlain, kPlain}, {0x55A0B0C0, kBlue}, {0x00102030, kPlain}},
        {"no alpha, 256", 0, 0, 256, {kPlain, kPlain}, {0x55A0B0C0, kBlue}, {0x00A0B0C0, kPlain}},
        {"alpha source, 0", 0, 1, 0, {kPlain, kPlain}, {0xFFA0B0C0, 0x80FF0000}, {kPlain, kPlain}},
        // Opaque: the source's colour bytes, the destination's alpha byte; half alpha: blendOver.
        {"alpha source, 256", 0, 1, 256, {kPlain, kPlain}, {0xFFA0B0C0, 0x80FF0000}, {0x7FA0B0C0, 0x7F870F17}},
        {"both alpha, 0", 1, 1, 0, {kHalfAlpha, kHalfAlpha}, {0xFFA0B0C0, 0x00FFFFFF}, {kHalfAlpha, kHalfAlpha}},
        {"both alpha, 256", 1, 1, 256, {kHalfAlpha, kHalfAlpha}, {0xFFA0B0C0, 0x00FFFFFF}, {0xFFA0B0C0, kHalfAlpha}},
        {"onto alpha, 0", 1, 0, 0, {kHalfAlpha, kHalfAlpha}, {0x00A0B0C0, kBlue}, {0xFFA0B0C0, kHalfAlpha}},
        {"level clamped", 0, 0, 300, {kPlain, kPlain}, {0x55A0B0C0, kBlue}, {0x00A0B0C0, kPlain}},
    };
    for (const Case& c : cases) {
        auto destination = rowOf(32, c.destinationAlpha, c.destination);
        auto source = rowOf(32, c.sourceAlpha, c.source);
        blendcopy(engine, *source, *destination, {0, 0, 0, 0, 2, 1}, c.level);
        EXPECT_EQ(valuesOf(*destination), c.expected) << c.name;
    }
}

// dest := s1 and s2 mixed, s2 weighted by level / 256, whichever source the destination is;
// in the two-frame form the first source's own corner is not used.
TEST_F(BlendCopies, AcopyWeighsTheSecondSourceWhicheverSourceIsTheDestination) {
    constexpr uint32_t kDark = 0x00404040, kLight = 0x00C0C0C0;
    for (bool destinationIsSecond : {false, true}) {
        auto destination = rowOf(32, 0, {kDark, kDark});
        auto other = rowOf(32, 0, {kLight, kLight});
        Frame& first = destinationIsSecond ? *other : *destination;
        Frame& second = destinationIsSecond ? *destination : *other;
        // The destination's own corner as a source (5, 5) is not used.
        BlendRect rect = destinationIsSecond ? BlendRect{0, 0, 0, 0, 5, 5, 2, 1} : BlendRect{0, 0, 5, 5, 0, 0, 2, 1};
        acopy(engine, *destination, first, second, rect, 64, true);
        // 0x40 weighted 192 and 0xC0 weighted 64 is 0x60; the other way round 0xA0.
        uint32_t expected = destinationIsSecond ? 0x00A0A0A0 : 0x00606060;
        EXPECT_EQ(valuesOf(*destination), (std::vector<uint32_t>{expected, expected}))
            << (destinationIsSecond ? "destination = s2" : "destination = s1");
    }
}

TEST_F(BlendCopies, AcopyOfThreeFramesMixesTheAlphaByteOnlyInTheMmxForm) {
    struct Case {
        int32_t level;
        bool mmx;
        uint32_t expected;
    };
    for (Case c : {Case{0, false, 0x00223344}, Case{0, true, 0x11223344}, Case{256, false, 0x00667788},
                   Case{256, true, 0x55667788}, Case{128, true, 0x33445566}}) {
        auto destination = rowOf(32, 0, {0});
        auto first = rowOf(32, 0, {0x11223344});
        auto second = rowOf(32, 1, {0x55667788});
        acopy(engine, *destination, *first, *second, BlendRect{0, 0, 0, 0, 0, 0, 1, 1}, c.level, c.mmx);
        EXPECT_EQ(valuesOf(*destination)[0], c.expected) << "level " << c.level << (c.mmx ? " mmx" : "");
    }
}

// Three frames with alpha: each source counts only where it has the pixel, and weighs by its
// alpha; the full level counts as 255 in this form.
TEST_F(BlendCopies, AcopyOfThreeAlphaFramesWeighsByAlphaWhereEachSourceHasThePixel) {
    for (auto [level, expected] : {std::pair<int32_t, std::vector<uint32_t>>{128, {0xBF20303F, 0x40405060, 0}},
                                   std::pair<int32_t, std::vector<uint32_t>>{256, {0x803F4F5F, 0x80405060, 0}}}) {
        auto destination = rowOf(32, 1, {0x11111111, 0x11111111, 0x11111111});
        auto first = rowOf(32, 1, {0xFF102030});
        auto second = rowOf(32, 1, {0x80405060, 0x80405060});
        acopy(engine, *destination, *first, *second, BlendRect{0, 0, 0, 0, 0, 0, 3, 1}, level, true);
        EXPECT_EQ(valuesOf(*destination), expected) << "level " << level;
    }
}

// A negative corner of any frame moves the others in; the size is cut at every frame's edge.
TEST_F(BlendCopies, ClipsMoveEveryCornerByTheMostNegativeOne) {
    struct Case {
        BlendRect rect;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {{0, 0, -1, 0, 0, 0, 4, 1}, {0, 1, 2, 3}},
        {{-2, 0, 0, 0, 1, 0, 9, 1}, {3, 0, 0, 0}},
        {{1, 0, 0, 0, -3, 0, 9, 1}, {0, 0, 0, 0}},
        {{0, 0, 0, 0, 0, 0, 4, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto destination = rowOf(32, 0, {0, 0, 0, 0});
        auto first = rowOf(32, 0, {1, 2, 3, 4});
        auto second = rowOf(32, 0, {9, 9, 9, 9});
        acopy(engine, *destination, *first, *second, c.rect, 0, false);
        EXPECT_EQ(valuesOf(*destination), c.expected) << c.rect.dx << "," << c.rect.ax << "," << c.rect.bx;
    }
}

// Corners, sizes, levels and control values at the ends of the 32-bit range: every operation
// clips to its frames (run under the address sanitizer this shows any stray access), and a
// frame that is only read stays as it was.
TEST_F(BlendCopies, ExtremeRectanglesAndValuesStayInsideTheFrames) {
    const BlendRect rects[] = {
        {INT_MIN, 0, 0, 0, 0, 0, INT_MAX, 1}, {0, 0, INT_MAX, INT_MAX, 0, 0, INT_MAX, INT_MAX},
        {0, 0, 0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {-2, 0, 0, 0, 0, 0, 6, 1}, {INT_MAX, 0, 0, 0, 0, 0, 4, 1},
    };
    auto block = rowOf(32, 1, std::vector<uint32_t>(12, 0x80402010));
    for (const BlendRect& r : rects) {
        for (int32_t value : {INT_MIN, -1, 128, INT_MAX}) {
            auto destination = rowOf(32, 1, {1, 2, 3, 4});
            auto source = rowOf(32, 1, {0xFF0000FF, 0x80FFFFFF, 0x88, 0});
            auto map = rowOf(8, 0, {0x88, 0x8F, 0xF0, 0x11});
            acopy(engine, *destination, *source, *block, r, value, true);
            acopy(engine, *destination, *destination, *source, r, value, true);
            acmcopy(engine, *destination, *source, *destination, *map,
                    MaskRect{r.dx, r.dy, r.ax, r.ay, r.dx, r.dy, r.bx, r.by, r.w, r.h}, {value, value, value}, true);
            zacmcopy(engine, *destination, *source, *block, *map,
                     MaskRect{r.dx, r.dy, r.ax, r.ay, r.bx, r.by, r.ax, r.ay, r.w, r.h}, r.w, r.h, {value, 0, 1});
            modcopy(engine, *destination, *source, *map, r, value);
            pscopydiv(engine, *destination, *destination, *source, r, value);
            ovlcopy(engine, *destination, *block, *source, r, value);
            EXPECT_EQ(destination->width, 4);
        }
    }
    EXPECT_EQ(valuesOf(*block), std::vector<uint32_t>(12, 0x80402010));
}

// The mask ramp 0, 64, 128, 255 with level 0, offset 0 and sharpness 1 weighs by the mask
// byte itself. Between 32-bit frames the two forms round differently; other depths divide.
TEST_F(BlendCopies, AcmcopyFollowsAMaskRamp) {
    constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;
    struct Case {
        const char* name;
        uint32_t source, under;
        int32_t destinationDepth;
        MaskControl control;
        bool mmx;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"white over black", kWhite, kBlack, 32, {0, 0, 1}, false, {0, 0x3F3F3F, 0x7F7F7F, 0xFEFEFE}},
        {"white over black, mmx", kWhite, kBlack, 32, {0, 0, 1}, true, {0, 0x3F3F3F, 0x7F7F7F, 0xFEFEFE}},
        {"black over white", kBlack, kWhite, 32, {0, 0, 1}, false, {0xFFFFFF, 0xBFBFBF, 0x7F7F7F, 0}},
        {"black over white, mmx", kBlack, kWhite, 32, {0, 0, 1}, true, {0xFEFEFE, 0xBEBEBE, 0x7E7E7E, 0}},
        {"onto 8 bits", kWhite, kBlack, 8, {0, 0, 1}, false, {0, 64, 128, 255}},
        // t = ((m + 128) & 255) × 2: 256, 384, 0 and 254.
        {"offset wraps", kWhite, kBlack, 32, {0, 128, 2}, false, {0xFEFEFE, 0xFEFEFE, 0, 0xFDFDFD}},
        {"sharpness 0", kWhite, 0x80112233, 32, {40, 7, 0}, false, {0x112233, 0x112233, 0x112233, 0x112233}},
        {"level far below", kWhite, 0x80112233, 32, {-300, 0, 1}, false, {0x112233, 0x112233, 0x112233, 0x112233}},
        // The MMX form does not give the under pixel itself at weight 0: uX × 255 >> 8.
        {"weight 0, mmx", kWhite, 0x80112233, 32, {-300, 0, 1}, true, {0x102132, 0x102132, 0x102132, 0x102132}},
    };
    for (const Case& c : cases) {
        auto destination = rowOf(c.destinationDepth, 0, {1, 1, 1, 1});
        auto source = rowOf(32, 1, {c.source, c.source, c.source, c.source});
        auto under = rowOf(32, 1, {c.under, c.under, c.under, c.under});
        auto mask = rowOf(8, 0, {0, 64, 128, 255});
        acmcopy(engine, *destination, *source, *under, *mask, MaskRect{0, 0, 0, 0, 0, 0, 0, 0, 4, 1}, c.control, c.mmx);
        EXPECT_EQ(valuesOf(*destination), c.expected) << c.name;
    }
}

TEST_F(BlendCopies, AcmcopyClipsAtTheMaskAndReadsAThirtyTwoBitMaskByItsBlueByte) {
    auto destination = rowOf(32, 0, {0x123456, 0x123456, 0x123456, 0x123456});
    auto source = rowOf(32, 0, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF});
    auto under = rowOf(32, 0, {0, 0, 0, 0});
    auto mask = rowOf(32, 0, {0xFFFF00, 0xFF0040, 0x000080, 0x0000FF});
    acmcopy(engine, *destination, *source, *under, *mask, MaskRect{0, 0, 0, 0, 0, 0, -1, 0, 4, 1}, {0, 0, 1}, true);
    EXPECT_EQ(valuesOf(*destination), (std::vector<uint32_t>{0x123456, 0, 0x3F3F3F, 0x7F7F7F}));
}

// zacmcopy scales the source rectangles to the destination size, pixel by pixel.
TEST_F(BlendCopies, ZacmcopyScalesTheRectanglesToTheDestinationSize) {
    auto destination = rowOf(32, 0, {1, 1, 1, 1, 1});
    auto source = rowOf(32, 0, {0x0000FF, 0x00FF00});
    auto under = rowOf(32, 0, {0, 0});
    auto mask = rowOf(8, 0, {255, 0});
    zacmcopy(engine, *destination, *source, *under, *mask, MaskRect{0, 0, 0, 0, 0, 0, 0, 0, 2, 1}, 4, 1, {0, 0, 1});
    EXPECT_EQ(valuesOf(*destination), (std::vector<uint32_t>{0x0000FF, 0x0000FF, 0, 0, 1}));
}

TEST_F(BlendCopies, ModcopyMovesEachPixelByTheMapsOffset) {
    constexpr uint32_t kUntouched = 0xEE;
    struct Case {
        const char* name;
        std::vector<uint32_t> map;
        int32_t mapX, level;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        // 0x88 is offset 0; 0 skips the pixel; 0x89 and 0x87 are ±1 at level 16, 0x8F +7 (outside: 0).
        {"byte map", {0x88, 0, 0x89, 0x8F}, 0, 16, {1, kUntouched, 4, 0}},
        {"byte map at level 8", {0x88, 0, 0x89, 0x87}, 0, 8, {1, kUntouched, 3, 4}},  // ±1 × 8 / 16 is 0
        {"level 0", {0x11, 0x22, 0xFF, 0x88}, 0, 0, {1, 2, 3, 4}},
        {"map left of its frame", {0x88, 0x88, 0x88, 0x88}, -1, 16, {kUntouched, 2, 3, 4}},  // not clipped: skipped
    };
    for (const Case& c : cases) {
        auto destination = rowOf(32, 0, {kUntouched, kUntouched, kUntouched, kUntouched});
        auto source = rowOf(32, 0, {1, 2, 3, 4});
        auto map = rowOf(8, 0, c.map);
        modcopy(engine, *destination, *source, *map, BlendRect{0, 0, 0, 0, c.mapX, 0, 4, 1}, c.level);
        EXPECT_EQ(valuesOf(*destination), c.expected) << c.name;
    }
}

TEST_F(BlendCopies, ModcopyReadsTwelveBitOffsetsFromATwentyFourBitMap) {
    auto destination = rowOf(32, 0, {0xEE, 0xEE, 0xEE});
    auto source = createFrame(3, 2, 32, 0);
    for (int32_t i = 0; i < 6; ++i) putPixel(*source, i % 3, i / 3, static_cast<uint32_t>(i + 1));
    auto map = createFrame(3, 1, 24, kModeImage);
    // (b0, b1, b2): all 255 skips; x −1 (0xFFF) and y 0; x +1 and y +1 (b1's high nibble).
    const uint8_t entries[3][3] = {{0xFF, 0xFF, 0xFF}, {0xFF, 0x0F, 0x00}, {0x01, 0x10, 0x00}};
    for (int32_t x = 0; x < 3; ++x) {
        for (int32_t b = 0; b < 3; ++b) pixelAddress(*map, x, 0)[b] = entries[x][b];
    }
    modcopy(engine, *destination, *source, *map, BlendRect{0, 0, 0, 0, 0, 0, 3, 1}, 99);
    EXPECT_EQ(valuesOf(*destination), (std::vector<uint32_t>{0xEE, 1, 0}));  // the last reads (3, 1): outside
}

TEST_F(BlendCopies, LayerModesOnAnAlphaLayer) {
    using Mode = void (*)(Engine&, Frame&, Frame&, Frame&, BlendRect, int32_t);
    struct Case {
        const char* name;
        Mode mode;
        uint32_t base, layer;
        int32_t opacity;
        uint32_t expected;
    };
    const Case cases[] = {
        {"divide by black", pscopydiv, 0x00A0B0C0, 0xFF000000, 255, 0xFFA0B0C0},
        {"divide by grey", pscopydiv, 0x00A04020, 0xFF808080, 255, 0xFFFF8040},
        {"divide at opacity 0", pscopydiv, 0x00A04020, 0xFF808080, -5, 0xFF000000},
        {"add", addcopy, 0x00102030, 0x80FFFFFF, 255, 0xFF90A0B0},
        {"overlay dark", ovlcopy, 0x00808080, 0xFF404040, 255, 0xFF3F3F3F},
        {"overlay light", ovlcopy, 0x00808080, 0xFFC0C0C0, 255, 0xFFBFBFBF},
        {"overlay grey on black", ovlcopy, 0x00000000, 0xFF808080, 255, 0xFF000000},  // −1 limited to 0
    };
    for (const Case& c : cases) {
        auto destination = rowOf(32, 0, {0});
        auto base = rowOf(32, 0, {c.base});
        auto layer = rowOf(32, 1, {c.layer});
        c.mode(engine, *destination, *base, *layer, BlendRect{0, 0, 0, 0, 0, 0, 1, 1}, c.opacity);
        EXPECT_EQ(valuesOf(*destination)[0], c.expected) << c.name;
    }
}

TEST_F(BlendCopies, LayerModesPixelByPixelTakeTheOpacityAsAlpha) {
    auto destination = rowOf(32, 0, {0, 0, 0});
    auto base = rowOf(32, 0, {0x77A04020});
    auto layer = rowOf(8, 0, {0x80});  // read through the grey palette: alpha 0
    pscopydiv(engine, *destination, *base, *layer, BlendRect{0, 0, 0, 0, 0, 0, 1, 1}, 0x30);
    addcopy(engine, *destination, *base, *layer, BlendRect{1, 0, 0, 0, 0, 0, 1, 1}, 0x30);
    ovlcopy(engine, *destination, *base, *layer, BlendRect{2, 0, 0, 0, 0, 0, 1, 1}, 0x30);
    // Without layer alpha divide and add give the base (add keeps its alpha byte); overlay's
    // t = 0 gives one less in each byte.
    EXPECT_EQ(valuesOf(*destination), (std::vector<uint32_t>{0x30A04020, 0x77A04020, 0x309F3F1F}));
}

}  // namespace

namespace testing {
namespace {

// The commands as scripts call them: argument orders and the labels of their frame checks.
// Frames 0 and 1 are 2 × 1 of 32 bits, frame 2 is 2 × 1 of 8 bits (a mask or map).
const std::string kThreeFrames =
    ".var f 1\n"
    "var f\nint 2\nint 1\nint 0\nint 0\ncmd frame\nop =\nop ;\n"
    "var f\nint 2\nint 1\nint 0\nint 0\ncmd frame\nop =\nop ;\n"
    "var f\nint 2\nint 1\nint 8\nint 0\ncmd frame\nop =\nop ;\n";

std::string ints(std::initializer_list<int64_t> values) {
    std::string lines;
    for (int64_t value : values) lines += "int " + std::to_string(value) + "\n";
    return lines;
}

class BlendCopyCommands : public ::testing::Test {
protected:
    void run(const std::string& lines) { h.run(kThreeFrames + lines + "\ncmd end\n"); }
    uint32_t pixel(int32_t frame, int32_t x) {
        return static_cast<uint32_t>(point(*h.engine.frames.frameTable[static_cast<size_t>(frame)], x, 0));
    }
    void expectNoBoxes() const {
        for (const ScriptHarness::Box& box : h.boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
    }
    ScriptHarness h;
};

TEST_F(BlendCopyCommands, BlendcopyAndAcopyTakeTheirArgumentsInScriptOrder) {
    run(ints({0, 0, 0, 2, 1, 0x00C0C0C0}) + "cmd full\n" + ints({1, 0, 0, 2, 1, 0x00404040}) + "cmd full\n" +
        // blendcopy(src 0 at 0, dest 1 at 0, 1 × 1, level 64).
        ints({0, 0, 0, 1, 0, 0, 1, 1, 64}) + "cmd blendcopy\n" +
        // acopy(s1 0 at 0, s2 1 at 0, dest 0 at 1, 1 × 1, level 256): frame 1's first pixel.
        ints({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 256}) + "cmd acopy\n");
    EXPECT_EQ(pixel(1, 0), 0x00606060u);  // 0x40 weighted 192 and 0xC0 weighted 64
    EXPECT_EQ(pixel(0, 0), 0x00C0C0C0u);
    EXPECT_EQ(pixel(0, 1), 0x00606060u);
    expectNoBoxes();
}

TEST_F(BlendCopyCommands, ModcopyAndAcmcopyReadTheirMapAndMask) {
    run(ints({0, 0, 0, 2, 1, 0x00C0C0C0}) + "cmd full\n" + ints({2, 0, 0, 1, 1, 0x88}) + "cmd full\n" +
        // modcopy(src 0, map 2, dest 1, level 16): the map's 0x88 copies the first pixel, its 0
        // leaves the second.
        ints({0, 0, 0, 2, 0, 0, 1, 0, 0, 2, 1, 16}) + "cmd modcopy\n" +
        // acmcopy(src 1, under 0, mask 2, dest 0, 2 × 1, level 0, offset 0, sharpness 1), then
        // with mask 7, which names no frame: nothing.
        ints({1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 2, 1, 0, 0, 1}) + "cmd acmcopy\n" +
        ints({1, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 2, 1, 0, 0, 1}) + "cmd acmcopy\n");
    EXPECT_EQ(pixel(1, 0), 0x00C0C0C0u);
    EXPECT_EQ(pixel(1, 1), 0u);
    // On a processor with MMX its form: 0xC0 mixed with itself, and weight 0 over the under
    // pixel 0xC0, are 0xBF; without MMX (arm64) the exact form keeps 0xC0.
    uint32_t mixed = h.engine.shell.processor.mmxUsable ? 0x00BFBFBFu : 0x00C0C0C0u;
    EXPECT_EQ(pixel(0, 0), mixed);
    EXPECT_EQ(pixel(0, 1), mixed);
    expectNoBoxes();
}

TEST(BlendCopyCommandChecks, BadFramesAreReportedUnderTheLabelOfTheirCheck) {
    struct Case {
        std::string lines, label;
    };
    const Case cases[] = {
        {ints({0, 0, 0, 1, 0, 0, 9, 0, 0, 1, 1, 0}) + "cmd acopy", "acopy(sour1)"},  // the destination
        {ints({9, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0}) + "cmd acopy", "acopy(sour2)"},  // s1
        {ints({0, 0, 0, 9, 0, 0, 1, 0, 0, 1, 1, 0}) + "cmd acopy", "acopy(dest)"},   // s2
        {ints({9, 0, 0, 1, 0, 0, 1, 1, 0}) + "cmd blendcopy", "blendcopy(sour)"},
        {ints({0, 0, 0, 9, 0, 0, 1, 1, 0}) + "cmd blendcopy", "blendcopy(dist)"},
        {ints({9, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1}) + "cmd acmcopy", "acmcopy(sour1)"},
        {ints({0, 0, 0, 9, 0, 0, 2, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1}) + "cmd acmcopy", "acmcopy(sour2)"},
        {ints({0, 0, 0, 1, 0, 0, 2, 0, 0, 9, 0, 0, 1, 1, 0, 0, 1}) + "cmd acmcopy", "acmcopy(dest)"},
        {ints({9, 0, 0, 2, 0, 0, 1, 0, 0, 1, 1, 0}) + "cmd modcopy", "modcopy(sour1)"},
        {ints({0, 0, 0, 9, 0, 0, 1, 0, 0, 1, 1, 0}) + "cmd modcopy", "modcopy(sour2)"},
        {ints({0, 0, 0, 2, 0, 0, 9, 0, 0, 1, 1, 0}) + "cmd modcopy", "modcopy(dest)"},
        {ints({9, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0}) + "cmd pscopydiv", "pscopydiv(sour1)"},
        {ints({0, 0, 0, 9, 0, 0, 1, 0, 0, 1, 1, 0}) + "cmd pscopydiv", "pscopydiv(sour2)"},
        {ints({0, 0, 0, 1, 0, 0, -1, 0, 0, 1, 1, 0}) + "cmd pscopydiv", "pscopydiv(dest)"},
    };
    for (const Case& c : cases) {
        ScriptHarness h;
        h.run(kThreeFrames + c.lines + "\ncmd end\n");
        ASSERT_EQ(h.boxes().size(), 1u) << c.label;
        EXPECT_EQ(h.boxes()[0].errorName(), c.label);
    }
}

}  // namespace
}  // namespace testing
}  // namespace vela
