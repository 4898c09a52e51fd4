/*
 * Pops arguments off a task's parameter stack, resolves variables to their values and pushes
 * results. An array element lies on the stack with its variable on top, then the column, then the
 * row; the indexes are read through ngetint, so an index may itself be a variable with indexes of
 * its own. Values handed out are pool cells that the caller must release, while the number readers
 * convert and release in one go. Readers of assignment targets give a record, slot or reference in
 * place of a copy.
 */
#include "script/arguments.h"

#include "messages.h"
#include "script/crt.h"
#include "script/script_error.h"
#include "shell/error_report.h"

namespace vela {

void warnPoolExhausted(Engine& engine) {
    showPlainBox(engine, msg(Msg::PoolExhausted), msg(Msg::SystemWarning), platform::BoxButtons::Ok,
                 platform::BoxIcon::None);
}

StringData* copyStringOf(Engine& engine, const Value& value) {
    return value.string ? copyString(&engine.memory, *value.string) : nullptr;
}

void refusePush(Engine& engine, ScriptTask& task, Value* value) {
    // pushValue has taken the value over from its caller, so a refused one has to go back to the
    // pool here.
    releaseValue(engine, value);
    scriptError(engine, task, msg(Msg::RuntimeError), formatText(msg(Msg::ParameterStackFull), kParameterStackSize));
}

void pushReal(Engine& engine, ScriptTask& task, float number) {
    Value* value = newValue(engine);
    if (value) {
        value->type = VT_REAL;
        value->real = number;
    }
    // Without a cell an empty entry is pushed all the same, so the entries keep their places;
    // ngetint and ngetreal later read it as 0.
    pushValue(engine, task, value);
}

void pushString(Engine& engine, ScriptTask& task, std::string_view bytes) {
    Value* value = newValue(engine);
    if (value) {
        value->type = VT_STRING;
        value->string = makeString(&engine.memory, bytes);
    }
    pushValue(engine, task, value);
}

void pushStringBody(Engine& engine, ScriptTask& task, StringData* string) {
    Value* value = newValue(engine);
    if (!value) {
        // The caller has handed the body over, so with no cell to hold it, it would leak if it
        // were not freed here.
        freeString(&engine.memory, string);
    } else {
        value->type = VT_STRING;
        value->string = string;
    }
    pushValue(engine, task, value);
}

VarRecord* findOrCreateVariable(Engine& engine, ScriptTask& task, int32_t id) {
    if (VarRecord* local = recordOf(task.locals, id)) return local;
    if (VarRecord* global = recordOf(engine.script.globals, id)) return global;
    return addRecord(engine.script.records, task.locals, id);
}

// The sign of dim1 tells the shape: 0 is a scalar, a positive value the length of a
// one-dimensional array, a negative one the width of a two-dimensional array with dim2 rows. The
// variable's own entry must be off the stack already, since the next entry is read as the first
// index.
Value** findreg(Engine& engine, VarTable& table, ScriptTask& task, int32_t id) {
    VarRecord* record = recordOf(table, id);
    if (!record) return nullptr;
    if (record->dim1 == 0) return &record->elements[0];
    int32_t column = ngetint(engine, task);
    if (record->dim1 > 0) {
        if (column >= 0 && column < record->dim1) return &record->elements[static_cast<size_t>(column)];
        scriptError(engine, task, "findreg", formatText(msg(Msg::ArrayOutOfRange), id, column, record->dim1));
        return nullptr;
    }
    int32_t width = -record->dim1;
    int32_t row = -1;
    // The row is taken only after a column in range; otherwise its entry stays on the stack and
    // the message shows row -1.
    if (column >= 0 && column < width) row = ngetint(engine, task);
    if (column >= 0 && column < width && row >= 0 && row < record->dim2) {
        // Rows lie one after another: with width 4 and 3 rows, column 1 of row 2 is element 2 * 4
        // + 1 = 9.
        return &record->elements[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)];
    }
    scriptError(engine, task, "findreg",
                formatText(msg(Msg::Array2OutOfRange), id, column, row, width, record->dim2));
    return nullptr;
}

// ngetvar with or without following a reference held in the element.
Value* readParameter(Engine& engine, ScriptTask& task, bool followReference) {
    if (task.top <= 0) {
        scriptError(engine, task, "ngetvar", msg(Msg::NotEnoughParameters));
        return nullptr;
    }
    Value* value = popEntry(task);
    if (!value || value->type != VT_VARIABLE) return value;
    int32_t id = value->integer;
    // The global table is asked only when the task has no variable of this id, so that an
    // index out of range is reported once and no further indexes are taken.
    VarTable* table = &task.locals;
    VarRecord* record = recordOf(task.locals, id);
    if (!record) {
        table = &engine.script.globals;
        record = recordOf(engine.script.globals, id);
    }
    Value** slot = nullptr;
    // A scalar has no indexes to read, so the entry's cell is kept for the copy. The other branch
    // sets value to null, which further down means that the copy needs a new cell.
    if (record && record->dim1 == 0) {
        slot = &record->elements[0];
    } else {
        // Reading the indexes releases cells, so the variable's cell goes back first.
        releaseValue(engine, value);
        value = nullptr;
        if (!record) {
            scriptError(engine, task, "ngetvar", formatText(msg(Msg::UnusedVariable), id));
            return nullptr;
        }
        slot = findreg(engine, *table, task, id);
        if (!slot) return nullptr;
    }
    Value* target = *slot;
    if (target && target->type == VT_REFERENCE && followReference) {
        // Only one step is followed: if the element referred to holds a reference too, the caller
        // gets a copy of that reference. A reference that cannot be resolved is reported as an
        // uninitialised variable.
        Value** referenced = referencedSlot(target->ref);
        target = referenced ? *referenced : nullptr;
    }
    if (!target) {
        releaseValue(engine, value);
        scriptError(engine, task, "ngetvar", formatText(msg(Msg::UninitialisedVariable), id));
        return nullptr;
    }
    if (!value) return copyValue(engine, *target);
    // A scalar: the variable's cell would be released and taken straight back for the copy
    // (the pool gives out the cell returned last), so the copy is written into it.
    value->type = target->type;
    value->integer = target->integer;
    if (target->type == VT_STRING) {
        value->string = copyStringOf(engine, *target);
    } else {
        value->ref = target->ref;
    }
    return value;
}

