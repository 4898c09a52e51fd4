#include "script/fused_execution.h"

#include "script/integer_rules.h"

namespace vela {

namespace {

// The scalar of `id` that reading or assigning finds: the task's, else the global one.
Value** scalarSlot(ScriptTask& task, VarTable& globals, int32_t id) {
    VarRecord* record = recordOf(task.locals, id);
    if (!record) record = recordOf(globals, id);
    if (!record || record->dim1 != 0) return nullptr;
    return &record->elements[0];
}

bool integerOf(ScriptTask& task, VarTable& globals, int32_t id, int32_t& number) {
    Value** slot = scalarSlot(task, globals, id);
    if (!slot || !*slot || (*slot)->type != VT_INT) return false;
    number = (*slot)->integer;
    return true;
}

bool evaluate(ScriptTask& task, VarTable& globals, const FusedSequence& sequence, int32_t& result) {
    int32_t stack[kMaxFusedTerms];
    int depth = 0;
    for (int i = 0; i < sequence.termCount; ++i) {
        const Term& term = sequence.terms[static_cast<size_t>(i)];
        switch (term.kind) {
            case TermKind::Variable:
                if (!integerOf(task, globals, term.operand, stack[depth])) return false;
                ++depth;
                break;
            case TermKind::Integer: stack[depth++] = term.operand; break;
            case TermKind::Operator:
                --depth;
                if (!integerResult(term.op, stack[depth - 1], stack[depth], stack[depth - 1])) return false;
                break;
        }
    }
    result = stack[0];
    return true;
}

// The new value of the variable, from its old one and the expression's value.
bool assignedNumber(FusedKind kind, const Value* old, int32_t value, int32_t& number) {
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

FusedOutcome runStatement(Engine& engine, ScriptTask& task, const FusedSequence& sequence) {
    // The end of the statement would warn about anything else in the frame.
    if (task.top > task.frameBase()) return FusedOutcome::NotApplied;
    ValuePool& pool = engine.script.pool;
    int32_t value = 0;
    if (!evaluate(task, engine.script.globals, sequence, value)) return FusedOutcome::NotApplied;
    Value** slot = scalarSlot(task, engine.script.globals, sequence.target);
    if (!slot) return FusedOutcome::NotApplied;  // an array, or a variable assigning creates
    Value* old = *slot;
    // A reference is assigned through; a cell beyond a shrunken pool leaves it when released.
    if (old && (old->type == VT_REFERENCE || !withinPool(pool, old))) return FusedOutcome::NotApplied;
    int32_t number = 0;
    if (!assignedNumber(sequence.kind, old, value, number)) return FusedOutcome::NotApplied;
    // The old value's cell takes the new value: the instructions would release it and take
    // a used cell for the new one, which leaves the pool the same.
    if (old) {
        if (old->type == VT_STRING) freeString(old->string);
        old->string = nullptr;
    } else {
        old = takeCell(pool);  // one of the used cells runFusedSequence has seen free
        *slot = old;
    }
    old->type = VT_INT;
    old->integer = number;
    return FusedOutcome::Done;
}

}  // namespace

FusedOutcome runFusedSequence(Engine& engine, ScriptTask& task, const FusedSequence& sequence) {
    if (engine.script.pool.usedFree < sequence.cellsNeeded ||
        task.top + sequence.cellsNeeded > kParameterStackSize) {
        return FusedOutcome::NotApplied;
    }
    int32_t condition = 0;
    switch (sequence.kind) {
        case FusedKind::Jump: task.code.pos = sequence.target; return FusedOutcome::Jumped;
        case FusedKind::JumpIfZero:
        case FusedKind::JumpIfNonZero:
            if (!evaluate(task, engine.script.globals, sequence, condition)) return FusedOutcome::NotApplied;
            task.code.pos = (condition == 0) == (sequence.kind == FusedKind::JumpIfZero) ? sequence.target : sequence.end;
            return FusedOutcome::Jumped;
        default: return runStatement(engine, task, sequence);
    }
}

}  // namespace vela
