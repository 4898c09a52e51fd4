#include <gtest/gtest.h>

#include "platform/screen_scaling.h"
#include "platform/screen_scaling_filter.h"

namespace vela::platform {
namespace {

TEST(ScreenScaling, TheWindowTakesTheLargestWholeFactorThatFits) {
    EXPECT_EQ(windowFactor(640, 480, 1920, 1040), 2);
    EXPECT_EQ(windowFactor(800, 600, 1366, 728), 1);
    EXPECT_EQ(windowFactor(800, 600, 700, 500), 1);  // never below 1
    EXPECT_EQ(windowFactor(320, 240, 3840, 2100), 8);
}

TEST(ScreenScaling, FullScreenKeepsTheAspectWithBlackBorders) {
    ScaledView wide = fitScreen(640, 480, 1920, 1080, false);
    EXPECT_EQ(wide.width, 1440);
    EXPECT_EQ(wide.height, 1080);
    EXPECT_EQ(wide.x, 240);
    EXPECT_EQ(wide.y, 0);
    EXPECT_TRUE(wide.wholeFactor == false);
    ScaledView whole = fitScreen(640, 480, 1920, 1080, true);
    EXPECT_EQ(whole.width, 1280);
    EXPECT_EQ(whole.x, 320);
    EXPECT_EQ(whole.y, 60);
    EXPECT_TRUE(whole.wholeFactor);
}

// Every output pixel maps to the game pixel whose magnified square holds it, and the corner
// of each game pixel maps back to it, on a whole and on an uneven factor.
TEST(ScreenScaling, PointsMapExactlyBothWays) {
    for (bool preferWhole : {true, false}) {
        ScaledView view = fitScreen(640, 480, 1920, 1080, preferWhole);
        for (int32_t gx : {0, 1, 319, 638, 639}) {
            int32_t px = 0, py = 0;
            outputPoint(view, gx, 5, px, py);
            int32_t backX = 0, backY = 0;
            gamePoint(view, px, py, backX, backY);
            EXPECT_EQ(backX, gx);
            EXPECT_EQ(backY, 5);
            gamePoint(view, px - 1, py - 1, backX, backY);  // the last pixel of the one before
            EXPECT_EQ(backX, gx - 1);
            EXPECT_EQ(backY, 4);
        }
        int32_t gx = 0, gy = 0;
        gamePoint(view, 0, 0, gx, gy);  // the left border: negative columns
        EXPECT_LT(gx, 0);
    }
}

// Sharp-bilinear repeats each pixel by the whole factor first, so only the pixels at an edge
// are mixed: a red column beside a black one, 2 wide to 5, mixes one pixel where the plain
// linear filter would mix three (230, 128, 26).
TEST(ScreenScaling, SharpBilinearMixesOnlyThePixelsAtAnEdge) {
    struct Case {
        int32_t width, height, outWidth, outHeight;
        std::vector<uint32_t> picture, expected;
    };
    const Case cases[] = {
        {2, 1, 5, 2, {0xFF0000, 0x000000},
         {0xFF0000, 0xFF0000, 0x800000, 0, 0, 0xFF0000, 0xFF0000, 0x800000, 0, 0}},
        {1, 2, 2, 5, {0x0000FF, 0x00FF00},
         {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x008080, 0x008080, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00}},
        {2, 1, 4, 2, {0xFF0000, 0x0000FF}, {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF}},
        {2, 2, 3, 3, {0xFFFFFF, 0, 0, 0xFFFFFF},  // factor 1: plain linear
         {0xFFFFFF, 0x808080, 0, 0x808080, 0x808080, 0x808080, 0, 0x808080, 0xFFFFFF}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sharpBilinear(c.picture, c.width, c.height, c.outWidth, c.outHeight), c.expected)
            << c.width << "x" << c.height << " to " << c.outWidth << "x" << c.outHeight;
    }
    EXPECT_EQ(screenFilterNamed("nearest"), ScreenFilter::Nearest);
    EXPECT_EQ(screenFilterNamed("sharp-bilinear"), ScreenFilter::SharpBilinear);
    EXPECT_EQ(screenFilterNamed("bilinear"), std::nullopt);
}

}  // namespace
}  // namespace vela::platform
