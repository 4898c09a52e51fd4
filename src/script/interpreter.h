// The interpreter: runs a task's byte code until its next command or call.
#pragma once

#include "engine.h"
#include "script/script_task.h"

namespace vela {

// Executes instructions from the saved position until the task must be left (after a
// command or a call); returns the task's ended flag.
bool runTask(Engine& engine, ScriptTask& task);

// runTask again and again while the task has not ended, the quit state is 0 and its
// wake-up time lies before `now` (compared as unsigned numbers): what the scheduler does
// with a due task, without leaving the interpreter between commands.
bool runTaskWhileDue(Engine& engine, ScriptTask& task, int32_t now);

}  // namespace vela
