// Compiled script files ("obj\NAME.o"): loading them into a task's code buffer through the
// script cache.
#pragma once

#include <string>
#include <string_view>

#include "engine.h"
#include "script/script_task.h"

namespace vela {

// Loads the script `name` (code page 932) into the task and prepares it to run from the
// first byte: ended cleared, wake := clockMs(), file name := name, line := -1. On failure
// nothing in the task changes but its code buffer, which is then empty.
bool loadScript(Engine& engine, ScriptTask& task, std::string_view name);

// The cache lookup and read of a script path into a code buffer.
bool loadCode(Engine& engine, CodeBuffer& buffer, const std::string& path);

// Frees the buffer's bytes unless the cache owns them.
void releaseCode(CodeBuffer& buffer);

void freeScriptCache(Engine& engine);

}  // namespace vela
