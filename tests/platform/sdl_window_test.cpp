// The SDL2 back end on a real display (the test suite runs under Xvfb): the window opens,
// shows a presented screen magnified, and maps the pointer back to game pixels. Skipped when
// no display can be reached.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_platform.h"

namespace vela::platform {
namespace {

constexpr int32_t kWidth = 64, kHeight = 48;
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// Left half red, right half blue, the top row green; rows stored bottom-up as the screen is.
std::vector<uint32_t> testScreen() {
    std::vector<uint32_t> bottomUp(static_cast<size_t>(kWidth * kHeight));
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            uint32_t colour = y == 0 ? kGreen : x < kWidth / 2 ? kRed : kBlue;
            bottomUp[static_cast<size_t>((kHeight - 1 - y) * kWidth + x)] = colour;
        }
    }
    return bottomUp;
}

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        sdl = SdlPlatform::open(SdlWindowOptions{2}, why);
        if (!sdl) GTEST_SKIP() << "no display: " << why;
        ASSERT_TRUE(sdl->window().create("vela smoke test"));
        RecordProperty("renderer", sdl->screenWindow().rendererName());
    }
    uint32_t shownAt(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * width + x)]; }

    std::unique_ptr<SdlPlatform> sdl;
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
};

TEST_F(SdlWindow, PresentsTheScreenMagnifiedAndReadsItBack) {
    sdl->window().place(WindowPlacement{0, 0, kWidth, kHeight, false});
    std::vector<uint32_t> screen = testScreen();
    sdl->display().present(screen.data(), kWidth, kHeight, ScreenRect{0, 0, kWidth - 1, kHeight - 1});
    ASSERT_TRUE(sdl->screenWindow().readBack(pixels, width, height));
    ASSERT_EQ(width, kWidth * 2);
    ASSERT_EQ(height, kHeight * 2);
    EXPECT_EQ(shownAt(0, 0), kGreen);
    EXPECT_EQ(shownAt(0, 1), kGreen);
    EXPECT_EQ(shownAt(0, 2), kRed);
    EXPECT_EQ(shownAt(63, 50), kRed);
    EXPECT_EQ(shownAt(64, 50), kBlue);

    // A presented box changes only its own pixels; what is shown is kept at the screen's size.
    std::fill(screen.begin(), screen.end(), kGreen);
    sdl->display().present(screen.data(), kWidth, kHeight, ScreenRect{40, 10, 40, 10});
    std::vector<uint32_t> shown;
    int32_t shownWidth = 0, shownHeight = 0;
    sdl->display().shownImage(shown, shownWidth, shownHeight);
    ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth * kHeight));
    EXPECT_EQ(shown[10 * kWidth + 40], kGreen);
    EXPECT_EQ(shown[10 * kWidth + 41], kBlue);
    // On the window too, magnified, whether only the box was drawn or the whole picture.
    ASSERT_TRUE(sdl->screenWindow().readBack(pixels, width, height));
    for (int32_t y : {20, 21}) {
        EXPECT_EQ(shownAt(80, y), kGreen);
        EXPECT_EQ(shownAt(81, y), kGreen);
        EXPECT_EQ(shownAt(79, y), kBlue);
        EXPECT_EQ(shownAt(82, y), kBlue);
    }
    EXPECT_EQ(shownAt(80, 19), kBlue);
    EXPECT_EQ(shownAt(80, 22), kBlue);
    EXPECT_EQ(shownAt(0, 0), kGreen);
    EXPECT_EQ(shownAt(63, 50), kRed);
}

// The movie's picture lies over the screen in its rectangle, magnified with it, and leaves
// the screen as it was once hidden.
TEST_F(SdlWindow, ShowsAMoviePictureOverTheScreenUntilItIsHidden) {
    sdl->window().place(WindowPlacement{0, 0, kWidth, kHeight, false});
    std::vector<uint32_t> screen = testScreen();
    sdl->display().present(screen.data(), kWidth, kHeight, ScreenRect{0, 0, kWidth - 1, kHeight - 1});
    constexpr uint32_t kYellow = 0xFFFF00;
    MovieFrame picture{.index = 0, .width = 8, .height = 6, .pixels = std::vector<uint32_t>(48, kYellow)};
    sdl->display().showMovie(picture, ScreenRect{24, 10, 39, 21});  // 16 × 12: twice the picture
    ASSERT_TRUE(sdl->screenWindow().readBack(pixels, width, height));
    EXPECT_EQ(shownAt(48, 20), kYellow);  // its top-left corner, magnified with the screen
    EXPECT_EQ(shownAt(79, 43), kYellow);  // its bottom-right corner
    EXPECT_EQ(shownAt(47, 20), kRed);
    EXPECT_EQ(shownAt(80, 43), kBlue);
    EXPECT_EQ(shownAt(70, 44), kBlue);
    std::vector<uint32_t> shown;  // what a screenshot writes: the screen's size, the movie over it
    int32_t shownWidth = 0, shownHeight = 0;
    sdl->display().shownImage(shown, shownWidth, shownHeight);
    ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth * kHeight));
    EXPECT_EQ(shown[10 * kWidth + 24], kYellow);
    EXPECT_EQ(shown[10 * kWidth + 23], kRed);
    sdl->display().hideMovie();
    ASSERT_TRUE(sdl->screenWindow().readBack(pixels, width, height));
    EXPECT_EQ(shownAt(48, 20), kRed);
    EXPECT_EQ(shownAt(70, 30), kBlue);
}

TEST_F(SdlWindow, PointerPositionsMapBackToGamePixels) {
    sdl->window().place(WindowPlacement{0, 0, kWidth, kHeight, false});
    int32_t x = 0, y = 0;
    sdl->screenWindow().gamePointOf(0, 0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    sdl->screenWindow().gamePointOf(kWidth * 2 - 1, kHeight * 2 - 1, x, y);
    EXPECT_EQ(x, kWidth - 1);
    EXPECT_EQ(y, kHeight - 1);
    sdl->screenWindow().gamePointOf(3, 2, x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
}

}  // namespace
}  // namespace vela::platform
