// drawText with the installed Japanese fonts: where characters go, which face draws them,
// and what each renderer writes. Skipped where setup's fonts are not installed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/frame_store.h"
#include "frame/pixel_routines.h"
#include "platform/font_library.h"
#include "script_harness.h"
#include "text/draw_text.h"
#include "text/font_choice.h"
#include "text/text_renderers.h"

namespace vela::testing {
namespace {

// The top bytes differ on purpose: a pixel still equal to kRed was not drawn on, while one blended
// with kWhite to full red has a top byte of 0.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kWhite = 0x00FFFFFF;

// Each test starts with the Gothic face set and draws straight into frames of its own, without a
// script. A test that changes the face affects only its own engine.
class DrawText : public ::testing::Test {
protected:
    void SetUp() override {
        useFace("IPAゴシック");
        // Skipping in SetUp also keeps the test body from running, so bodies may dereference
        // textFont's result without asking again.
        if (!textFont(h.engine)) GTEST_SKIP() << "no Japanese font is installed (scripts/setup installs the IPA fonts)";
    }
    void useFace(const char* utf8) { h.engine.text.fontFace = ScriptHarness::cp932(utf8); }

    std::unique_ptr<Frame> frame(uint32_t colour = 0, int32_t width = 160, int32_t height = 64) {
        std::unique_ptr<Frame> made = createFrame(width, height, 32, 0);
        // Each pixel is written, so two frames made with the same arguments compare equal until
        // something is drawn.
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) storePixel32(pixelAddress(*made, x, y), colour);
        }
        return made;
    }
    // Draws `utf8` at (x, y), 24 pixels, with the renderer.
    void draw(Frame& target, const char* utf8, int32_t x, int32_t y, int32_t renderer = kSmoothRenderer,
              int32_t height = 24, int32_t background = 0, uint32_t colour = kWhite) {
        std::string text = ScriptHarness::cp932(utf8);
        TextRequest request;
        request.x = x;
        request.y = y;
        request.colour = colour;
        request.edge = 0;
        request.background = background;
        // The pitch is the same for all callers; only the height varies, and its sign chooses
        // between horizontal and vertical text.
        request.pitch = 24;
        request.height = height;
        request.renderer = renderer;
        request.text = text;
        drawText(h.engine, target, request);
    }
    // Copies the pixels as one block of 4 bytes each, which fits only the 32-bit frames that
    // frame() makes.
    static std::vector<uint8_t> pixels(const Frame& frame) {
        return {frame.pixels, frame.pixels + static_cast<size_t>(frame.width) * frame.height * 4};
    }
    ScriptHarness h;
};

// Draws two characters in one call, then one by one at the expected places, and wants equal
// pixels. For horizontal "AB" the B goes to (22, 4), half the pitch along; in vertical text it
// goes to (10, 28), since there a single byte moves down a whole cell too.
TEST_F(DrawText, CharactersAdvanceByThePitchAndSingleBytesByHalfOfIt) {
    struct Case {
        const char* text;
        const char* first;
        const char* second;
        int32_t dx, dy, height;
    };
    const Case cases[] = {
        {"AB", "A", "B", 12, 0, 24},
        {"あい", "あ", "い", 24, 0, 24},
        {"あい", "あ", "い", 0, 24, -24},  // vertical text: one cell below
        {"AB", "A", "B", 0, 24, -24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto together = frame(), apart = frame();
        draw(*together, c.text, 10, 4, kSmoothRenderer, c.height);
        draw(*apart, c.first, 10, 4, kSmoothRenderer, c.height);
        draw(*apart, c.second, 10 + c.dx, 4 + c.dy, kSmoothRenderer, c.height);
        EXPECT_EQ(pixels(*together), pixels(*apart));
        // Two blank frames would also be equal, so the text must have left something.
        EXPECT_NE(pixels(*together), pixels(*frame()));
    }
}

// The whole text is dropped, not just the character outside: from x = -1 the "A" would start at
// 23, inside the frame, and still must not appear. `changed` is cleared first so that a 1 can only
// come from the drawing.
TEST_F(DrawText, TextStartingLeftOfOrAboveTheFrameDrawsNothing) {
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{0, -1}}) {
        auto target = frame();
        target->changed = 0;
        draw(*target, "あA", x, y);
        EXPECT_EQ(pixels(*target), pixels(*frame()));
        EXPECT_EQ(target->changed, 0);
    }
    // The counterpart: a start at exactly (0, 0) is allowed and marks the frame as changed.
    auto target = frame();
    target->changed = 0;
    draw(*target, "あ", 0, 0);
    EXPECT_EQ(target->changed, 1);
}

