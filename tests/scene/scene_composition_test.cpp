// The screen image as the composition builds it: which sprites are drawn, with which copy,
// where (wrap, groups, the wave) and only inside the dirty box; and what the update hands to
// the presenter.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "frame/drawing_primitives.h"
#include "frame/pixel_routines.h"
#include "scene/scene_composition.h"
#include "scene/screen_update.h"
#include "sprite_script.h"

namespace vela::testing {
namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;  // the transparent key of frames without alpha
constexpr uint32_t kBlue = 0xFF0000FF;

class SceneComposition : public SpriteScript {
protected:
    // Composes with the whole screen dirty, at time 0 of the wave.
    void compose() {
        dirtyWholeScreen();
        ASSERT_TRUE(composeScreen(h.engine, 0.0f));
    }
    uint32_t screenPixel(int32_t x, int32_t y) { return pixelColour(*scene().screen, x, y); }
};

TEST_F(SceneComposition, ASpriteShowsWhateverFrameHoldsItsNumber) {
    makeScreen(1);
    makeFrame(0, 4, 4, 32, 0, kRed);
    step(call("spset", {0, 0, 0, 0, 0, 0}) + spmove(0, 0, 0, 0, 0, 0, 0));
    compose();
    EXPECT_EQ(screenPixel(0, 0), kRed);
    h.engine.frames.frameTable[0].reset();  // killed: nothing to draw
    compose();
    EXPECT_EQ(screenPixel(0, 0), 0u);
    makeFrame(0, 4, 4, 32, 0, kBlue);  // a new frame under the same number
    compose();
    EXPECT_EQ(screenPixel(0, 0), kBlue);
    EXPECT_EQ(screenPixel(4, 0), 0u);
}

TEST_F(SceneComposition, TheBottomSpriteIsCopiedOpaqueAndTheOthersThroughTheirAlpha) {
    makeScreen(2);
    Frame& frame = makeFrame(0, 2, 1, 32, kModeImage, 0x00123456);  // transparent, but coloured
    putPixel(frame, 1, 0, kRed);
    step(call("spset", {0, 0, 0, 0, 0, 0}) + call("spset", {1, 0, 0, 0, 0, 0}) + spmove(0, 0, 0, 0, 0, 0, 0) +
         spmove(1, 0, 50, 0, 0, 0, 1));
    compose();
    EXPECT_EQ(screenPixel(0, 0), 0xFF123456u);  // plain copy: the alpha byte is ignored
    EXPECT_EQ(screenPixel(1, 0), kRed);
    EXPECT_EQ(screenPixel(50, 0), 0u);  // transparent copy: nothing over a transparent pixel
    EXPECT_EQ(screenPixel(51, 0), kRed);
}

TEST_F(SceneComposition, WithoutAFrameTheFirstSpriteLeavesNothingOpaqueAndNoWave) {
    // Rows of red, then green (the key colour): copied opaque only by the bottom sprite.
    makeScreen(2);
    Frame& frame = makeFrame(0, 4, 3, 32, 0, kGreen);
    full(h.engine, frame, 0, 0, 1, 3, kRed);
    step(call("spwave", {20, 0, 480}, "real 2.0943334\nreal 1.5707499\nreal 0.13089584\n") +
         call("spset", {1, 0, 0, 0, 0, 0}) + spmove(0, 0, 0, 0, 4, 3, 0) + spmove(1, 0, 100, 10, 0, 0, 1));
    compose();
    for (int32_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(screenPixel(100, 10 + row), kRed);  // not shifted
        EXPECT_EQ(screenPixel(101, 10 + row), 0u);    // the key colour left out
    }
    // With its frame, the first sprite waves: at time 0 row i moves by trunc(20 · sin(i · π/24)).
    step(call("spset", {0, 0, 0, 0, 0, 0}) + spmove(1, 0, 0, 0, 0, 0, -1) + spmove(0, 0, 100, 10, 0, 0, 0));
    compose();
    const int32_t shifts[] = {0, 2, 5};
    for (int32_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(screenPixel(100 + shifts[row], 10 + row), kRed);
        EXPECT_EQ(screenPixel(101 + shifts[row], 10 + row), kGreen);
    }
}

TEST_F(SceneComposition, AMaskedWrappingSpriteIsTakenIntoTheScreenButNotRepeated) {
    makeScreen(1);
    makeFrame(0, 20, 1, 32, 0, kRed);
    makeFrame(1, 20, 1, 8, 0, 0xFF);  // the mask: the sprite shows through everywhere
    step(call("spset", {0, 0, 0, 0, 0, 0}) + spmove(0, 1, -10, 0, 0, 0, 0) + call("spatr", {0, 1, 255, 0, 1}));
    compose();
    auto red = [&](int32_t x) { return screenPixel(x, 0) >> 16 & 0xFF; };
    EXPECT_GT(red(630), 0xF0u);  // mixed by the mask: nearly the sprite's red
    EXPECT_GT(red(639), 0xF0u);
    EXPECT_EQ(screenPixel(0, 0), 0u);
    EXPECT_EQ(screenPixel(9, 0), 0u);
}

TEST_F(SceneComposition, AWavingSpriteOfSourceHeightZeroShowsItsFirstRowInEveryRow) {
    makeScreen(1);
    // Set while its frame does not exist yet, the sprite keeps a source size of 0 × 0.
    step(call("spset", {0, 0, 0, 0, 0, 0}));
    Frame& frame = makeFrame(0, 4, 3, 32, 0, kBlue);
    full(h.engine, frame, 0, 0, 4, 1, kRed);
    step(call("spwave", {20, 0, 480}, "real 2.0943334\nreal 1.5707499\nreal 0.13089584\n") +
         spmove(0, 0, 100, 10, 4, 3, 0));
    compose();
    const int32_t shifts[] = {0, 2, 5};
    for (int32_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(screenPixel(100 + shifts[row], 10 + row), kRed);
    }
    // A negative source height climbs from its first row: drawn without a fault.
    step(call("spset", {0, 9, 0, 2, 4, -3}) + call("spset", {1, 9, 0, 2, 4, -3}));
    h.engine.frames.frameTable[9] = nullptr;
    makeFrame(9, 4, 3, 32, 0, kBlue);
    step(spmove(0, 0, 100, 10, 4, 6, 0));
    compose();
}

TEST_F(SceneComposition, AWrappingSpriteIsRepeatedOneScreenWidthToTheLeft) {
    makeScreen(1);
    makeFrame(0, 20, 1, 32, 0, kRed);
    step(call("spset", {0, 0, 0, 0, 0, 0}) + spmove(0, 1, -10, 0, 0, 0, 0));
    compose();
    std::vector<int32_t> redColumns;
    for (int32_t x = 0; x < kTestScreenWidth; ++x) {
        if (screenPixel(x, 0) == kRed) redColumns.push_back(x);
    }
    ASSERT_EQ(redColumns.size(), 20u);
    EXPECT_EQ(redColumns.front(), 0);    // the copy at -10
    EXPECT_EQ(redColumns[9], 9);
    EXPECT_EQ(redColumns[10], 630);      // the copy at 630
    EXPECT_EQ(redColumns.back(), 639);
}

TEST_F(SceneComposition, GroupsOneToFifteenStayInvisibleUntilTheirOpacityIsSet) {
    makeScreen(1);
    makeFrame(0, 4, 4, 32, 0, kRed);
    constexpr int32_t kGroup3 = 3 << 4;
    step(call("spset", {0, 0, 0, 0, 0, 0}) + spmove(0, kGroup3, 10, 10, 0, 0, 0));
    compose();
    EXPECT_EQ(screenPixel(10, 10), 0u);
    step(call("spgroup", {3, 5, 0, 255}) + call("spgroup", {0, 0, 2, 255}));
    compose();
    EXPECT_EQ(screenPixel(15, 12), kRed);  // moved by its group and by the global group
    EXPECT_EQ(screenPixel(14, 12), 0u);
    // A translucent sprite is mixed over what lies under it: 254/256 of red over black.
    step(call("spgroup", {3, 5, 0, 254}));
    compose();
    EXPECT_EQ(screenPixel(15, 12), 0x00FD0000u);
}

TEST_F(SceneComposition, OnePixelDrawnIntoAShownFrameIsPresentedAsAOnePixelBox) {
    makeScreen(1);
    Frame& frame = makeFrame(0, 10, 10, 32, 0, kRed);
    step(call("spset", {0, 0, 0, 0, 0, 0}) + spmove(0, 0, 100, 50, 0, 0, 0));
    clearDirtyBox();
    pset(h.engine, frame, 3, 4, kBlue);
    std::vector<DirtyBox> presented;
    scene().sceneChanged = true;
    updateScreen(h.engine, [&](const Frame&, const DirtyBox& box) { presented.push_back(box); });
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].minX, 103);
    EXPECT_EQ(presented[0].maxX, 103);
    EXPECT_EQ(presented[0].minY, 54);
    EXPECT_EQ(presented[0].maxY, 54);
    EXPECT_EQ(screenPixel(103, 54), kBlue);
    EXPECT_EQ(screenPixel(102, 54), 0u);  // outside the box nothing was redrawn
    EXPECT_FALSE(scene().sceneChanged);
    EXPECT_EQ(scene().dirtyBox.maxX, DirtyBox::kEmptyMax);
    // Unchanged, the next update presents nothing.
    updateScreen(h.engine, [&](const Frame&, const DirtyBox& box) { presented.push_back(box); });
    EXPECT_EQ(presented.size(), 1u);
}

