// The input and system group: the task wait, the clocks, the mouse, the cursor, the
// keyboard and pad, the message pump and the close button.
#include <cstdint>

#include "script/arguments.h"
#include "script/command_groups.h"
#include "shell/clock.h"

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

}  // namespace

void systemCommand(Engine& engine, ScriptTask& task, int32_t id) {
    switch (id) {
        case 0x100: return cmdWait(engine, task);
        case 0x102: return pushInt(engine, task, clockMs(engine));
        case 0x107: return cmdVsync(engine, task);
        case 0x103:  // cpuclock
        case 0x104:  // mouse
        case 0x105:  // cursor
        case 0x106:  // key
        case 0x108:  // setmouse
        case 0x109:  // msgpump
        case 0x10A:  // closemode
            return unbuiltCommand(engine, task, id);
        default: return unassignedCommand(engine, task, id);
    }
}

}  // namespace vela
