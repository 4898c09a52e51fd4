// The input and system commands as scripts use them: wait after a stall, the mouse and key
// queries, the cursor and the close button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual_keys.h"
#include "script_harness.h"

namespace vela::testing {
namespace {

using platform::EventKind;
using platform::MouseButton;

// Feeds input events and small scripts to a headless engine and compares the integers the scripts
// leave on their stack. A test queues events first; run then starts a task whose leading msgpump
// delivers them before the queries execute. The fixture's harness lives through a whole test, so
// buttons, keys, the wheel total and focus carry over from one run to the next. Table tests that
// need a clean state build a fresh harness for each row instead.
class SystemCommands : public ::testing::Test {
protected:
    void queue(const platform::Event& event) { h.platform.headlessEvents().pending.push_back(event); }
    // Runs `lines` (after a message pump that delivers the queued events) in a task of its
    // own, then ends; gives the integers the task left, first pushed first.
    std::vector<int32_t> run(const std::string& lines) {
        // The counter gives each task of a test its own name (step0, step1 and so on), while the
        // engine and its input state stay the same.
        ScriptTask& task = h.startTask("step" + std::to_string(runs++), "cmd msgpump\n" + lines + "cmd end\n");
        h.runToEnd(task);
        std::vector<int32_t> values;
        for (int32_t i = 0; i < task.top; ++i) {
            const Value* value = task.stack[static_cast<size_t>(i)];
            EXPECT_EQ(typeOf(value), VT_INT) << "stack entry " << i;
            // An entry of another type fails the test but still adds a 0, so the later results
            // keep their positions.
            values.push_back(typeOf(value) == VT_INT ? value->integer : 0);
        }
        return values;
    }
    static std::string query(const char* command, int32_t argument) {
        // The argument is pushed before the command that takes it: query("mouse", 0) gives "int 0"
        // and then "cmd mouse".
        return "int " + std::to_string(argument) + "\ncmd " + command + "\n";
    }
    void expectNoBoxes() const {
        for (const ScriptHarness::Box& box : h.boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
    }

    ScriptHarness h;
    int runs = 0;
};

TEST_F(SystemCommands, WaitAfterAStallStartsFromNowButANegativeWaitCatchesUp) {
    struct Case {
        int32_t wait;
        int32_t stallMs;
        int32_t wakeAfter;  // the previous wake-up time is 1000
    };
    // A positive wait ends at the later of the old wake-up time plus the wait and the current
    // time: 1000 + 100 = 1100 has passed at 1500, so 1500 is kept, but at 1050 it stays 1100. A
    // negative wait adds its size without that correction, so 1100 stands even at 1500 and the
    // script can catch up.
    for (Case c : {Case{100, 500, 1500}, Case{-100, 500, 1100}, Case{100, 50, 1100}, Case{0, 0, 1000}}) {
        ScriptHarness fresh;
        fresh.platform.virtualClock()->setMs(1000);
        ScriptTask& task = fresh.startTask("main", "int " + std::to_string(c.wait) + "\ncmd wait\ncmd end\n");
        // The expected times count from this value, so the row stops here if the new task did not
        // take it from the clock.
        ASSERT_EQ(task.wake, 1000);
        // The stall happens before the task has run at all, so its wait command already sees the
        // later time.
        fresh.platform.virtualClock()->advanceMs(c.stallMs);
        fresh.runToEnd(task);
        EXPECT_EQ(task.wake, c.wakeAfter) << "wait " << c.wait << " after " << c.stallMs << " ms";
    }
}

TEST_F(SystemCommands, MouseReportsPositionButtonsActivationAndWheel) {
    queue(platform::mouseMoveEvent(10, 20));
    queue(platform::buttonEvent(EventKind::ButtonDown, MouseButton::Left));
    queue(platform::buttonEvent(EventKind::ButtonDown, MouseButton::Middle));
    queue(platform::buttonEvent(EventKind::ButtonDown, MouseButton::Right));
    queue(platform::buttonEvent(EventKind::ButtonUp, MouseButton::Right));
    queue(platform::wheelEvent(120));
    queue(platform::wheelEvent(-360));
    // Queries 2, 3 and 4 are the left, right and middle buttons: right was released again and
    // reads 0. Query 5 is unknown and gives -1. The wheel adds up its events: 120 - 360 = -240.
    EXPECT_EQ(run(query("mouse", -1) + query("mouse", 0) + query("mouse", 1) + query("mouse", 2) +
                  query("mouse", 3) + query("mouse", 4) + query("mouse", 5) + query("key", 9)),
              (std::vector<int32_t>{1, 10, 20, 1, 0, 1, -1, -240}));

    queue(platform::mouseMoveEvent(-3, 500));  // beside the screen
    queue(platform::plainEvent(EventKind::FocusLost));
    queue(platform::wheelEvent(120));
    // Reading the wheel does not reset it: -240 + 120 = -120. The left button was never released,
    // yet it reads 0 once focus is lost, while the position is still reported, unclamped.
    EXPECT_EQ(run(query("mouse", -1) + query("mouse", 0) + query("mouse", 1) + query("mouse", 2) + query("key", 9)),
              (std::vector<int32_t>{0, -3, 500, 0, -120}))
        << "the wheel reads while inactive";
    expectNoBoxes();
}

TEST_F(SystemCommands, KeyCodesReachPadJoystickAndKeyboard) {
    platform::JoystickReading stick;
    stick.axes[2] = 30000;
    stick.buttons = 0b10;
    h.platform.headlessJoysticks().sticks = {stick};
    queue(platform::keyEvent(EventKind::KeyDown, vk::letter('A')));
    queue(platform::keyEvent(EventKind::KeyDown, vk::Return));
    // Kept as one string so that the same nine queries can be repeated during composition; the
    // indices used below follow this order.
    const std::string lines = query("key", 0x141) + query("key", 0x142) + query("key", 2) + query("key", 0x82) +
                              query("key", 0xC2) + query("key", 0x89) + query("key", 0x200) + query("key", -1) +
                              query("key", 0x7F);
    // Codes from 0x100 up address the keyboard by virtual key, so 0x141 is A (down) and 0x142 is B
    // (up). Axis readings are shifted by 32768, so 30000 comes back as -2768, through 0x82 and
    // 0xC2 alike. The last three codes belong to no device and give -1.
    EXPECT_EQ(run(lines), (std::vector<int32_t>{1, 0, 1, 30000 - 32768, 30000 - 32768, 1, -1, -1, -1}));

    queue(platform::compositionEvent(4));
    std::vector<int32_t> composing = run(lines);
    ASSERT_EQ(composing.size(), 9u);
    EXPECT_EQ(composing[0], 0) << "no key reads while the input method composes";
    EXPECT_EQ(composing[2], 1) << "the pad still reads";
    // No key event is queued here, so the 1 that follows shows that A stayed recorded as held
    // during the composition.
    queue(platform::compositionEvent(0));
    EXPECT_EQ(run(query("key", 0x141)), (std::vector<int32_t>{1}));
    expectNoBoxes();
}

TEST_F(SystemCommands, CursorHidesOnceAndShowsWithItsShape) {
    struct Case {
        const char* name;
        std::vector<int32_t> modes;
        std::vector<std::string> calls;
        int32_t shapeAfter;
    };
    // Mode 0 hides, modes 1 to 13 show the cursor with shape mode - 1, a negative mode shows it
    // with the shape it had, and 14 does nothing. A hide or show call goes out only when the
    // visibility changes: 0, 0, 1 gives one hide, then a show and shape 0.
    const Case cases[] = {
        {"HideTwiceThenArrow", {0, 0, 1}, {"hide", "show", "shape 0"}, 0},
        {"WaitCursorWhileShown", {2}, {"shape 1"}, 1},
        {"LastGameCursor", {13}, {"shape 12"}, 12},
        {"BeyondTheShapes", {14}, {}, 0},
        {"NegativeShowsWithoutShape", {3, 0, -5}, {"shape 2", "hide", "show"}, 2},
        {"NegativeWhileShown", {-1}, {}, 0},
    };
    for (const Case& c : cases) {
        ScriptHarness fresh;
        std::string lines;
        for (int32_t mode : c.modes) lines += query("cursor", mode);
        fresh.run(lines + "cmd end\n");
        const platform::HeadlessCursor& cursor = fresh.platform.headlessCursor();
        EXPECT_EQ(cursor.calls, c.calls) << c.name;
        EXPECT_EQ(fresh.engine.shell.input.cursorShape, c.shapeAfter) << c.name;
        // The engine's own record of the visibility must agree with what the headless cursor was
        // told.
        EXPECT_EQ(fresh.engine.shell.input.cursorState == kCursorShown, cursor.visible) << c.name;
        EXPECT_EQ(fresh.stackDepth(), 0) << c.name << ": cursor pushes nothing";
    }
}

TEST_F(SystemCommands, SetmouseMovesThePointerOnlyWhileTheWindowIsActive) {
    // The second msgpump stands between the move and the queries, so that the new position can
    // arrive as input before it is read.
    EXPECT_EQ(run("int 30\nint 40\ncmd setmouse\ncmd msgpump\n" + query("mouse", 0) + query("mouse", 1)),
              (std::vector<int32_t>{30, 40}));
    queue(platform::plainEvent(EventKind::FocusLost));
    run("int 1\nint 2\ncmd setmouse\n");
    // The call list covers the whole test, so the single entry proves that the second setmouse,
    // made without focus, moved nothing.
    EXPECT_EQ(h.platform.headlessCursor().calls, (std::vector<std::string>{"move 30 40"}));
}

TEST_F(SystemCommands, SetmouseTakesClientCoordinatesThatDoNotCountFromTheOrigin) {
    h.engine.scene.display.originX = 40;  // as full screen centres a smaller game screen
    h.engine.scene.display.originY = 20;
    // The origin is subtracted from what the script passes: 50 - 40 = 10 and 25 - 20 = 5. The
    // pointer call and the mouse queries both use the reduced values.
    EXPECT_EQ(run("int 50\nint 25\ncmd setmouse\ncmd msgpump\n" + query("mouse", 0) + query("mouse", 1)),
              (std::vector<int32_t>{10, 5}));
    EXPECT_EQ(h.platform.headlessCursor().calls, (std::vector<std::string>{"move 10 5"}));
}

TEST_F(SystemCommands, ClosemodeDecidesWhatTheCloseButtonDoes) {
    struct Case {
        const char* name;
        std::string lines;  // a close click is waiting for the script's first msgpump
        std::vector<int32_t> results;
        bool confirmed;  // the confirmation box came up (and the headless player chose OK)
    };
    // Mode 2 leaves the decision to the script, and mode 1 restores the confirmation box; both
    // give back their own number. Argument 0 asks whether a close was requested and clears the
    // request, so two calls after one click give 1 and then 0. An unknown mode gives 0 and leaves
    // the confirmation in force.
    const Case cases[] = {
        {"ScriptsDecide", query("closemode", 2) + "cmd msgpump\n" + query("closemode", 0) + query("closemode", 0),
         {2, 1, 0}, false},
        {"BackToConfirmation", query("closemode", 2) + query("closemode", 1) + "cmd msgpump\n", {2, 1}, true},
        {"UnknownChangesNothing", query("closemode", 7) + "cmd msgpump\n", {0}, true},
        {"NothingRequested", query("closemode", 2) + query("closemode", 0), {2, 0}, false},
    };
    for (const Case& c : cases) {
        ScriptHarness fresh;
        // Only rows that pump messages get a click, so NothingRequested really has no request to
        // find.
        bool clicks = c.lines.find("msgpump") != std::string::npos;
        if (clicks) fresh.platform.headlessEvents().pending.push_back(platform::plainEvent(EventKind::CloseRequested));
        fresh.run(c.lines + "cmd end\n");
        std::vector<int32_t> values;
        // stackInt counts from the top of the stack, so going down from the deepest index lists
        // the results in the order they were pushed.
        for (int i = fresh.stackDepth() - 1; i >= 0; --i) values.push_back(fresh.stackInt(i));
        EXPECT_EQ(values, c.results) << c.name;
        std::vector<ScriptHarness::Box> boxes = fresh.boxes();
        // An ASSERT, because the text of boxes[0] is read next.
        ASSERT_EQ(boxes.size(), c.confirmed ? 1u : 0u) << c.name;
        if (c.confirmed) {
            EXPECT_EQ(boxes[0].text, "corvaHDtrialを終了します") << c.name;
            EXPECT_EQ(fresh.engine.shell.quitState, 2) << c.name << ": the confirmed close ends the game";
        } else {
            EXPECT_EQ(fresh.engine.shell.quitState, 0) << c.name;
        }
    }
}

TEST_F(SystemCommands, CpuclockGivesTheUnmeasuredClockAndUnassignedIdsAreErrors) {
    EXPECT_EQ(run("cmd cpuclock\n"), (std::vector<int32_t>{33000}));
    for (const char* id : {"0x101", "0x10B", "0x1FF"}) {
        // Each id gets its own harness, so the count of one box belongs to that id alone.
        ScriptHarness fresh;
        fresh.run(std::string("cmd ") + id + "\ncmd end\n");
        ASSERT_EQ(fresh.boxes().size(), 1u) << id;
        EXPECT_NE(fresh.boxes()[0].text.find("未定義の命令"), std::string::npos) << id;
    }
}

}  // namespace
}  // namespace vela::testing