TEST_F(SceneComposition, ExtremePositionsAndSizesAreClippedWithoutOverflow) {
    // Positions wrap as 32-bit numbers; run under the sanitizers, this shows that no sum of
    // script values overflows and no huge size makes a long loop.
    constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    makeScreen(3);
    makeFrame(0, 4, 4, 32, 0, kRed);
    // The bottom sprite waves over rows of a height of 2^31 - 1, of which four lie in its frame.
    step(call("spset", {0, 0, kMin, 0, kMax, kMax}) + call("spset", {1, 0, 0, 0, 0, 0}) +
         call("spset", {2, 0, 0, kMin, kMax, kMax}) + spmove(0, 3, kMax, kMin, kMax, kMax, 0) +
         spmove(1, 0, kMax, kMax, 0, 0, 1) + spmove(2, 0, 0, 0, kMax, kMax - 1, 2) +
         call("spgroup", {0, kMax, kMax, kMax}) +
         call("spwave", {kMax, kMin, kMax}, "real 1e30\nreal -1e30\nreal 3\n") + call("sphit", {-1, kMin, kMax}));
    compose();
    EXPECT_TRUE(h.boxes().empty());
}

// Sprites beyond the plain copies: scaled (zcopy), turned (two mapped triangles), and a blend
// type that is drawn only when the sprite is turned.
TEST_F(SceneComposition, ScaledTurnedAndBlendTypeSpritesTakeTheirCopies) {
    struct Case {
        const char* what;
        uint32_t attr;
        int32_t w, h;
        const char* angle;
        int32_t x, y;
        uint32_t expected;
    };
    constexpr uint32_t kBlendType3 = 3u << 16;
    const Case cases[] = {
        {"scaled twice", 0, 8, 8, "real 0\n", 27, 27, kRed},
        {"scaled, beyond", 0, 8, 8, "real 0\n", 28, 28, 0},
        {"turned half a turn", 0, 4, 4, "real 3.14159265\n", 22, 22, kRed},
        {"blend type 3", kBlendType3, 4, 4, "real 0\n", 21, 21, 0},
        {"blend type 3, turned", kBlendType3, 4, 4, "real 3.14159265\n", 22, 22, kRed},
    };
    makeScreen(1);
    makeFrame(0, 4, 4, 32, 0, kRed);
    for (const Case& c : cases) {
        step(call("spset", {0, 0, 0, 0, 0, 0}) +
             call("spmove", {0, static_cast<int32_t>(c.attr), 20, 20, c.w, c.h, 0}, c.angle));
        compose();
        EXPECT_EQ(screenPixel(c.x, c.y) | (c.expected ? 0xFF000000u : 0u), c.expected) << c.what;
    }
}