TEST_F(DrawText, SmoothTextBlendsTowardsTheBackgroundItIsGiven) {
    // Over the frame (-1): the edges of white text on red keep full red; against black (0)
    // they are grey whatever the frame holds.
    auto over = frame(kRed), black = frame(kRed);
    draw(*over, "永", 0, 0, kSmoothRenderer, 24, kBlendOverFrame);
    draw(*black, "永", 0, 0, kSmoothRenderer, 24, 0);
    int partial = 0;
    for (int32_t y = 0; y < 24; ++y) {
        for (int32_t x = 0; x < 24; ++x) {
            // At half coverage white over red comes to about 0xFF8080, while white against black
            // comes to about 0x808080 with no trace of the red beneath.
            uint32_t o = pixelColour(*over, x, y), b = pixelColour(*black, x, y);
            if (o == kRed) continue;  // not covered
            EXPECT_EQ(o >> 16, 0xFFu) << x << "," << y;  // alpha 0, red full
            EXPECT_TRUE(channel(b, 0) == channel(b, 8) && channel(b, 8) == channel(b, 16)) << std::hex << b;
            // Blue below full means a blended edge pixel. Without at least one of these the checks
            // above would have seen only solid white.
            if (channel(o, 0) != 0xFF) ++partial;
        }
    }
    EXPECT_GT(partial, 0);
}

// The colour has a non-zero top byte, so the test also shows that all 32 bits are written as
// given, with no blending at the edges.
TEST_F(DrawText, OneBitTextWritesOnlyTheColour) {
    auto target = frame(kRed);
    draw(*target, "漢字 AB", 0, 0, kOneBitRenderer, 24, 0, 0x12345678);
    int written = 0;
    for (int32_t y = 0; y < target->height; ++y) {
        for (int32_t x = 0; x < target->width; ++x) {
            uint32_t pixel = pixelColour(*target, x, y);
            if (pixel == kRed) continue;
            EXPECT_EQ(pixel, 0x12345678u);
            ++written;
        }
    }
    EXPECT_GT(written, 50);
}

