// Running a fused sequence as one step.
#pragma once

#include "engine.h"
#include "script/fused_sequence.h"
#include "script/script_task.h"

namespace vela {

enum class FusedOutcome : uint8_t {
    NotApplied,  // nothing changed: the instructions must run one by one
    Done,        // the statement has been done; the code goes on at the sequence's end
    Jumped,      // the jump command has been done: the code position is saved where it goes on
};

// The sequence's effect, when it can be had without a message and without a cell the pool
// has never handed out (so that the pool's peak and warnings stay those of the instructions
// one by one): every variable read and assigned is a scalar holding an integer (the assigned
// one may also be empty or hold another value for =), no divisor is 0, and the statement's
// frame holds nothing else.
FusedOutcome runFusedSequence(Engine& engine, ScriptTask& task, const FusedSequence& sequence);

}  // namespace vela
