// String constants with insertions: a record of the code expanded into a new string.
#pragma once

#include <cstdint>

#include "engine.h"
#include "script/script_task.h"
#include "script/value.h"

namespace vela {

inline constexpr size_t kExpansionBufferSize = 2048;  // the result and each piece, zero included

// The string record at `offset` of the task's code with its insertions expanded: a new
// VT_STRING (none when the pool is exhausted or the record lies outside the code, which is
// a script error).
Value* expandTemplate(Engine& engine, ScriptTask& task, int32_t offset);

}  // namespace vela
