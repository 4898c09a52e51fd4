// The script error and warning boxes, captioned with the script position.
#pragma once

#include <string_view>

#include "engine.h"
#include "script/script_task.h"

namespace vela {

// The fatal error: the box, the task ends, the window is destroyed and the game ends.
// Returns normally; the operation that raised it completes with neutral values.
void scriptError(Engine& engine, ScriptTask& task, std::string_view name, std::string_view message);

// The memory request the budget refused last, if one is unreported, as the fatal error
// under the label: "out of memory", what was asked and the budget.
void reportRefusedMemory(Engine& engine, ScriptTask& task, std::string_view label);

// The same box; the script continues.
void scriptWarning(Engine& engine, ScriptTask& task, std::string_view name, std::string_view message);

}  // namespace vela
