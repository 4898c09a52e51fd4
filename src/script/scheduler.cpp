/*
 * Keeps tasks in a table of slots chained by slot number through `next`, with slot 0 at the head.
 * A pass walks the chain, runs the due tasks, unlinks and frees those that ended, and starts over
 * while slot 0 is still due. Once quitState is nonzero no further task is run.
 */
#include "script/scheduler.h"

#include "messages.h"
#include "script/arguments.h"
#include "script/interpreter.h"
#include "script/script_error.h"
#include "script/script_loader.h"
#include "shell/clock.h"

namespace vela {

void runDueTasks(Engine& engine, int32_t now) {
    auto& tasks = engine.script.tasks;
    // A reference, so that a change made while a task runs is seen by the checks below.
    const int32_t& quitState = engine.shell.quitState;
    for (;;) {
        if (!tasks[0] || clockDifference(tasks[0]->wake, now) >= 0 || quitState != 0) return;
        int32_t previous = -1;
        int32_t slot = 0;
        while (slot >= 0 && slot < kTaskCount && tasks[static_cast<size_t>(slot)]) {
            ScriptTask& task = *tasks[static_cast<size_t>(slot)];
            bool ended = false;
            // Compared as unsigned numbers: a task keeps the processor until its wake-up
            // time is no longer before the pass time.
            if (quitState == 0 && static_cast<uint32_t>(task.wake) < static_cast<uint32_t>(now)) {
                ended = runTaskWhileDue(engine, task, now);
                // A string copy the budget refused in the task's own steps and no command
                // has reported yet fails the task now.
                if (engine.memory.refusedBytes != 0) [[unlikely]] reportRefusedMemory(engine, task, msg(Msg::RuntimeError));
            }
            if (!ended) {
                previous = slot;
                slot = task.next;
                continue;
            }
            if (quitState != 0) return;
            // Read before destroyTask frees the record. When slot 0 itself ends there is no
            // previous task to relink; the walk still finishes the rest of the chain, and the pass
            // then returns.
            int32_t next = task.next;
            if (previous >= 0) tasks[static_cast<size_t>(previous)]->next = next;
            destroyTask(engine, slot);
            slot = next;
        }
        if (!tasks[0]) return;
    }
}

ScriptTask* newTaskRecord(Engine& engine) {
    for (int32_t slot = 0; slot < kTaskCount; ++slot) {
        auto& entry = engine.script.tasks[static_cast<size_t>(slot)];
        if (entry) continue;
        entry = std::make_unique<ScriptTask>();
        entry->ownIndex = slot;
        return entry.get();
    }
    return nullptr;
}

// With creator 0 followed by 3 and a new task in slot 5, the order becomes 0, 5, 3. The creator's
// old link must be copied before it is overwritten.
void linkTaskAfter(ScriptTask& creator, ScriptTask& task) {
    task.next = creator.next;
    creator.next = task.ownIndex;
}

void resetTaskState(Engine& engine, ScriptTask& task) {
    clearTable(engine.script.records, engine.script.pool, task.locals);
    while (task.top > 0) releaseValue(engine, popEntry(task));
    task.returnDepth = 0;
    // One frame must remain, because frameBase() reads the entry at frameCount - 1.
    task.frameCount = 1;
    task.frameBases[0] = 0;
}

void destroyTask(Engine& engine, int32_t slot) {
    auto& entry = engine.script.tasks[static_cast<size_t>(slot)];
    if (!entry) return;
    releaseCode(entry->code);
    resetTaskState(engine, *entry);
    entry.reset();
}

void destroyAllTasks(Engine& engine) {
    for (int32_t slot = 0; slot < kTaskCount; ++slot) destroyTask(engine, slot);
}

}  // namespace vela
