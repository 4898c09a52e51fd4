// Tasks and the scheduler: who runs in which pass, and how waits move the wake-up time.
#include <gtest/gtest.h>

#include "script/interpreter.h"
#include "script/scheduler.h"
#include "script_harness.h"

namespace vela::testing {

namespace {

// Counts its runs in global variable `counter`, then waits `step` (a vsync when 0).
std::string countingScript(int counter, int step) {
    // With step 0 the loop uses vsync, which leaves a value that is stored in variable 99 so that
    // it does not pile up on the stack. Any other step, negative ones included, goes to wait
    // unchanged.
    std::string wait = step == 0 ? "var 99\ncmd vsync\nop =\nop ;\n" : "int " + std::to_string(step) + "\ncmd wait\n";
    return "var " + std::to_string(counter) + "\ncmd global\n" +
           "loop: var " + std::to_string(counter) + "\nop ++\n" + wait + "lab loop\ncmd goto\n";
}

// Moves only the clock that the commands read. The time passed to runDueTasks, which decides who
// is due, is separate, so a test about lost time has to set both.
void setClock(ScriptHarness& h, int64_t ms) { h.platform.virtualClock()->setMs(ms); }

}  // namespace

// A task is due when its wake-up time is strictly below the pass time, and each vsync adds 16. The
// pass at 16 finds wake 0 and moves it to 16; 16 < 16 is false, so there is no second run until
// the pass at 32.
TEST(Scheduler, VsyncTasksRunOncePerSixteenMillisecondsInTheSamePasses) {
    ScriptHarness h;
    h.startTask("first", "var 1\ncmd global\nvar 1\nint 0\nop =\n" + countingScript(1, 0));
    h.startTask("second", "var 2\ncmd global\nvar 2\nint 0\nop =\n" + countingScript(2, 0));
    for (int pass = 1; pass <= 10; ++pass) {
        runDueTasks(h.engine, pass * 16);
        ASSERT_EQ(h.variableInt(1), pass) << "pass " << pass;
        ASSERT_EQ(h.variableInt(2), pass) << "the second task runs in the first task's passes";
    }
    EXPECT_TRUE(h.boxes().empty());
}

// The first task's wake-up time gates the whole pass. At 50 the second task's wake of 16 is long
// past, yet it stays still because the first one waits for 100.
TEST(Scheduler, OtherTasksRunOnlyWhenTheFirstIsDue) {
    ScriptHarness h;
    h.startTask("first", "var 1\ncmd global\nvar 1\nint 0\nop =\n" + countingScript(1, 100));
    h.startTask("second", "var 2\ncmd global\nvar 2\nint 0\nop =\n" + countingScript(2, 0));
    runDueTasks(h.engine, 1);  // both run once: wake 0 < 1
    runDueTasks(h.engine, 50);  // the first is not due: nothing runs
    EXPECT_EQ(h.variableInt(1), 1);
    EXPECT_EQ(h.variableInt(2), 1);
    // The second task runs at wakes 16, 32, 48, 64, 80 and 96, then stops at 112. With its run in
    // the opening pass that makes 7.
    runDueTasks(h.engine, 101);  // the second caught up six vsyncs within the pass
    EXPECT_EQ(h.variableInt(1), 2);
    EXPECT_EQ(h.variableInt(2), 7);
}

// Both cases enter the stalled pass with wake 100. A wait of 100 would give 200, which is behind
// the clock, so it becomes 350 and the task stops after one run. A wait of -100 steps through 200
// and 300 to 400, which gives three runs.
TEST(Scheduler, WaitDropsLostTimeButNegativeWaitCatchesUp) {
    struct Case {
        int wait;
        int runsInStalledPass;
    };
    for (Case c : {Case{100, 1}, Case{-100, 3}}) {
        ScriptHarness h;
        h.startTask("first", "var 1\ncmd global\nvar 1\nint 0\nop =\n" + countingScript(1, c.wait));
        runDueTasks(h.engine, 1);  // run 1: wake := 100
        setClock(h, 350);           // a 250 ms stall
        runDueTasks(h.engine, 350);
        EXPECT_EQ(h.variableInt(1), 1 + c.runsInStalledPass) << "wait " << c.wait;
        if (c.wait > 0) {
            EXPECT_EQ(h.task(0).wake, 350) << "the wake-up time is reset to the clock";
        }
    }
}

// The child gets wake 5 from the clock, and 5 < 5 is false, so it misses the pass that made it. At
// 21 the first task (wake 16) opens the pass and the child runs once.
TEST(Scheduler, TaskCreatedInAPassStartsInTheNext) {
    ScriptHarness h;
    h.addScript("child", countingScript(2, 0));
    // Variable 2 is set to 0 before the child exists, so the check after the first pass reads a
    // real zero. Variable 3 receives the slot number that the task command returns.
    h.startTask("first", "var 2\ncmd global\nvar 2\nint 0\nop =\nop ;\nvar 3\nstr \"child\"\ncmd task\nop =\nop ;\n" +
                             countingScript(1, 0));
    setClock(h, 5);
    runDueTasks(h.engine, 5);
    EXPECT_EQ(h.variableInt(2), 0) << "the child's wake-up time is the clock at its creation";
    runDueTasks(h.engine, 5 + 16);
    EXPECT_EQ(h.variableInt(2), 1);
    EXPECT_EQ(h.variableInt(3), 1) << "the child took the lowest free slot";
}

TEST(Scheduler, CreatedTaskTakesTheLowestSlotAndFollowsItsCreator) {
    ScriptHarness h;
    h.addScript("idle", "loop: cmd vsync\nop ;\nlab loop\ncmd goto\n");
    for (int i = 0; i < 6; ++i) h.startTask("idle", "loop: cmd vsync\nop ;\nlab loop\ncmd goto\n");
    destroyTask(h.engine, 2);
    // startTask links behind task 0, so the order is laid out again by hand, skipping the freed
    // slot 2. Slot order and run order must differ around the creator for the links below to prove
    // anything.
    for (int slot : {0, 1, 3, 4}) h.task(slot).next = slot == 1 ? 3 : slot + 1;  // run order 0, 1, 3, 4, 5
    h.task(5).next = -1;
    ScriptTask& creator = h.task(3);
    ScriptTask* created = newTaskRecord(h.engine);
    ASSERT_NE(created, nullptr);
    linkTaskAfter(creator, *created);
    EXPECT_EQ(created->ownIndex, 2);
    EXPECT_EQ(creator.next, 2);
    EXPECT_EQ(created->next, 4);
}

// The quitter sits in slot 1 but comes last in the run order, so removing it must make slot 2 the
// new tail.
TEST(Scheduler, EndedTaskIsUnlinkedAndItsSlotReused) {
    ScriptHarness h;
    h.startTask("first", "var 1\ncmd global\nvar 1\nint 0\nop =\n" + countingScript(1, 0));
    h.startTask("quitter", "cmd end\n");
    h.startTask("third", "var 2\ncmd global\nvar 2\nint 0\nop =\n" + countingScript(2, 0));
    // The run order is 0, 2, 1: a task is linked after task 0.
    runDueTasks(h.engine, 1);
    EXPECT_EQ(h.engine.script.tasks[1], nullptr);
    EXPECT_EQ(h.task(0).next, 2);
    EXPECT_EQ(h.task(2).next, -1);
    EXPECT_EQ(h.variableInt(2), 1) << "the task after the ended one still ran";
    EXPECT_EQ(newTaskRecord(h.engine)->ownIndex, 1);
}

// Slot 0 opens the pass and is emptied during it, and the walk must still reach slot 1.
TEST(Scheduler, FirstTaskEndingLeavesTheOthersToFinishThePass) {
    ScriptHarness h;
    h.startTask("first", "cmd end\n");
    h.startTask("second", "var 2\ncmd global\nvar 2\nint 0\nop =\n" + countingScript(2, 0));
    runDueTasks(h.engine, 1);
    EXPECT_EQ(h.engine.script.tasks[0], nullptr);
    EXPECT_EQ(h.variableInt(2), 1);
}

TEST(Scheduler, AllSlotsBusyMakesTaskFail) {
    ScriptHarness h;
    h.addScript("idle", "cmd end\n");
    ScriptTask& first = h.startTask("main", "var 4\nstr \"idle\"\nint 1\nint 2\ncmd task\ncmd end\n");
    // These records fill the remaining slots but are not linked, so first.next stays -1 unless the
    // script's own task command links something.
    for (int i = 1; i < kTaskCount; ++i) newTaskRecord(h.engine);
    h.runToEnd(first);
    // The -1 replaces the script name and both arguments, leaving only variable 4 beneath it.
    EXPECT_EQ(h.stackInt(0), -1);
    ASSERT_EQ(h.stackDepth(), 2) << "the destination stays for the assignment";
    EXPECT_EQ(h.stackValue(1)->type, VT_VARIABLE);
    EXPECT_EQ(first.next, -1);
}

TEST(Scheduler, TaskArgumentsArriveFirstFirst) {
    ScriptHarness h;
    h.addScript("child", "var 1\ncmd arg\nvar 2\ncmd arg\ncmd argc\ncmd end\n");
    h.run("var 4\nstr \"child\"\nint 10\nint 20\ncmd task\nop =\nop ;\ncmd end\n");
    ScriptTask& child = h.task(1);
    // The arguments are stored in reverse, 20 at the bottom and 10 on top, so the child's first
    // arg command takes 10. These checks must come before the child runs and consumes them.
    ASSERT_EQ(child.top, 2);
    EXPECT_EQ(child.frameCount, 2);
    EXPECT_EQ(child.frameBases[1], 2) << "the arguments lie below the task's first frame";
    EXPECT_EQ(child.stack[1]->integer, 10) << "the first argument on top";
    ScriptTask& first = h.task(0);
    EXPECT_EQ(first.next, 1);
    h.runToEnd(child);
    const VarRecord* a = recordOf(child.locals, 1);
    const VarRecord* b = recordOf(child.locals, 2);
    ASSERT_TRUE(a && b && a->elements[0] && b->elements[0]);
    EXPECT_EQ(a->elements[0]->integer, 10);
    EXPECT_EQ(b->elements[0]->integer, 20);
}

}  // namespace vela::testing
