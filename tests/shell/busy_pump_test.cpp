// A task that never waits still lets the close button through: the interpreter hands over
// to the message pump while it runs, so the button works as it does between passes.
#include <gtest/gtest.h>

#include "script/scheduler.h"
#include "script_harness.h"
#include "shell/window.h"

namespace vela::testing {
namespace {

// Counts to five million without waiting, then ends; with `closemode 2` first it also
// ends as soon as the close button has been pressed.
std::string busyLoop(bool scriptsDecide) {
    return std::string(scriptsDecide ? "int 2\ncmd closemode\nop ;\n" : "") +
           "var n\nint 0\nop =\nop ;\n"
           "loop: var n\nop ++\nop ;\n" +
           (scriptsDecide ? "lab out\nint 0\ncmd closemode\nint 0\nop ==\ncmd ifgoto\n" : "") +
           "lab loop\nvar n\nint.32 5000000\nop <\ncmd nifgoto\nout: cmd end\n";
}

TEST(BusyPump, TheCloseButtonReachesATaskThatNeverWaits) {
    for (bool scriptsDecide : {false, true}) {
        ScriptHarness h;
        ASSERT_TRUE(createMainWindow(h.engine));
        ScriptTask& task = h.startTask("main", busyLoop(scriptsDecide));
        h.platform.headlessEvents().pending.push_back(platform::plainEvent(platform::EventKind::CloseRequested));
        runDueTasks(h.engine, task.wake + 1);
        if (scriptsDecide) {
            EXPECT_FALSE(h.engine.script.tasks[0]) << "the task saw the request and ended";
            EXPECT_EQ(h.engine.shell.quitState, 0);
        } else {
            ASSERT_EQ(h.boxes().size(), 1u) << "the close confirmation";
            EXPECT_EQ(h.engine.shell.quitState, 2) << "confirmed: the window is destroyed";
            ASSERT_TRUE(h.engine.script.tasks[0]);
            EXPECT_LT(h.variableInt(0), 5000000) << "stopped before the count's end";
        }
    }
}

}  // namespace
}  // namespace vela::testing
