// The task table and the cooperative scheduler that the main loop calls once per pass.
#pragma once

#include <cstdint>

#include "engine.h"
#include "script/script_task.h"

namespace vela {

// Runs every due task of the run list for a pass whose time is `now`, each until its
// wake-up time is no longer before `now`, while the first task is due.
void runDueTasks(Engine& engine, int32_t now);

// A new, empty task record in the lowest free slot (own index set, not yet linked); none
// when all slots are taken.
ScriptTask* newTaskRecord(Engine& engine);

// Links `task` into the run order directly after `creator`.
void linkTaskAfter(ScriptTask& creator, ScriptTask& task);

// Releases everything the task in `slot` owns and empties the slot.
void destroyTask(Engine& engine, int32_t slot);
void destroyAllTasks(Engine& engine);

// Empties the task's stacks and local variables (a new script starts in the task).
void resetTaskState(Engine& engine, ScriptTask& task);

}  // namespace vela
