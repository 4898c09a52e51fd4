// The input and system group: the task wait, the clocks, the mouse, the cursor, the
// keyboard and pad, the message pump and the close button.
#include <cstdint>

#include "script/arguments.h"
#include "script/command_groups.h"
#include "shell/clock.h"
#include "shell/input_devices.h"
#include "shell/processor_clock.h"
#include "shell/window.h"

namespace vela {

namespace {

// wait n >= 0: the next run is measured from the previous wake-up time, but a task that
// has fallen behind does not try to catch up. n < 0: the same without the correction.
void cmdWait(Engine& engine, ScriptTask& task) {
    int32_t n = ngetint(engine, task);
    if (n >= 0) {
        task.wake = clockDifference(task.wake, -n);
        int32_t now = clockMs(engine);
        if (clockDifference(now, task.wake) > 0) task.wake = now;
    } else {
        task.wake = clockDifference(task.wake, n);
    }
}

constexpr int32_t kVsyncStepMs = 16;
constexpr int32_t kVsyncResult = 30;

void cmdVsync(Engine& engine, ScriptTask& task) {
    task.wake = clockDifference(task.wake, -kVsyncStepMs);
    pushInt(engine, task, kVsyncResult);
}

// mouse what: -1 whether the game window is active, 0 x, 1 y, 2 to 4 the left, right and
// middle button.
void cmdMouse(Engine& engine, ScriptTask& task) {
    int32_t what = ngetint(engine, task);
    const InputState& input = engine.shell.input;
    int32_t result = -1;
    switch (what) {
        case -1: result = input.windowActive ? 1 : 0; break;
        case 0: result = input.mouseX; break;
        case 1: result = input.mouseY; break;
        case 2: result = input.mouseLeft; break;
        case 3: result = input.mouseRight; break;
        case 4: result = input.mouseMiddle; break;
        default: break;
    }
    pushInt(engine, task, result);
}

// cursor m: 0 hides; 1 shows the arrow, 2 the wait cursor, 3 to 13 the game's cursors; a
// negative m shows the cursor without changing its shape.
void cmdCursor(Engine& engine, ScriptTask& task) {
    int32_t mode = ngetint(engine, task);
    InputState& input = engine.shell.input;
    if (input.cursorState == kCursorShown && mode == 0) {
        input.cursorState = kCursorHidden;
        engine.platform.cursor().setVisible(false);
        return;
    }
    if (input.cursorState == kCursorHidden && mode != 0) {
        input.cursorState = kCursorShown;
        engine.platform.cursor().setVisible(true);
    }
    if (mode >= 1) setCursorShape(engine, mode - 1);
}

// key c: 0x00-0x7F the virtual pad, 0x80-0xFF the joystick (the range 0xC0-0xFF repeats
// 0x80-0xBF), 0x100-0x1FF a virtual key (0 while the input method composes).
void cmdKey(Engine& engine, ScriptTask& task) {
    int32_t code = ngetint(engine, task);
    int32_t result = -1;
    if (code >= 0 && code < 0x80) {
        result = padKey(engine, code);
    } else if (code >= 0x80 && code < 0x100) {
        result = joyRead(engine, code & 0x3F);
    } else if (code >= 0x100 && code < 0x200) {
        result = engine.shell.input.compositionActive ? 0 : keyDown(engine.shell.input, code - 0x100);
    }
    pushInt(engine, task, result);
}

// setmouse x, y: client coordinates of the game window, only while it is active. Unlike the
// mouse position the scripts read, they do not count from the screen's origin in full screen:
// client point (x, y) is screen point (x - originX, y - originY).
void cmdSetmouse(Engine& engine, ScriptTask& task) {
    int32_t y = ngetint(engine, task);
    int32_t x = ngetint(engine, task);
    if (!engine.shell.input.windowActive) return;
    const DisplayState& display = engine.scene.display;
    engine.platform.cursor().moveTo(static_cast<int32_t>(static_cast<int64_t>(x) - display.originX),
                                    static_cast<int32_t>(static_cast<int64_t>(y) - display.originY));
}

// closemode what: 0 reads and clears closeRequested; 1 makes the close button ask for
// confirmation, 2 leaves closing to the scripts; the result says which was done.
void cmdClosemode(Engine& engine, ScriptTask& task) {
    int32_t what = ngetint(engine, task);
    ShellState& shell = engine.shell;
    int32_t result = 0;
    switch (what) {
        case 0:
            result = shell.closeRequested ? 1 : 0;
            shell.closeRequested = false;
            break;
        case 1:
            shell.closeMode = kCloseConfirms;
            result = 1;
            break;
        case 2:
            shell.closeMode = kCloseRaisesRequest;
            result = 2;
            break;
        default: break;
    }
    pushInt(engine, task, result);
}

}  // namespace

void systemCommand(Engine& engine, ScriptTask& task, int32_t id) {
    switch (id) {
        case 0x100: return cmdWait(engine, task);
        case 0x102: return pushInt(engine, task, clockMs(engine));
        case 0x103: return pushInt(engine, task, processorClockKHz(engine.shell));
        case 0x104: return cmdMouse(engine, task);
        case 0x105: return cmdCursor(engine, task);
        case 0x106: return cmdKey(engine, task);
        case 0x107: return cmdVsync(engine, task);
        case 0x108: return cmdSetmouse(engine, task);
        case 0x109: return pumpMessages(engine);
        case 0x10A: return cmdClosemode(engine, task);
        default: return unassignedCommand(engine, task, id);
    }
}

}  // namespace vela
