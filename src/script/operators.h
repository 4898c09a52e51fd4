// The expression operators (opcodes 0x80-0xBF).
#pragma once

#include "engine.h"
#include "script/script_task.h"

namespace vela {

// Operator number k (opcode - 0x80) on the top of the task's parameter stack.
void operate(Engine& engine, ScriptTask& task, int k);

}  // namespace vela
