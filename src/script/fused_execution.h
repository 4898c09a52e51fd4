// Running a fused sequence as one step.
#pragma once

#include "engine.h"
#include "script/fused_sequence.h"
#include "script/integer_rules.h"
#include "script/script_task.h"

namespace vela {

enum class FusedOutcome : uint8_t {
    NotApplied,  // nothing changed: the instructions must run one by one
    Done,        // the statement has been done; the code goes on at the sequence's end
    Jumped,      // the jump command has been done: the code position is saved where it goes on
};

namespace fused {

// The scalar of `id` (below kVariableIdCount) that reading or assigning finds: the task's,
// else the global one; none for an array or an id no table has.
[[gnu::always_inline]] inline Value** scalarSlot(const ScriptTask& task, const VarTable& globals, int32_t id) {
    VarRecord* record = task.locals.byId[static_cast<size_t>(id)];
    if (!record) record = globals.byId[static_cast<size_t>(id)];
    if (!record || record->dim1 != 0) return nullptr;
    return &record->elements[0];
}

// The number an operand gives; false when its variable does not hold an integer.
[[gnu::always_inline]] inline bool fetch(const ScriptTask& task, const VarTable& globals, const Operand& operand,
                                         int32_t*& results, int32_t& number) {
    switch (operand.source) {
        case OperandSource::Integer: number = operand.value; return true;
        case OperandSource::Result: number = *--results; return true;
        case OperandSource::Variable: break;
    }
    Value** slot = scalarSlot(task, globals, operand.value);
    if (!slot || !*slot || (*slot)->type != VT_INT) return false;
    number = (*slot)->integer;
    return true;
}

// Operator k of the expression on two integers; false for a divisor of 0.
[[gnu::always_inline]] inline bool operate(uint8_t k, int32_t left, int32_t right, int32_t& result) {
    switch (k) {
        case kTakeOperand: result = left; return true;
        case OPR_EQUAL: result = integersEqual<true>(left, right); return true;
        case OPR_NOT_EQUAL: result = integersEqual<false>(left, right); return true;
        case OPR_GREATER_EQUAL: result = compareIntegers<OPR_GREATER_EQUAL>(left, right); return true;
        case OPR_LESS_EQUAL: result = compareIntegers<OPR_LESS_EQUAL>(left, right); return true;
        case OPR_GREATER: result = compareIntegers<OPR_GREATER>(left, right); return true;
        case OPR_LESS: result = compareIntegers<OPR_LESS>(left, right); return true;
        case OPR_SHIFT_LEFT: result = shiftLeft(left, right); return true;
        case OPR_SHIFT_RIGHT: result = shiftRight(left, right); return true;
        case OPR_LOGICAL_AND: result = logicalAnd(left, right); return true;
        case OPR_LOGICAL_OR: result = logicalOr(left, right); return true;
        case OPR_ADD: result = addIntegers(left, right); return true;
        case OPR_SUBTRACT: result = subtractIntegers(left, right); return true;
        case OPR_MULTIPLY: result = multiplyIntegers(left, right); return true;
        case OPR_BIT_AND: result = bitAnd(left, right); return true;
        case OPR_BIT_OR: result = bitOr(left, right); return true;
        case OPR_BIT_XOR: result = bitXor(left, right); return true;
        case OPR_REMAINDER:
            if (right == 0) return false;
            result = truncatedRemainder(left, right);
            return true;
        case OPR_INT_DIVIDE:
            if (right == 0) return false;
            result = truncatedQuotient(left, right);
            return true;
        default: return false;  // recognition lets no other operator through
    }
}

// The expression's value; false when a variable does not hold an integer or a divisor is 0.
// The right operand is fetched first: of two results, it is the later.
[[gnu::always_inline]] inline bool evaluate(const ScriptTask& task, const VarTable& globals,
                                            const FusedSequence& sequence, int32_t& result) {
    int32_t results[kMaxFusedSteps];
    int32_t* top = results;  // the next free entry
    const Step* const end = sequence.steps.data() + sequence.stepCount;
    for (const Step* step = sequence.steps.data(); step != end; ++step) {
        int32_t left = 0, right = 0;
        if (step->op != kTakeOperand && !fetch(task, globals, step->right, top, right)) return false;
        if (!fetch(task, globals, step->left, top, left)) return false;
        if (!operate(step->op, left, right, *top)) return false;
        ++top;
    }
    result = results[0];
    return true;
}

// The new value of the variable, from its old one and the expression's value.
[[gnu::always_inline]] inline bool assignedNumber(FusedKind kind, const Value* old, int32_t value, int32_t& number) {
    if (kind == FusedKind::Assign) {
        number = value;
        return true;
    }
    // The other statements change a value that is there; an empty one is left to the
    // instructions (they do nothing).
    if (!old || old->type != VT_INT) return false;
    switch (kind) {
        case FusedKind::AddAssign: number = addIntegers(old->integer, value); return true;
        case FusedKind::SubtractAssign: number = subtractIntegers(old->integer, value); return true;
        case FusedKind::Increment: number = addIntegers(old->integer, 1); return true;
        case FusedKind::Decrement: number = subtractIntegers(old->integer, 1); return true;
        default: return false;
    }
}

[[gnu::always_inline]] inline FusedOutcome runStatement(Engine& engine, ScriptTask& task,
                                                        const FusedSequence& sequence) {
    // The end of the statement would warn about anything else in the frame.
    if (task.top > task.frameBase()) return FusedOutcome::NotApplied;
    ValuePool& pool = engine.script.pool;
    const VarTable& globals = engine.script.globals;
    int32_t value = 0;
    if (sequence.stepCount > 0 && !evaluate(task, globals, sequence, value)) return FusedOutcome::NotApplied;
    Value** slot = scalarSlot(task, globals, sequence.target);
    if (!slot) return FusedOutcome::NotApplied;  // an array, or a variable assigning creates
    Value* old = *slot;
    // A reference is assigned through; a cell beyond a shrunken pool leaves it when released.
    if (old && (old->type == VT_REFERENCE || !withinPool(pool, old))) return FusedOutcome::NotApplied;
    int32_t number = 0;
    if (!assignedNumber(sequence.kind, old, value, number)) return FusedOutcome::NotApplied;
    // The old value's cell takes the new value: the instructions would release it and take
    // a used cell for the new one, which leaves the pool the same.
    if (old) {
        if (old->type == VT_STRING) [[unlikely]] {
            freeString(pool.budget, old->string);
            old->string = nullptr;
        }
    } else {
        old = takeCell(pool);  // one of the used cells runFusedSequence has seen free
        *slot = old;
    }
    old->type = VT_INT;
    old->integer = number;
    return FusedOutcome::Done;
}

}  // namespace fused

// The sequence's effect, when it can be had without a message and without a cell the pool
// has never handed out (so that the pool's peak and warnings stay those of the instructions
// one by one): every variable read and assigned is a scalar holding an integer (the assigned
// one may also be empty or hold another value for =), no divisor is 0, and the statement's
// frame holds nothing else.
// Inline: the interpreter runs it for every fused sequence.
[[gnu::always_inline]] inline FusedOutcome runFusedSequence(Engine& engine, ScriptTask& task,
                                                            const FusedSequence& sequence) {
    using namespace fused;
    const bool cellsAtHand = engine.script.pool.usedFree >= sequence.cellsNeeded &&
                             task.top + sequence.cellsNeeded <= kParameterStackSize;
    if (!cellsAtHand) [[unlikely]] return FusedOutcome::NotApplied;
    int32_t condition = 0;
    switch (sequence.kind) {
        case FusedKind::Jump: task.code.pos = sequence.target; return FusedOutcome::Jumped;
        case FusedKind::JumpIfZero:
        case FusedKind::JumpIfNonZero:
            if (!evaluate(task, engine.script.globals, sequence, condition)) return FusedOutcome::NotApplied;
            task.code.pos =
                (condition == 0) == (sequence.kind == FusedKind::JumpIfZero) ? sequence.target : sequence.end;
            return FusedOutcome::Jumped;
        default: return runStatement(engine, task, sequence);
    }
}

}  // namespace vela
