// The copies between frames: formats, clipping, the order that copies within one frame keep,
// the transparent, grey, negative and table copies, and the area every operation reports.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine.h"
#include "frame/dissolve.h"
#include "frame/drawing_primitives.h"
#include "frame/frame_store.h"
#include "frame/pixel_routines.h"
#include "frame/plain_copies.h"
#include "frame_values.h"

namespace vela {
namespace {

using testing::frameOf;
using testing::valuesOf;

class PlainCopies : public testing::FrameTest {};

TEST_F(PlainCopies, CopyMovesSameFormatsUnchangedAndMakesOthersOpaque) {
    struct Case {
        int32_t sourceDepth, sourceAlpha, destinationDepth, destinationAlpha;
        uint32_t source, expected;
    };
    for (Case c : {Case{32, 1, 32, 1, 0x12345678, 0x12345678}, Case{32, 0, 32, 0, 0x00345678, 0x00345678},
                   Case{32, 1, 32, 0, 0x12345678, 0xFF345678}, Case{32, 0, 32, 1, 0x00345678, 0xFF345678},
                   Case{8, 0, 32, 0, 0x9A, 0xFF9A9A9A}, Case{32, 0, 8, 0, 0x12345678, 0x78},
                   Case{8, 0, 8, 0, 0x9A, 0x9A}}) {
        auto source = frameOf(2, c.sourceDepth, c.sourceAlpha, {c.source, c.source});
        auto destination = frameOf(2, c.destinationDepth, c.destinationAlpha, {0, 0});
        copy(engine, *source, *destination, {0, 0, 0, 0, 2, 1});
        EXPECT_EQ(valuesOf(*destination), (std::vector<uint32_t>{c.expected, c.expected}))
            << c.sourceDepth << "/" << c.sourceAlpha << " onto " << c.destinationDepth << "/" << c.destinationAlpha;
    }
}

TEST_F(PlainCopies, CopyClipsBothSidesOfNegativeAndHugeRectangles) {
    struct Case {
        CopyRect rect;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {{0, 0, 1, 1, 2, 1}, {0, 0, 0, 0, 0, 1, 2, 0}},
        {{-3, 0, -1, 0, 4, 1}, {0, 0, 1, 0, 0, 0, 0, 0}},  // the destination side by 1, the source by 2 more
        {{-1, 0, -2, 0, 4, 2}, {2, 3, 0, 0, 6, 7, 0, 0}},  // the destination side moves the source to 1
        {{1, -1, 0, 0, 3, 3}, {0, 0, 0, 0, 2, 3, 4, 0}},   // the source side moves the destination down
        {{0, 0, 2, -1, 9, 9}, {0, 0, 5, 6, 0, 0, 0, 0}},
        {{INT_MIN, 0, 0, 0, INT_MAX, 2}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 0, INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 0, 0, 0, -1, 2}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto source = frameOf(4, 32, 0, {1, 2, 3, 4, 5, 6, 7, 8});
        auto destination = frameOf(4, 32, 0, {0, 0, 0, 0, 0, 0, 0, 0});
        copy(engine, *source, *destination, c.rect);
        EXPECT_EQ(valuesOf(*destination), c.expected) << c.rect.sx << ", " << c.rect.sy << " onto " << c.rect.dx
                                                      << ", " << c.rect.dy << " size " << c.rect.w << " × " << c.rect.h;
    }
}

// Row j = 0 first, pixels left to right: a copy onto the same row further right (or onto lower
// rows) repeats what it has already written. Rows longer than a SIMD block show it too.
TEST_F(PlainCopies, CopiesWithinOneFrameReadWhatTheyHaveWritten) {
    auto counting = [](uint32_t count) {
        std::vector<uint32_t> values;
        for (uint32_t value = 1; value <= count; ++value) values.push_back(value);
        return values;
    };
    auto alternating = [](size_t count, uint32_t first, uint32_t second) {
        std::vector<uint32_t> values;
        for (size_t i = 0; i < count; ++i) values.push_back(i % 2 ? second : first);
        return values;
    };
    using Operation = std::function<void(Engine&, Frame&, Frame&, CopyRect)>;
    struct Case {
        std::string name;
        Operation operation;
        int32_t width, depth;
        std::vector<uint32_t> before;
        CopyRect rect;
        std::vector<uint32_t> after;
    };
    const std::vector<Case> cases = {
        {"copy right", copy, 6, 32, {1, 2, 3, 4, 5, 6}, {0, 0, 2, 0, 4, 1}, {1, 2, 1, 2, 1, 2}},
        {"copy left", copy, 6, 32, {1, 2, 3, 4, 5, 6}, {2, 0, 0, 0, 4, 1}, {3, 4, 5, 6, 5, 6}},
        {"copy right 8-bit", copy, 5, 8, {1, 2, 3, 4, 5}, {0, 0, 1, 0, 4, 1}, {1, 1, 1, 1, 1}},
        {"copy down", copy, 1, 32, {1, 2, 3, 4}, {0, 0, 0, 1, 1, 3}, {1, 1, 1, 1}},
        {"copy up", copy, 1, 32, {1, 2, 3, 4}, {0, 1, 0, 0, 1, 3}, {2, 3, 4, 4}},
        {"ccopy right", ccopy, 5, 32, {1, 0xFF00, 3, 4, 5}, {0, 0, 1, 0, 4, 1}, {1, 1, 1, 1, 1}},
        {"ncopy right", ncopy, 4, 8, {1, 2, 3, 4}, {0, 0, 1, 0, 3, 1}, {1, 254, 1, 254}},
        {"ncopy left", ncopy, 4, 8, {1, 2, 3, 4}, {1, 0, 0, 0, 3, 1}, {253, 252, 251, 4}},
        {"ccopy right long", ccopy, 20, 32, counting(20), {0, 0, 1, 0, 19, 1}, std::vector<uint32_t>(20, 1)},
        {"ncopy right long", ncopy, 70, 8, counting(70), {0, 0, 1, 0, 69, 1}, alternating(70, 1, 254)},
        {"ncopy right long 32-bit", ncopy, 20, 32, counting(20), {0, 0, 1, 0, 19, 1},
         alternating(20, 1, 0xFFFFFFFE)},
    };
    for (const Case& c : cases) {
        auto frame = frameOf(c.width, c.depth, 0, c.before);
        c.operation(engine, *frame, *frame, c.rect);
        EXPECT_EQ(valuesOf(*frame), c.after) << c.name;
    }
}

TEST_F(PlainCopies, CcopySkipsTheGreenKeyOfSourcesWithoutAlpha) {
    auto source = frameOf(5, 32, 0, {0x0000FF00, 0xFF00FF00, 0x1200FF00, 0x0000FF01, 0x00FFFFFF});
    auto wide = frameOf(5, 32, 0, {0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA});
    auto bytes = frameOf(5, 8, 0, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA});
    ccopy(engine, *source, *wide, {0, 0, 0, 0, 5, 1});
    ccopy(engine, *source, *bytes, {0, 0, 0, 0, 5, 1});
    EXPECT_EQ(valuesOf(*wide), (std::vector<uint32_t>{0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA, 0x0000FF01, 0x00FFFFFF}));
    EXPECT_EQ(valuesOf(*bytes), (std::vector<uint32_t>{0xAA, 0xAA, 0xAA, 0x01, 0xFF}));
    // An 8-bit source is read through its palette: grey, never the key, and alpha 0.
    auto grey = frameOf(1, 8, 0, {0x40});
    ccopy(engine, *grey, *wide, {0, 0, 0, 0, 1, 1});
    EXPECT_EQ(point(*wide, 0, 0), 0x00404040);
}

TEST_F(PlainCopies, CcopyLaysAnAlphaSourceOverEachKindOfDestination) {
    enum Destination { WithAlpha, WithoutAlpha, Bytes, SameFrame };
    struct Case {
        Destination destination;
        uint32_t source, before, after;
    };
    const Case cases[] = {
        // K = 127 × 192 + 128 × 255 = 57024, alpha 0xDF; red ((16 × 192 + 255 × 128) × 255 − 255 × 192 × 128) / K = 49
        {WithAlpha, 0xC01080F0, 0x80FF0040, 0xDF316DD7},
        {WithAlpha, 0x00123456, 0x80FF0040, 0x80FF0040},
        // red 255 + (192 × (16 − 255)) / 255 = 255 − 179, green 96, blue 64 + 132
        {WithoutAlpha, 0xC01080F0, 0x00FF0040, 0xFF4C60C4},
        {WithoutAlpha, 0x00123456, 0x00FF0040, 0x00FF0040},
        {WithoutAlpha, 0xFF123456, 0x00FF0040, 0xFF123456},
        {Bytes, 0xC01080F0, 0x40, 0x40},
        // plotBlend: red (16 × 192 + 255 × 63) / 255 = 75, the alpha byte kept
        {SameFrame, 0xC01080F0, 0x80FF0040, 0x804B60C4},
    };
    for (const Case& c : cases) {
        auto source = frameOf(2, 32, 1, {c.source, c.before});
        auto destination = frameOf(1, c.destination == Bytes ? 8 : 32, c.destination == WithAlpha, {c.before});
        if (c.destination == SameFrame) {
            ccopy(engine, *source, *source, {0, 0, 1, 0, 1, 1});
            EXPECT_EQ(static_cast<uint32_t>(point(*source, 1, 0)), c.after) << std::hex << c.source;
        } else {
            ccopy(engine, *source, *destination, {0, 0, 0, 0, 1, 1});
            EXPECT_EQ(static_cast<uint32_t>(point(*destination, 0, 0)), c.after) << std::hex << c.source;
        }
    }
}

TEST_F(PlainCopies, GcopyTintsByBrightnessAndSkipsTransparentPixels) {
    struct Case {
        int32_t sourceAlpha;
        uint32_t source, colour, after;  // the destination starts as 0x11111111
    };
    const Case cases[] = {
        {0, 0x00123456, 0x00FFFFFF, 0xFF123456},  // tint strength 0: the source, made opaque
        {1, 0x80123456, 0x00000000, 0x80123456},  // an alpha source keeps its alpha
        {1, 0x00123456, 0xFF000000, 0x11111111},
        {0, 0x0000FF00, 0xFF000000, 0x11111111},
        // brightness 0x80 + 5 × 0x40 + 6 × 0x60 = 1024; red ((255 × 1024 / 3060) × 128 + 128 × 0x40) >> 8 = 74
        {0, 0x00406080, 0x80FF0000, 0xFF4A3040},
    };
    for (const Case& c : cases) {
        auto source = frameOf(1, 32, c.sourceAlpha, {c.source});
        auto destination = frameOf(1, 32, 0, {0x11111111});
        gcopy(engine, *source, *destination, {0, 0, 0, 0, 1, 1}, c.colour);
        EXPECT_EQ(static_cast<uint32_t>(point(*destination, 0, 0)), c.after) << std::hex << c.source << " " << c.colour;
    }
}

TEST_F(PlainCopies, NcopyInvertsEveryByteOrPlotsTheInvertedColour) {
    struct Case {
        int32_t sourceDepth, destinationDepth;
        uint32_t source, before, after;
    };
    for (Case c : {Case{32, 32, 0xFF000000, 0x12345678, 0x00FFFFFF}, Case{8, 8, 0x12, 0, 0xED},
                   Case{8, 32, 0x12, 0x55000000, 0x55EDEDED},  // 0xFFEDEDED blended: opaque, alpha byte kept
                   Case{32, 8, 0x12345678, 0, 0x87}}) {
        auto source = frameOf(1, c.sourceDepth, 0, {c.source});
        auto destination = frameOf(1, c.destinationDepth, 0, {c.before});
        ncopy(engine, *source, *destination, {0, 0, 0, 0, 1, 1});
        EXPECT_EQ(static_cast<uint32_t>(point(*destination, 0, 0)), c.after) << c.sourceDepth << " onto " << c.destinationDepth;
    }
}

TEST_F(PlainCopies, CnvcopyTurnsBytesIntoColoursOrPixelsOfTheFramesTheTableNames) {
    constexpr int32_t kTableFrame = 5;
    engine.frames.frameTable[kTableFrame] = frameOf(1, 32, 0, {0x100});  // point gives -1 beyond (0, 0)
    std::array<int32_t, 256> table{};
    table[1] = kTableFrame;
    table[2] = static_cast<int32_t>(0xFF123456u);
    table[3] = 77;  // names no frame
    table[4] = 0x01000000;
    auto source = frameOf(6, 8, 0, {1, 1, 0, 2, 3, 4});
    auto words = frameOf(7, 32, 0, std::vector<uint32_t>(7, 0xAAAAAAAA));
    auto bytes = frameOf(7, 8, 0, std::vector<uint32_t>(7, 0xAA));
    cnvcopy(engine, *source, *words, {0, 0, 1, 0, 6, 1}, table);
    cnvcopy(engine, *source, *bytes, {0, 0, 1, 0, 6, 1}, table);
    EXPECT_EQ(valuesOf(*words),
              (std::vector<uint32_t>{0xAAAAAAAA, 0x100, 0xFFFFFFFF, 0, 0xFF123456, 0xAAAAAAAA, 0x01000000}));
    EXPECT_EQ(valuesOf(*bytes), (std::vector<uint32_t>{0xAA, 0x05, 0x05, 0, 0x56, 0x4D, 0}));
    // Sources of other depths are not converted.
    auto wideSource = frameOf(1, 32, 0, {1});
    cnvcopy(engine, *wideSource, *words, {0, 0, 0, 0, 1, 1}, table);
    EXPECT_EQ(point(*words, 0, 0), static_cast<int32_t>(0xAAAAAAAAu));
}

// Each operation reports the corners of its clipped area to the sprites showing the frame;
// one that draws nothing reports nothing.
TEST_F(PlainCopies, EveryOperationReportsTheCornersOfItsArea) {
    constexpr int32_t kShown = 1, kOther = 2, kBytes = 3, kScreenX = 100, kScreenY = 50;
    engine.frames.frameTable[kShown] = createFrame(20, 20, 32, 0);
    engine.frames.frameTable[kOther] = createFrame(20, 20, 32, 0);
    engine.frames.frameTable[kBytes] = createFrame(20, 20, 8, 0);
    Frame& shown = *engine.frames.frameTable[kShown];
    Frame& other = *engine.frames.frameTable[kOther];
    Frame& bytes = *engine.frames.frameTable[kBytes];
    engine.scene.sprites.resize(1);
    Sprite& sprite = engine.scene.sprites[0];
    sprite.frameSlot = kShown;
    sprite.srcW = sprite.srcH = sprite.w = sprite.h = 20;
    sprite.x = kScreenX, sprite.y = kScreenY, sprite.z = 0;
    engine.scene.spriteList = 0;
    const std::array<int32_t, 256> table{};
    struct Case {
        std::string name;
        std::function<void()> draw;
        int32_t left, top, right, bottom;  // in the frame; left > right when nothing is reported
    };
    const std::vector<Case> cases = {
        {"pset", [&] { pset(engine, shown, 3, 4, 0); }, 3, 4, 3, 4},
        {"line", [&] { line(engine, shown, 5, 9, 1, 2, 0); }, 1, 2, 5, 9},
        {"full", [&] { full(engine, shown, -3, 2, 10, 4, 0); }, 0, 2, 7, 6},
        {"fulla", [&] { fulla(engine, shown, 2, 3, 4, 5, 0x80000000); }, 2, 3, 6, 8},
        {"copy", [&] { copy(engine, other, shown, {0, 0, 4, 5, 3, 2}); }, 4, 5, 7, 7},
        {"ccopy", [&] { ccopy(engine, other, shown, {-1, 0, 4, 5, 3, 2}); }, 5, 5, 7, 7},
        {"gcopy", [&] { gcopy(engine, other, shown, {0, 0, 4, 5, 3, 2}, 0); }, 4, 5, 7, 7},
        {"ncopy", [&] { ncopy(engine, other, shown, {0, 0, 4, -1, 3, 2}); }, 4, 0, 7, 1},
        {"cnvcopy", [&] { cnvcopy(engine, bytes, shown, {0, 0, 4, 5, 3, 2}, table); }, 4, 5, 7, 7},
        {"shufull", [&] { shufull(engine, shown, {1, 1, 2, 2}, 0, 0, 256); }, 1, 1, 3, 3},
        {"shucopy", [&] { shucopy(engine, other, shown, {0, 0, 4, 5, 3, 2}, 0, 256); }, 4, 5, 7, 7},
        {"copy of nothing", [&] { copy(engine, other, shown, {0, 0, 20, 5, 3, 2}); }, 1, 0, 0, 0},
        {"full of nothing", [&] { full(engine, shown, 0, 0, 0, 5, 0); }, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        engine.scene.dirtyBox = DirtyBox{};
        shown.changed = 0;
        c.draw();
        const DirtyBox& box = engine.scene.dirtyBox;
        if (c.left > c.right) {
            EXPECT_EQ(shown.changed, 0) << c.name;
            EXPECT_EQ(box.maxX, DirtyBox::kEmptyMax) << c.name;
            continue;
        }
        EXPECT_EQ(shown.changed, 1) << c.name;
        EXPECT_EQ(box.minX, kScreenX + c.left) << c.name;
        EXPECT_EQ(box.minY, kScreenY + c.top) << c.name;
        EXPECT_EQ(box.maxX, kScreenX + c.right) << c.name;
        EXPECT_EQ(box.maxY, kScreenY + c.bottom) << c.name;
    }
}

}  // namespace
}  // namespace vela