// The common scene is composed in bands of rows on several threads; every byte must be what
// drawing the sprites one after another gives, for sprites that overlap the bands' edges,
// wrap, carry an alpha channel or a key colour, and a dirty box smaller than the screen.
TEST_F(SceneComposition, BandsGiveTheBytesOfDrawingOneSpriteAfterAnother) {
    constexpr int32_t kSprites = 24;
    makeScreen(kSprites);
    std::mt19937 random(7);  // 32-bit draws
    std::string lines;
    for (int32_t i = 0; i < kSprites; ++i) {
        bool alpha = i % 3 != 0;
        Frame& frame = makeFrame(i, 40 + i * 7, 30 + i * 5, 32, alpha ? kModeImage : 0, 0);
        for (int32_t y = 0; y < frame.height; ++y) {
            for (int32_t x = 0; x < frame.width; ++x) {
                auto colour = static_cast<uint32_t>(random());
                if (!alpha && random() % 4 == 0) colour = kGreen;  // the key colour, left out
                putPixel(frame, x, y, colour);
            }
        }
        int32_t wrap = i % 5 == 0 ? 3 : 0;
        lines += call("spset", {i, i, 0, 0, 0, 0}) +
                 spmove(i, wrap, static_cast<int32_t>(random() % 700) - 30, static_cast<int32_t>(random() % 540) - 30,
                        0, 0, static_cast<int32_t>(random() % 8));
    }
    step(lines);
    scene().dirtyBox = DirtyBox{13, 7, 600, 470};
    ASSERT_TRUE(composeScreen(h.engine, 0.0f));
    const Frame& screen = *scene().screen;
    std::vector<uint8_t> banded(screen.pixels, screen.pixels + screen.width * screen.height * 4);

    full(h.engine, *scene().screen, 0, 0, screen.width, screen.height, 0);
    bool bottom = true;
    for (int32_t index = scene().spriteList; index != kNoSprite; index = sprite(index).next) {
        drawSprite(h.engine, sprite(index), bottom ? kBottomSpriteMode : kUpperSpriteMode);
        bottom = false;
    }
    std::vector<uint8_t> oneByOne(screen.pixels, screen.pixels + screen.width * screen.height * 4);
    EXPECT_TRUE(banded == oneByOne);
}

}  // namespace
}  // namespace vela::testing
