// The frame table: creation with its layout and refusals, the slot rules of frame and
// killframe, the checks every frame command makes, and the dirty box that drawing into a
// shown frame widens.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frame/frame_store.h"
#include "scene/frame_changed.h"
#include "script_harness.h"
#include "shell/window.h"

namespace vela::testing {
namespace {

// Checks the frame store at three levels: createFrame and pixelAddress called directly, frame and
// killframe run from scripts, and frameChanged on a hand-built scene. Frames live in a table of
// kMaxFrames slots that owns them, and a frame's number is its slot index. Commands turn numbers
// into frames through checkFrame, which returns null and shows a labelled box on failure. Drawing
// reports changed pixels to frameChanged, which maps them through the sprites showing the frame
// into the scene's dirty box.
TEST(FrameStore, CreatedFramesAreClearedAlignedAndUnpadded) {
    struct Case {
        int32_t depth, mode, expectedDepth, expectedAlpha;
    };
    // Depth 0 becomes 32. Alpha needs both kModeImage and 32 bits: the 8-bit image frame and the
    // 32-bit frame of mode 1 have none.
    for (Case c : {Case{0, 0, 32, 0}, Case{32, kModeImage, 32, 1}, Case{8, kModeImage, 8, 0}, Case{32, 1, 32, 0}}) {
        std::unique_ptr<Frame> frame = createFrame(3, 5, c.depth, c.mode);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->depth, c.expectedDepth);
        EXPECT_EQ(frame->hasAlpha, c.expectedAlpha) << "depth " << c.depth << " mode " << c.mode;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(frame->pixels) % kPixelAlignment, 0u);
        EXPECT_EQ(frame->changed, 1);
        // No row padding is counted: at 8 bits, 3 × 5 pixels take 15 bytes, where rows padded to
        // four bytes would take 20.
        size_t bytes = size_t{3} * 5 * static_cast<size_t>(frame->depth / 8);
        for (size_t i = 0; i < bytes; ++i) ASSERT_EQ(frame->pixels[i], 0) << "byte " << i;
        // Rows lie width × bytes per pixel apart, bottom row first.
        EXPECT_EQ(pixelAddress(*frame, 0, 3) - pixelAddress(*frame, 0, 4), 3 * frame->depth / 8);
        EXPECT_EQ(pixelAddress(*frame, 0, 4), frame->pixels);
    }
    EXPECT_EQ(createFrame(2, 2, 8, 0)->palette[7], 0x070707u);
}

TEST(FrameStore, SizesThatCannotBeAFrameAreRefused) {
    // Covers an empty and a negative side, a side too long though the frame would need only
    // 280,000 bytes, an area of 14,400,000,000 bytes that overflows 32 bits, and two impossible
    // depths.
    const int32_t sizes[][3] = {{0, 10, 32}, {10, -1, 32}, {70000, 1, 32}, {60000, 60000, 32}, {4, 4, 40}, {4, 4, -8}};
    for (const auto& size : sizes) {
        // Reset for each size, so that a BadSize left by the previous one cannot satisfy the check
        // below.
        FrameRefusal refusal = FrameRefusal::None;
        EXPECT_FALSE(createFrame(size[0], size[1], size[2], 0, &refusal)) << size[0] << "x" << size[1];
        EXPECT_EQ(refusal, FrameRefusal::BadSize);
    }
}

// Valid positions here are x 0 to 3 and y 0 to 2; the three probes lie just outside the right, top
// and bottom edges.
TEST(FrameStore, PixelAddressIsNoneOutsideTheFrame) {
    std::unique_ptr<Frame> frame = createFrame(4, 3, 32, 0);
    EXPECT_EQ(pixelAddress(*frame, 4, 0), nullptr);
    EXPECT_EQ(pixelAddress(*frame, 0, -1), nullptr);
    EXPECT_EQ(pixelAddress(*frame, 0, 3), nullptr);
    // The rows are prepared before rowPixel is used, and its address must then agree with
    // pixelAddress.
    prepareRows(*frame);
    EXPECT_EQ(rowPixel(*frame, 2, 1), pixelAddress(*frame, 2, 1));
}

class FrameCommandsOfTheStore : public ::testing::Test {
protected:
    ScriptTask& run(const std::string& lines) { return h.run(lines + "\ncmd end\n"); }
    ScriptHarness h;
};

TEST_F(FrameCommandsOfTheStore, FrameTakesTheLowestFreeSlotAndKillframeFreesIt) {
    // The slots handed out are 0, 1 and, after the kill, 0 again. The last frame alone is made
    // with alpha, so hasAlpha in slot 0 proves that the new frame sits there.
    run("int 8\nint 8\nint 0\nint 0\ncmd frame\n"
        "int 8\nint 8\nint 0\nint 0\ncmd frame\n"
        "int 0\ncmd killframe\n"
        "int 8\nint 8\nint 32\nint 2\ncmd frame");
    ASSERT_EQ(h.stackDepth(), 3);
    EXPECT_EQ(h.stackInt(0), 0);  // the freed slot again
    EXPECT_EQ(h.stackInt(1), 1);
    EXPECT_EQ(h.stackInt(2), 0);
    EXPECT_EQ(h.engine.frames.frameTable[0]->hasAlpha, 1);
    EXPECT_TRUE(h.boxes().empty());
}

