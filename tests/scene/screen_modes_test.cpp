// Window mode and full screen as the scripts and the player reach them, and what the display
// back ends hand to the display.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frame/drawing_primitives.h"
#include "platform/virtual_keys.h"
#include "scene/screen_modes.h"
#include "shell/box_showing.h"
#include "shell/window.h"
#include "sprite_script.h"

namespace vela::testing {
namespace {

// These tests switch between window mode and full screen, minimise, expose and cover the window,
// and read the outcome from the headless platform's records: placement, display mode, caption,
// icon and paint counts. Input arrives as script lines run by step or as events given to deliver,
// which posts one and pumps the messages at once, so its effects can be checked on the next line.
// Tests that switch modes set windowExists before makeScreen. The last test also checks the shown
// pixels, in four display formats.
class ScreenModes : public SpriteScript {
protected:
    platform::HeadlessWindow& window() { return h.platform.headlessWindow(); }
    void deliver(const platform::Event& event) {
        h.platform.headlessEvents().post(event);
        pumpMessages(h.engine);
    }
};

TEST_F(ScreenModes, FullScreenAndBackThroughScrmodeAndAltEnter) {
    h.engine.shell.windowExists = true;
    makeScreen(1);
    EXPECT_FALSE(window().placement.fullScreen);
    EXPECT_EQ(window().placement.width, kTestScreenWidth);

    // The result that scrmode leaves on the stack is not needed here and is dropped.
    step(discarded(call("scrmode", {1})));
    EXPECT_EQ(scene().display.screenMode, kFullScreen);
    EXPECT_TRUE(window().placement.fullScreen);
    // The display layer offers the screen's own size, so the picture needs no centring.
    EXPECT_EQ(h.platform.headlessDisplayModes().current().width, kTestScreenWidth);
    EXPECT_EQ(scene().display.originX, 0);

    // The same key event is sent twice in this test: from full screen it leads to window mode,
    // from window mode back to full screen.
    deliver(platform::keyEvent(platform::EventKind::KeyDown, vk::Return, platform::KeyToggle::Flip, true));
    EXPECT_EQ(scene().display.screenMode, kWindowModeScreen);
    EXPECT_FALSE(window().placement.fullScreen);
    // Leaving full screen must also give the display its former mode back, not just resize the
    // window.
    EXPECT_FALSE(h.platform.headlessDisplayModes().changed.has_value());

    deliver(platform::keyEvent(platform::EventKind::KeyDown, vk::Return, platform::KeyToggle::Flip, true));
    EXPECT_EQ(scene().display.screenMode, kFullScreen);
    EXPECT_TRUE(h.boxes().empty());
}

TEST_F(ScreenModes, ADisplayWithoutTheScreensSizeStaysInWindowModeWithTheMessage) {
    h.engine.shell.windowExists = true;
    // Must be set before scrmode runs, so that the switch finds no matching mode. The screen then
    // stays in window mode and one box reports the size and depth that were asked for.
    h.platform.headlessDisplayModes().offerScreenSize = false;
    makeScreen(1);
    step(discarded(call("scrmode", {1})));
    EXPECT_EQ(scene().display.screenMode, kWindowModeScreen);
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "DirectDrawの画面切り替えに失敗しました(640x480,32bpp)");
    EXPECT_EQ(h.boxes()[0].caption, "画面切り替え時のエラー(4)");
}

TEST_F(ScreenModes, MinimisingShowsPauseAndRestoringTheTitle) {
    // Only the stored title is set, not the caption, so restoring must fetch the text from the
    // shell state.
    h.engine.shell.windowTitle = "title";
    deliver(platform::plainEvent(platform::EventKind::Minimized));
    EXPECT_EQ(window().caption, "pause");
    EXPECT_EQ(window().icon, platform::kMinimisedIcon);
    deliver(platform::plainEvent(platform::EventKind::Restored));
    EXPECT_EQ(window().caption, "title");
    EXPECT_EQ(window().icon, platform::kNormalIcon);
}

TEST_F(ScreenModes, PaintingShowsThePlaceholderUntilTheScreenExistsThenTheWholeScreen) {
    deliver(platform::plainEvent(platform::EventKind::Exposed));
    EXPECT_EQ(h.platform.headlessDisplay().placeholderPaints, 1);
    makeScreen(1);
    deliver(platform::plainEvent(platform::EventKind::Exposed));
    EXPECT_EQ(h.platform.headlessDisplay().width, kTestScreenWidth);
    // Exactly one: making the screen presents nothing by itself, only the exposure does.
    EXPECT_EQ(h.platform.headlessDisplay().presentations, 1);
}

TEST_F(ScreenModes, ABoxOverTheFullScreenDirect3DScreenPaintsThePlaceholder) {
    makeScreen(1);
    struct Case {
        int32_t screenMode, d3dFlag;
        bool placeholder;
    };
    // The placeholder needs both conditions, so each of the other two cases drops one of them.
    for (Case c : {Case{kFullScreen, 1, true}, Case{kFullScreen, 0, false}, Case{kWindowModeScreen, 1, false}}) {
        scene().display.screenMode = c.screenMode;
        scene().display.d3dFlag = c.d3dFlag;
        // The counter runs on across the cases, so each one compares the difference.
        int32_t placeholders = h.platform.headlessDisplay().placeholderPaints;
        {
            // Sets boxShowing for the length of this block. The exposure has to be delivered
            // inside it, and the check after the block shows that the flag is cleared when the
            // object goes.
            BoxShowing showing(h.engine);
            EXPECT_EQ(h.engine.shell.boxShowing, c.placeholder);
            deliver(platform::plainEvent(platform::EventKind::Exposed));
        }
        EXPECT_FALSE(h.engine.shell.boxShowing);
        EXPECT_EQ(h.platform.headlessDisplay().placeholderPaints - placeholders, c.placeholder ? 1 : 0);
    }
}

// The DirectDraw back end converts into the display's own format; what the display shows is
// the screen with the bits that format drops.
TEST_F(ScreenModes, DirectDrawPresentsThroughASurfaceInTheDisplaysFormat) {
    struct Case {
        platform::PixelFormat format;
        uint32_t shown;  // of the screen colour 0x00C08143
    };
    // Dropped bits are filled by repeating the channel's top bits. In 5-6-5, red 0xC0 keeps 11000
    // and becomes 11000110 = 0xC6, and green 0x81 keeps 100000 and becomes 0x82. In 5-5-5 green
    // keeps only 10000 and becomes 0x84. The 24 and 32 bit formats lose nothing.
    const Case cases[] = {
        {{16, 0xF800, 0x07E0, 0x001F}, 0xC68242},
        {{16, 0x7C00, 0x03E0, 0x001F}, 0xC68442},
        {{24, 0xFF0000, 0xFF00, 0xFF}, 0xC08143},
        {{32, 0xFF0000, 0xFF00, 0xFF}, 0xC08143},
    };
    makeScreen(1);
    makeFrame(0, 4, 2, 32, 0, 0xC08143);
    // Zero sizes stand for the frame's own, so the sprite covers 4x2 pixels in the top left
    // corner.
    step(call("spset", {0, 0, 0, 0, 0, 0}) + spmove(0, 0, 0, 0, 0, 0, 0));
    for (const Case& c : cases) {
        h.platform.headlessDisplay().format = c.format;
        // The surfaces take on the display's format when they are created, so they are made anew
        // after each change of format.
        createSurfaces(h.engine);
        deliver(platform::plainEvent(platform::EventKind::Exposed));
        // Index 1 is the second pixel of the top row, inside the sprite; index 4 is the first one
        // past its right edge.
        EXPECT_EQ(h.platform.headlessDisplay().shown[1], c.shown) << c.format.bitsPerPixel;
        EXPECT_EQ(h.platform.headlessDisplay().shown[4], 0u);  // beyond the sprite: black
    }
}

}  // namespace
}  // namespace vela::testing
