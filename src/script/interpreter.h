// The interpreter: runs a task's byte code until its next command or call.
#pragma once

#include "engine.h"
#include "script/script_task.h"

namespace vela {

// Executes instructions from the saved position; returns the task's ended flag.
bool runTask(Engine& engine, ScriptTask& task);

}  // namespace vela