TEST_F(FrameCommandsOfTheStore, TheFrameAfterTheLastSlotIsAFatalError) {
    // Fills slots 0 to 8190 directly with one-pixel frames, leaving one free. The first command
    // takes slot 8191; the second finds none and leaves no result, so 8191 stays on top of the
    // stack.
    for (int32_t slot = 0; slot < kMaxFrames - 1; ++slot) h.engine.frames.frameTable[slot] = createFrame(1, 1, 8, 0);
    run("int 1\nint 1\nint 8\nint 0\ncmd frame\nint 1\nint 1\nint 8\nint 0\ncmd frame");
    EXPECT_EQ(h.stackInt(0), kMaxFrames - 1);  // the 8192nd frame is made
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "フレーム枚数が最大数を越えました。");
    EXPECT_EQ(h.boxes()[0].errorName(), "frame");
    EXPECT_EQ(occupiedFrameCount(h.engine.frames), kMaxFrames);
}

TEST_F(FrameCommandsOfTheStore, KillframeIgnoresNumbersOutOfRangeAndReportsEmptySlots) {
    // -1 and 9000 lie outside the table and pass silently. 5 is in range but empty, and accounts
    // for the single box.
    run("int -1\ncmd killframe\nint 9000\ncmd killframe\nint 5\ncmd killframe");
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "無効なフレーム番号です");
    EXPECT_EQ(h.boxes()[0].errorName(), "killframe");
}

TEST_F(FrameCommandsOfTheStore, CheckFrameNamesTheLabel) {
    h.engine.frames.frameTable[2] = createFrame(1, 1, 32, 0);
    struct Case {
        int32_t number;
        const char* message;
    };
    for (Case c : {Case{-1, "無効なフレームです"}, Case{8192, "無効なフレームです"}, Case{3, "破棄されたフレームです"}}) {
        // A new harness per case keeps the box count at one and the table empty, so slot 3 is
        // free. Running a script first provides the task that checkFrame takes.
        ScriptHarness fresh;
        fresh.run("cmd end");
        EXPECT_EQ(checkFrame(fresh.engine, fresh.task(), c.number, "copy(dist)"), nullptr);
        ASSERT_EQ(fresh.boxes().size(), 1u);
        EXPECT_EQ(fresh.boxes()[0].text, c.message);
        EXPECT_EQ(fresh.boxes()[0].errorName(), "copy(dist)");
    }
    h.run("cmd end");
    EXPECT_EQ(checkFrame(h.engine, h.task(), 2, "copy(dist)"), h.engine.frames.frameTable[2].get());
}

TEST_F(FrameCommandsOfTheStore, AFrameRefusedForItsSizeIsAFatalErrorAndTakesNoSlot) {
    // Width 0 makes createFrame refuse; the command must then leave neither a result nor an
    // occupied slot.
    run("int 0\nint 10\nint 32\nint 0\ncmd frame");
    EXPECT_EQ(h.stackDepth(), 0);
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].errorName(), "frame");
    EXPECT_EQ(occupiedFrameCount(h.engine.frames), 0);
}

TEST(DirtyBox, DrawingIntoAShownFrameMarksTheSpritesScreenArea) {
    ScriptHarness h;
    Engine& engine = h.engine;
    engine.frames.frameTable[4] = createFrame(100, 100, 32, 0);
    Frame& frame = *engine.frames.frameTable[4];
    engine.scene.sprites.resize(2);
    Sprite& sprite = engine.scene.sprites[1];
    sprite.frameSlot = 4;
    sprite.srcX = 10, sprite.srcY = 10, sprite.srcW = 50, sprite.srcH = 50;
    sprite.x = 200, sprite.y = 100, sprite.w = 100, sprite.h = 25;  // scaled 2 × 0.5
    sprite.z = 0;
    engine.scene.spriteList = 1;
    engine.scene.groups[0].offsetX = 5;
    // Creation sets this flag to 1, so it is cleared to show that frameChanged sets it again.
    frame.changed = 0;
    // Maps to x = 200 + 5 + 10 × 2 = 225 and y = 100 + 20 × 0.5 = 110. The next call gives 205 +
    // 49 × 2 = 303 and 100, and the box spans both points.
    frameChanged(engine, frame, 20, 30);  // (10, 20) into the source
    frameChanged(engine, frame, 99, 0);   // clamped to (49, 0)
    EXPECT_EQ(frame.changed, 1);
    const DirtyBox& box = engine.scene.dirtyBox;
    EXPECT_EQ(box.minX, 225);
    EXPECT_EQ(box.maxX, 303);
    EXPECT_EQ(box.minY, 100);
    EXPECT_EQ(box.maxY, 110);
    // A turned sprite marks all it may cover, whichever pixel changed: its turned rectangle
    // about its centre (255, 112.5 with the group's offset).
    sprite.angle = 0.5f;
    // The box only widens, so the earlier marks must go first. `box` is a reference to this same
    // object and sees the reset.
    engine.scene.dirtyBox = DirtyBox{};
    frameChanged(engine, frame, 20, 30);
    // Inequalities, because the marked area may be larger than the turned rectangle but must not
    // be smaller.
    EXPECT_LE(box.minX, 210);
    EXPECT_GE(box.maxX, 300);
    EXPECT_LE(box.minY, 90);
    EXPECT_GE(box.maxY, 135);
    sprite.angle = 0;
    // A sprite whose next link is itself stops the walk and says so in the caption, keeping
    // the title the scripts set.
    sprite.next = 1;
    std::string title = engine.shell.windowTitle;
    // The window has to exist before the loop is met, since the message is read from its caption.
    createMainWindow(engine);
    frameChanged(engine, frame, 0, 0);
    EXPECT_EQ(h.platform.headlessWindow().caption, ScriptHarness::cp932("スプライトリンクがループしています"));
    EXPECT_EQ(engine.shell.windowTitle, title);
}

}  // namespace
}  // namespace vela::testing