TEST_F(DrawText, VerticalTextStandsLongMarksUpright) {
    // "ー" lies across a line of horizontal text and along a line of vertical text.
    auto box = [](const Frame& target) {
        // The limits start beyond the opposite sides so that the first drawn pixel sets all four.
        // Both ends count: columns 2 to 21 are 20 wide.
        int32_t left = target.width, right = -1, top = target.height, bottom = -1;
        for (int32_t y = 0; y < target.height; ++y) {
            for (int32_t x = 0; x < target.width; ++x) {
                if (pixelColour(target, x, y) == 0) continue;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        return std::pair{right - left + 1, bottom - top + 1};
    };
    auto across = frame(), along = frame();
    draw(*across, "ー", 0, 0, kSmoothRenderer, 24);
    draw(*along, "ー", 0, 0, kSmoothRenderer, -24);
    auto [wideW, wideH] = box(*across);
    auto [tallW, tallH] = box(*along);
    EXPECT_GT(wideW, 3 * wideH);
    EXPECT_GT(tallH, 3 * tallW);
}

TEST_F(DrawText, TheMiddleDotIsDrawnWithTheGothicFace) {
    const std::vector<platform::InstalledFont> fonts = platform::listInstalledFonts();
    std::optional<platform::InstalledFont> mincho = fontForFace(fonts, ScriptHarness::cp932("IPA明朝"), FaceStyle::Mincho);
    // fontForFace may settle for another face, so the name is compared as well: the test needs
    // exactly this one.
    if (!mincho || mincho->name != ScriptHarness::cp932("IPA明朝")) GTEST_SKIP() << "IPA明朝 is not installed";
    // The two faces' dots differ, so drawing the same dot shows the face was switched.
    platform::FontLibrary library;
    platform::GlyphImage image;
    platform::GlyphRequest dot{0x8145, 96, 192, false, true};
    ASSERT_TRUE(library.render(*mincho, dot, image));
    // Copied out because the next render reuses `image`.
    std::vector<uint8_t> minchoDot(image.bits, image.bits + image.rows * image.rowBytes);
    ASSERT_TRUE(library.render(*textFont(h.engine), dot, image));
    ASSERT_NE(minchoDot, std::vector<uint8_t>(image.bits, image.bits + image.rows * image.rowBytes));

    // For each direction the dot must look the same under both faces, while "あ" must differ. The
    // second check shows that the change of face took effect and that only the dot ignores it.
    for (int32_t height : {24, -24}) {
        auto gothic = frame(), minchoFrame = frame(), other = frame(), otherGothic = frame();
        draw(*gothic, "・", 0, 0, kSmoothRenderer, height);
        draw(*otherGothic, "あ", 0, 0, kSmoothRenderer, height);
        useFace("IPA明朝");
        draw(*minchoFrame, "・", 0, 0, kSmoothRenderer, height);
        draw(*other, "あ", 0, 0, kSmoothRenderer, height);
        // Set back before the next round, whose first two drawings expect the Gothic face.
        useFace("IPAゴシック");
        EXPECT_EQ(pixels(*minchoFrame), pixels(*gothic)) << height;
        EXPECT_NE(pixels(*other), pixels(*otherGothic)) << height;
    }
}

TEST_F(DrawText, AKeptGlyphDrawsAsItsFirstDrawingDid) {
    // The outlined renderer keeps each glyph's coverage for the last code: another code in
    // between must not leave its coverage behind.
    const int32_t one = static_cast<int32_t>(kOnePixelOutline), wide = static_cast<int32_t>(0xEEEE6600u);
    // Three fresh frames, so only what the renderer keeps between calls can carry over. The last
    // check shows that the two outline codes really draw differently; otherwise the equality would
    // prove nothing.
    auto first = frame(kRed), between = frame(kRed), again = frame(kRed);
    draw(*first, "永A", 0, 0, one, 24, kBlendOverFrame);
    draw(*between, "永A", 0, 0, wide, 24, kBlendOverFrame);
    draw(*again, "永A", 0, 0, one, 24, kBlendOverFrame);
    EXPECT_EQ(pixels(*again), pixels(*first));
    EXPECT_NE(pixels(*between), pixels(*first));
}

TEST_F(DrawText, SizesNoFontCanHaveDrawNothing) {
    // Zero, extremes and products too big for 32 bits: INT32_MIN has no positive counterpart, and
    // 2^30 times 2^30 overflows. Each pair goes through each renderer on a new frame, with a
    // two-byte and a single-byte character.
    const int32_t sizes[][2] = {{24, 0}, {INT32_MIN, 24}, {24, INT32_MIN}, {1 << 30, 1 << 30}, {24, 1 << 20}};
    for (const auto& size : sizes) {
        for (int32_t renderer : {kOneBitRenderer, kSmoothRenderer, static_cast<int32_t>(kOnePixelOutline)}) {
            auto target = frame();
            std::string text = ScriptHarness::cp932("あA");
            TextRequest request{0, 0, kWhite, 0, 0, size[0], size[1], renderer, text};
            drawText(h.engine, *target, request);
            EXPECT_EQ(pixels(*target), pixels(*frame())) << size[0] << " " << size[1] << " " << renderer;
        }
    }
}

// In the 50 by 30 frame the second character spans x 44 to 67 and the rows run from 10 to 33, so
// text is cut on the right and at the bottom. The big frame holds all five characters, which end
// at x = 140, and serves as the model.
TEST_F(DrawText, TextRunningOffTheFrameIsCutAtItsEdges) {
    auto big = frame(0, 200, 80), small = frame(0, 50, 30);
    for (int32_t renderer : {kOneBitRenderer, kSmoothRenderer, static_cast<int32_t>(kOnePixelOutline)}) {
        // The frames are not cleared between renderers; both get the same drawings in the same
        // order, so they must still agree.
        draw(*big, "枠を越える", 20, 10, renderer);
        draw(*small, "枠を越える", 20, 10, renderer);
        for (int32_t y = 0; y < small->height; ++y) {
            for (int32_t x = 0; x < small->width; ++x) {
                ASSERT_EQ(pixelColour(*small, x, y), pixelColour(*big, x, y)) << renderer << " " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace vela::testing