Value* ngetvarKeepingReference(Engine& engine, ScriptTask& task) { return readParameter(engine, task, false); }

// Takes the value over and releases it whatever its type, but only after a string's characters
// have been read. Null, left by a failed read or an empty entry, gives 0 with no further message.
int32_t valueToInt(Engine& engine, ScriptTask& task, Value* value) {
    if (!value) return 0;
    int32_t result = 0;
    switch (value->type) {
        case VT_VOID: scriptError(engine, task, "ngetint", msg(Msg::NoParameter)); break;
        case VT_INT: result = value->integer; break;
        case VT_REAL: result = crtFloatToInt(value->real); break;
        case VT_STRING: result = crtAtoi(stringText(value->string)); break;
        default:
            scriptError(engine, task, "ngetint", formatText(msg(Msg::CannotBeNumber), typeName(value->type).c_str()));
            break;
    }
    releaseValue(engine, value);
    return result;
}

float valueToReal(Engine& engine, ScriptTask& task, Value* value) {
    if (!value) return 0.0f;
    float result = 0.0f;
    switch (value->type) {
        case VT_VOID: scriptError(engine, task, "ngetreal", msg(Msg::NoParameter)); break;
        case VT_INT: result = static_cast<float>(value->integer); break;
        case VT_REAL: result = value->real; break;
        case VT_STRING: result = static_cast<float>(crtAtof(stringText(value->string))); break;
        default:
            scriptError(engine, task, "ngetreal", formatText(msg(Msg::CannotBeNumber), typeName(value->type).c_str()));
            break;
    }
    releaseValue(engine, value);
    return result;
}

int32_t ngetint(Engine& engine, ScriptTask& task) { return valueToInt(engine, task, ngetvar(engine, task)); }

float ngetreal(Engine& engine, ScriptTask& task) { return valueToReal(engine, task, ngetvar(engine, task)); }

VarRecord* readBody(Engine& engine, ScriptTask& task) {
    if (task.top <= 0) {
        scriptError(engine, task, "ngetbody", msg(Msg::NoVariable));
        return nullptr;
    }
    Value* value = popEntry(task);
    if (value && value->type == VT_VARIABLE) {
        // The id is copied out first, because a released cell may be handed out again.
        int32_t id = value->integer;
        releaseValue(engine, value);
        return findOrCreateVariable(engine, task, id);
    }
    releaseValue(engine, value);
    scriptError(engine, task, "ngetbody", msg(Msg::NotAVariableName));
    return nullptr;
}

namespace {

// The element of `record` whose indexes are on the stack, without messages; -1 when an
// index is out of range.
int32_t elementIndex(Engine& engine, ScriptTask& task, const VarRecord& record) {
    if (record.dim1 == 0) return 0;
    int32_t column = ngetint(engine, task);
    if (record.dim1 > 0) return column >= 0 && column < record.dim1 ? column : -1;
    int32_t width = -record.dim1;
    // As in findreg, a column out of range ends the read before the row is taken, so the row's
    // entry stays on the stack.
    if (column < 0 || column >= width) return -1;
    int32_t row = ngetint(engine, task);
    if (row < 0 || row >= record.dim2) return -1;
    return row * width + column;
}

}  // namespace

Value** arrayElement(Engine& engine, ScriptTask& task, VarRecord& record) {
    int32_t index = elementIndex(engine, task, record);
    return index < 0 ? nullptr : &record.elements[static_cast<size_t>(index)];
}

std::optional<ElementRef> ngetdestReference(Engine& engine, ScriptTask& task) {
    VarRecord* record = ngetbody(engine, task);
    if (!record) return std::nullopt;
    int32_t index = elementIndex(engine, task, *record);
    if (index < 0) return std::nullopt;
    const Value* held = record->elements[static_cast<size_t>(index)];
    if (held && held->type == VT_REFERENCE) {
        if (!referencedSlot(held->ref)) return std::nullopt;
        // Passing on the held reference makes argref store a link straight to the target. A link
        // to this element would need two steps, and readParameter and ngetdest follow only one.
        return held->ref;
    }
    return referenceTo(*record, index);
}

// The body is lent, not copied, so the value must be kept until the text has been used. A string
// value without a body also gives null, but shows no box.
const StringData* valueText(Engine& engine, const Value* value) {
    if (value && value->type == VT_STRING) return value->string;
    showPlainBox(engine, msg(Msg::NotAString), msg(Msg::SystemWarning), platform::BoxButtons::Ok,
                 platform::BoxIcon::None);
    return nullptr;
}

}  // namespace vela
