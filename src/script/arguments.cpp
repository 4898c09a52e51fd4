#include "script/arguments.h"

#include "messages.h"
#include "script/crt.h"
#include "script/script_error.h"
#include "shell/error_report.h"

namespace vela {

Value* newValue(Engine& engine) {
    Value* value = takeCell(engine.script.pool);
    if (!value) {
        showPlainBox(engine, msg(Msg::PoolExhausted), msg(Msg::SystemWarning), platform::BoxButtons::Ok,
                     platform::BoxIcon::None);
    }
    return value;
}

void releaseValue(Engine& engine, Value* value) { returnCell(engine.script.pool, value); }

Value* copyValue(Engine& engine, const Value& value) {
    Value* copy = newValue(engine);
    if (!copy) return nullptr;
    copy->type = value.type;
    copy->integer = value.integer;
    if (value.type == VT_STRING) {
        copy->string = value.string ? copyString(*value.string) : nullptr;
    } else if (value.type == VT_REFERENCE) {
        copy->ref = value.ref;
    }
    return copy;
}

void pushValue(Engine& engine, ScriptTask& task, Value* value) {
    if (task.top >= kParameterStackSize) {
        releaseValue(engine, value);
        scriptError(engine, task, msg(Msg::RuntimeError), formatText(msg(Msg::ParameterStackFull), kParameterStackSize));
        return;
    }
    task.stack[static_cast<size_t>(task.top++)] = value;
}

void pushInt(Engine& engine, ScriptTask& task, int32_t number) {
    Value* value = newValue(engine);
    if (value) {
        value->type = VT_INT;
        value->integer = number;
    }
    pushValue(engine, task, value);
}

void pushReal(Engine& engine, ScriptTask& task, float number) {
    Value* value = newValue(engine);
    if (value) {
        value->type = VT_REAL;
        value->real = number;
    }
    pushValue(engine, task, value);
}

void pushString(Engine& engine, ScriptTask& task, std::string_view bytes) {
    Value* value = newValue(engine);
    if (value) {
        value->type = VT_STRING;
        value->string = makeString(bytes);
    }
    pushValue(engine, task, value);
}

Value* popEntry(ScriptTask& task) {
    if (task.top <= 0) return nullptr;
    Value*& entry = task.stack[static_cast<size_t>(--task.top)];
    Value* value = entry;
    entry = nullptr;
    return value;
}

VarRecord* findOrCreateVariable(Engine& engine, ScriptTask& task, int32_t id) {
    if (VarRecord* local = recordOf(task.locals, id)) return local;
    if (VarRecord* global = recordOf(engine.script.globals, id)) return global;
    return addRecord(engine.script.records, task.locals, id);
}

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
    if (column >= 0 && column < width) row = ngetint(engine, task);
    if (column >= 0 && column < width && row >= 0 && row < record->dim2) {
        return &record->elements[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)];
    }
    scriptError(engine, task, "findreg",
                formatText(msg(Msg::Array2OutOfRange), id, column, row, width, record->dim2));
    return nullptr;
}

namespace {

// ngetvar with or without following a reference held in the element.
Value* readParameter(Engine& engine, ScriptTask& task, bool followReference) {
    if (task.top <= 0) {
        scriptError(engine, task, "ngetvar", msg(Msg::NotEnoughParameters));
        return nullptr;
    }
    Value* value = popEntry(task);
    if (!value || value->type != VT_VARIABLE) return value;
    int32_t id = value->integer;
    releaseValue(engine, value);
    // The global table is asked only when the task has no variable of this id, so that an
    // index out of range is reported once and no further indexes are taken.
    VarTable& table = recordOf(task.locals, id) ? task.locals : engine.script.globals;
    Value** slot = findreg(engine, table, task, id);
    if (!slot) {
        if (!recordOf(table, id)) scriptError(engine, task, "ngetvar", formatText(msg(Msg::UnusedVariable), id));
        return nullptr;
    }
    if (*slot && (*slot)->type == VT_REFERENCE && followReference) slot = referencedSlot((*slot)->ref);
    if (!slot || !*slot) {
        scriptError(engine, task, "ngetvar", formatText(msg(Msg::UninitialisedVariable), id));
        return nullptr;
    }
    return copyValue(engine, **slot);
}

}  // namespace

Value* ngetvar(Engine& engine, ScriptTask& task) { return readParameter(engine, task, true); }

Value* ngetvarKeepingReference(Engine& engine, ScriptTask& task) { return readParameter(engine, task, false); }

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

VarRecord* ngetbody(Engine& engine, ScriptTask& task) {
    if (task.top <= 0) {
        scriptError(engine, task, "ngetbody", msg(Msg::NoVariable));
        return nullptr;
    }
    Value* value = popEntry(task);
    if (value && value->type == VT_VARIABLE) {
        int32_t id = value->integer;
        releaseValue(engine, value);
        return findOrCreateVariable(engine, task, id);
    }
    releaseValue(engine, value);
    scriptError(engine, task, "ngetbody", msg(Msg::NotAVariableName));
    return nullptr;
}

namespace {

// The element ngetslot takes, as a record and an index.
std::optional<ElementRef> slotReference(Engine& engine, ScriptTask& task) {
    VarRecord* record = ngetbody(engine, task);
    if (!record) return std::nullopt;
    if (record->dim1 == 0) return referenceTo(*record, 0);
    int32_t column = ngetint(engine, task);
    if (record->dim1 > 0) {
        if (column < 0 || column >= record->dim1) return std::nullopt;
        return referenceTo(*record, column);
    }
    int32_t width = -record->dim1;
    if (column < 0 || column >= width) return std::nullopt;
    int32_t row = ngetint(engine, task);
    if (row < 0 || row >= record->dim2) return std::nullopt;
    return referenceTo(*record, row * width + column);
}

}  // namespace

Value** ngetslot(Engine& engine, ScriptTask& task) {
    std::optional<ElementRef> ref = slotReference(engine, task);
    return ref ? referencedSlot(*ref) : nullptr;
}

std::optional<ElementRef> ngetdestReference(Engine& engine, ScriptTask& task) {
    std::optional<ElementRef> ref = slotReference(engine, task);
    if (!ref) return std::nullopt;
    Value** slot = referencedSlot(*ref);
    if (slot && *slot && (*slot)->type == VT_REFERENCE) {
        if (!referencedSlot((*slot)->ref)) return std::nullopt;
        return (*slot)->ref;
    }
    return ref;
}

Value** ngetdest(Engine& engine, ScriptTask& task) {
    std::optional<ElementRef> ref = ngetdestReference(engine, task);
    return ref ? referencedSlot(*ref) : nullptr;
}

const StringData* valueText(Engine& engine, const Value* value) {
    if (value && value->type == VT_STRING) return value->string;
    showPlainBox(engine, msg(Msg::NotAString), msg(Msg::SystemWarning), platform::BoxButtons::Ok,
                 platform::BoxIcon::None);
    return nullptr;
}

}  // namespace vela
