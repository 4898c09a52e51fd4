// The sprite commands as scripts use them: the display list's order, what spset and spmove
// store and mark dirty, handle refusals, the hit test, the groups and the screen metrics.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/pixel_routines.h"
#include "scene/sprite_table.h"
#include "sprite_script.h"

namespace vela::testing {
namespace {

class SpriteCommands : public SpriteScript {
protected:
    // The display list head to tail, checking the backward links on the way.
    std::vector<int32_t> displayOrder() {
        std::vector<int32_t> order;
        int32_t previous = kNoSprite;
        for (int32_t index = scene().spriteList; index != kNoSprite && order.size() <= scene().sprites.size();
             index = sprite(index).next) {
            EXPECT_EQ(sprite(index).prev, previous) << "sprite " << index;
            order.push_back(index);
            previous = index;
        }
        return order;
    }
    bool dirtyBoxIsEmpty() {
        const DirtyBox& box = scene().dirtyBox;
        return box.minX == DirtyBox::kEmptyMin && box.minY == DirtyBox::kEmptyMin && box.maxX == DirtyBox::kEmptyMax &&
               box.maxY == DirtyBox::kEmptyMax;
    }
};

TEST_F(SpriteCommands, OnlyAChangeOfZRelinksAndEqualPrioritiesDrawTheLastChangedOnTop) {
    makeScreen(3);
    step(spmove(0, 0, 0, 0, 8, 8, 5) + spmove(1, 0, 0, 0, 8, 8, 5) + spmove(2, 0, 0, 0, 8, 8, 3));
    EXPECT_EQ(displayOrder(), (std::vector<int32_t>{2, 0, 1}));
    step(spmove(0, 0, 40, 0, 8, 8, 5));  // moved, same z: stays below sprite 1
    EXPECT_EQ(displayOrder(), (std::vector<int32_t>{2, 0, 1}));
    step(spmove(2, 0, 0, 0, 8, 8, 5));
    EXPECT_EQ(displayOrder(), (std::vector<int32_t>{0, 1, 2}));
    step(spmove(1, 0, 0, 0, 8, 8, -1) + call("spreset", {0}));
    EXPECT_EQ(displayOrder(), (std::vector<int32_t>{2}));
    EXPECT_TRUE(h.boxes().empty());
}

TEST_F(SpriteCommands, SpmoveWithSizeZeroTakesTheSourceSizeAndRepeatingItMarksAgain) {
    makeScreen(1);
    makeFrame(0, 8, 6, 32, 0, 0);
    step(call("spset", {0, 0, 0, 0, 0, 0}) + spmove(0, 0, 10, 20, 0, 0, 1));
    EXPECT_EQ(sprite(0).w, 8);
    EXPECT_EQ(sprite(0).h, 6);
    clearDirtyBox();
    step(spmove(0, 0, 10, 20, 0, 0, 1));  // the raw arguments differ from the stored size
    EXPECT_EQ(scene().dirtyBox.minX, 10);
    EXPECT_EQ(scene().dirtyBox.minY, 20);
    EXPECT_EQ(scene().dirtyBox.maxX, 18);
    EXPECT_EQ(scene().dirtyBox.maxY, 26);
    clearDirtyBox();
    step(spmove(0, 0, 10, 20, 8, 6, 1));  // exactly what is stored
    EXPECT_TRUE(dirtyBoxIsEmpty());
}

TEST_F(SpriteCommands, SpsetWithoutAFrameNumberMovesOnlyTheSourceCorner) {
    makeScreen(2);
    makeFrame(0, 8, 6, 32, 0, 0);
    makeFrame(1, 30, 30, 32, 0, 0);
    // Sprite 0 is given -1, sprite 1 a number beyond the frame table, which counts as negative.
    step(call("spset", {0, 0, 1, 2, 0, 0}) + call("spset", {1, 0, 1, 2, 0, 0}) + call("spset", {0, -1, 5, 7, 99, 99}) +
         call("spset", {1, kMaxFrames, 5, 7, 99, 99}));
    for (int32_t handle : {0, 1}) {
        EXPECT_EQ(sprite(handle).frameSlot, 0);
        EXPECT_EQ(sprite(handle).srcX, 5);
        EXPECT_EQ(sprite(handle).srcY, 7);
        EXPECT_EQ(sprite(handle).srcW, 8);  // the frame's size, from the first spset
        EXPECT_EQ(sprite(handle).srcH, 6);
    }
    EXPECT_TRUE(h.boxes().empty());
}

TEST_F(SpriteCommands, SpgetOnAFullTableIsAFatalErrorAndAnswersMinusOne) {
    makeScreen(1);  // its one sprite taken
    ScriptTask& task = step("cmd spget\n");
    ASSERT_GT(task.top, 0);
    EXPECT_EQ(task.stack[static_cast<size_t>(task.top - 1)]->integer, -1);
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "スプライトが足りません");
    EXPECT_EQ(h.boxes()[0].errorName(), "spget");
}

TEST(SpriteCommandRefusals, BadHandlesAreReportedUnderTheCommandsName) {
    struct Case {
        std::string lines;
        const char* message;
        const char* command;
        bool fatal;
    };
    // Three sprites in the table, only handle 0 taken.
    const Case cases[] = {
        {call("spset", {-1, 0, 0, 0, 0, 0}), "ハンドルが負数です", "spset", false},
        {spmove(3, 0, 0, 0, 0, 0, 0), "ハンドルが範囲を超えています", "spmove", false},
        {call("spmove2", {1, 5, 5}), "使用していないスプライト番号です", "spmove2", false},
        {call("spatr", {2, 0, 0, 0, 0}), "使用していないスプライト番号です", "spatr", false},
        {call("spreset", {-1}), "無効なスプライト番号「-1」です", "spreset", true},
        {call("spreset", {3}), "無効なスプライト番号「3」です", "spreset", true},
        {call("spreset", {1}), "1は使用していないスプライト番号です", "spreset", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ScriptHarness h;
        h.run(discarded(call("scrinit", {640, 480, 0, 3})) + discarded("cmd spget\n") + c.lines +
              "int 1\nint 1\nop +\ncmd end\n");
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_EQ(h.boxes()[0].text, c.message);
        EXPECT_EQ(h.boxes()[0].errorName(), c.command);
        // A warning lets the script go on (it adds 1 and 1); a fatal error ends it.
        EXPECT_EQ(h.stackDepth(), c.fatal ? 0 : 1);
    }
}

struct HitCase {
    std::string name;
    int32_t z0, z1;
    int32_t size0;  // sprite 0 may be scaled
    int32_t handle, x, y;
    int32_t expected;
};

class SpriteHit : public SpriteScript, public ::testing::WithParamInterface<HitCase> {};

// Two sprites over a 10 × 10 alpha frame whose pixel (2, 2) is fully transparent.
TEST_P(SpriteHit, AnswersTheHighestSpriteOverAPixelThatIsNotTransparent) {
    const HitCase& c = GetParam();
    makeScreen(2);
    Frame& frame = makeFrame(0, 10, 10, 32, kModeImage, 0xFF000000);
    putPixel(frame, 2, 2, 0x00FFFFFF);  // white, but transparent
    ScriptTask& task = step(call("spset", {0, 0, 0, 0, 0, 0}) + call("spset", {1, 0, 0, 0, 0, 0}) +
                            spmove(0, 0, 0, 0, c.size0, c.size0, c.z0) + spmove(1, 0, 0, 0, 10, 10, c.z1) +
                            call("sphit", {c.handle, c.x, c.y}));
    ASSERT_EQ(task.top, 1);
    EXPECT_EQ(task.stack[0]->integer, c.expected);
    EXPECT_TRUE(h.boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(SpriteHitCases, SpriteHit,
                         ::testing::Values(HitCase{"higher z wins", 3, 5, 10, -1, 5, 5, 1},
                                           HitCase{"lower handle wins a tie", 5, 5, 10, -1, 5, 5, 0},
                                           HitCase{"transparent pixel", 3, 5, 10, -1, 2, 2, -1},
                                           HitCase{"scaled onto the transparent pixel", 7, -1, 20, -1, 5, 5, -1},
                                           HitCase{"scaled onto an opaque pixel", 7, -1, 20, -1, 6, 5, 0},
                                           HitCase{"hidden sprites never win", -1, -1, 10, -1, 5, 5, -1},
                                           HitCase{"one handle answers its z", 3, 5, 10, 0, 5, 5, 3},
                                           HitCase{"outside the rectangle", 3, 5, 10, 1, 10, 5, -1},
                                           HitCase{"a handle beyond the table", 3, 5, 10, 2, 5, 5, -1}),
                         CaseName{});

TEST_F(SpriteCommands, SpgroupMarksTheWholeScreenOnlyWhenItChangesSomething) {
    makeScreen(0);
    struct Case {
        std::vector<int32_t> arguments;  // group, offsetX, offsetY, opacity
        bool marks;
    };
    const Case cases[] = {
        {{0, 0, 0, 255}, false},  // group 0's initial values
        {{3, 0, 0, 0}, false},    // groups 1-15 start invisible
        {{16, 5, 5, 5}, false},   // not a group
        {{3, 0, 0, 128}, true},
        {{3, 0, 0, 128}, false},
        {{0, -4, 0, 255}, true},
    };
    for (const Case& c : cases) {
        clearDirtyBox();
        step(call("spgroup", {c.arguments[0], c.arguments[1], c.arguments[2], c.arguments[3]}));
        SCOPED_TRACE(c.arguments[0]);
        if (!c.marks) {
            EXPECT_TRUE(dirtyBoxIsEmpty());
            continue;
        }
        EXPECT_EQ(scene().dirtyBox.minX, 0);
        EXPECT_EQ(scene().dirtyBox.minY, 0);
        EXPECT_EQ(scene().dirtyBox.maxX, kTestScreenWidth);
        EXPECT_EQ(scene().dirtyBox.maxY, kTestScreenHeight);
    }
    EXPECT_EQ(scene().groups[3].opacity, 128);
    EXPECT_EQ(scene().groups[0].offsetX, -4);
}

TEST_F(SpriteCommands, ScrmodeReportsTheScreenThatScrinitMadeAndResized) {
    h.run(discarded(call("scrinit", {640, 480, 16, 4})) + call("scrmode", {-6}) + call("scrmode", {-7}) +
          call("scrmode", {-8}) + call("scrmode", {-9}) + call("scrmode", {-1}) + call("scrmode", {1}) +
          call("scrinit", {800, 600, 0, 99}) + call("scrmode", {-6}) + call("scrmode", {-7}) + "cmd end\n");
    // DirectDraw keeps the depth it has; scrmode(1) takes the screen to full screen, and the
    // next scrinit brings it back to window mode, answering the back end (1).
    const int32_t expected[] = {640, 480, 32, 640, 0, 1, 1, 800, 600};  // bottom of the stack first
    const int count = static_cast<int>(std::size(expected));
    ASSERT_EQ(h.stackDepth(), count);
    for (int i = 0; i < count; ++i) EXPECT_EQ(h.stackInt(count - 1 - i), expected[i]) << i;
    EXPECT_EQ(scene().sprites.size(), 4u);  // a resize keeps the table
    EXPECT_EQ(scene().screen->hasAlpha, 0);
    EXPECT_TRUE(h.boxes().empty());
}

TEST(SpriteScreenRefusals, ASizeOrCountThatCannotBeIsRefusedWithAWarning) {
    struct Case {
        std::string lines;
        int32_t result;
        int32_t screenWidth;  // 0: no screen
    };
    const Case cases[] = {
        {call("scrinit", {0, 480, 0, 4}), -1, 0},
        {call("scrinit", {640, 480, 0, -1}), -1, 0},
        {call("scrinit", {640, 480, 0, kMaxSpriteCount + 1}), -1, 0},
        {discarded(call("scrinit", {640, 480, 0, 4})) + call("scrinit", {-5, 600, 0, 4}), -2, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ScriptHarness h;
        h.run(c.lines + "cmd end\n");
        EXPECT_EQ(h.stackInt(0), c.result);
        EXPECT_EQ(h.boxes().size(), 1u);
        const Frame* screen = h.engine.scene.screen.get();
        EXPECT_EQ(screen ? screen->width : 0, c.screenWidth);
    }
}

}  // namespace
}  // namespace vela::testing
