// The argument readers every command handler and operator uses to take its arguments off
// the task's parameter stack, and the helpers that push results.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine.h"
#include "script/script_task.h"
#include "script/value.h"
#include "script/variables.h"

namespace vela {

// The box shown when the pool is exhausted.
void warnPoolExhausted(Engine& engine);
// A push onto a full stack: a script error; the value is released.
void refusePush(Engine& engine, ScriptTask& task, Value* value);
// ngetvar's work for a variable on the stack, or an empty stack.
Value* readParameter(Engine& engine, ScriptTask& task, bool followReference);

// A new cell from the pool; when the pool is exhausted the warning box and none.
inline Value* newValue(Engine& engine) {
    Value* value = takeCell(engine.script.pool);
    if (!value) [[unlikely]] warnPoolExhausted(engine);
    return value;
}

inline void releaseValue(Engine& engine, Value* value) { returnCell(engine.script.pool, value); }

// A copy of a string value's body (none when it has none or the copy cannot be made).
StringData* copyStringOf(Engine& engine, const Value& value);

// A new cell with the same type and payload; a string gets its own copy of the bytes.
inline Value* copyValue(Engine& engine, const Value& value) {
    Value* copy = newValue(engine);
    if (!copy) return nullptr;
    copy->type = value.type;
    copy->integer = value.integer;
    if (value.type == VT_STRING) {
        copy->string = copyStringOf(engine, value);
    } else {
        copy->ref = value.ref;  // the whole payload (a reference's target, or nothing)
    }
    return copy;
}

// Pushes a value (or an empty entry for none). A push onto a full stack is a script
// error and releases the value.
inline void pushValue(Engine& engine, ScriptTask& task, Value* value) {
    if (task.top >= kParameterStackSize) [[unlikely]] {
        refusePush(engine, task, value);
        return;
    }
    task.stack[static_cast<size_t>(task.top++)] = value;
}

// Inline: most operators and many commands end with it.
inline void pushInt(Engine& engine, ScriptTask& task, int32_t number) {
    Value* value = newValue(engine);
    if (value) {
        value->type = VT_INT;
        value->integer = number;
    }
    pushValue(engine, task, value);
}
void pushReal(Engine& engine, ScriptTask& task, float number);
void pushString(Engine& engine, ScriptTask& task, std::string_view bytes);  // length = bytes + 1
// Pushes a new string value that takes the body over (none pushes an empty entry).
void pushStringBody(Engine& engine, ScriptTask& task, StringData* string);

// Pops the top entry without resolving it (none for an empty entry or an empty stack).
inline Value* popEntry(ScriptTask& task) {
    return task.top > 0 ? task.stack[static_cast<size_t>(--task.top)] : nullptr;
}

// What ngetvar gives for a stack entry without a call: the entry itself when it is a value
// (not a variable), or the number held by a scalar of the task, which ngetvar copies into
// the entry's cell (see takeEntry). None when ngetvar has more to do. Operators and
// commands use it to see beforehand that their operands need no call.
inline const Value* valueWithoutCall(const ScriptTask& task, const Value* entry) {
    if (!entry) return nullptr;
    if (entry->type != VT_VARIABLE) return entry;
    const VarRecord* record = recordOf(task.locals, entry->integer);
    const Value* held = record && record->dim1 == 0 ? record->elements[0] : nullptr;
    return held && (held->type == VT_INT || held->type == VT_REAL) ? held : nullptr;
}

// What valueWithoutCall gives for an entry when it is an integer, or none. Number cells
// are told apart first, as the commonest operands.
inline const Value* integerWithoutCall(const ScriptTask& task, const Value* entry) {
    if (entry && entry->type == VT_INT) return entry;
    const Value* value = valueWithoutCall(task, entry);
    return value && value->type == VT_INT ? value : nullptr;
}

// Makes the entry's cell hold `value`, which valueWithoutCall gave for it. The cell of a
// variable would be released and taken straight back for the copy of its number (the pool
// gives out the cell returned last), so the copy is written into it.
inline void takeEntry(Value* entry, const Value* value) {
    if (value == entry) return;
    entry->type = value->type;
    entry->integer = value->integer;
}

// The top parameter, a variable resolved to a copy of its value; the caller owns it.
inline Value* ngetvar(Engine& engine, ScriptTask& task) {
    if (task.top > 0) {
        Value* entry = task.stack[static_cast<size_t>(task.top - 1)];
        if (const Value* value = valueWithoutCall(task, entry)) {
            --task.top;
            takeEntry(entry, value);
            return entry;
        }
    }
    return readParameter(engine, task, true);
}
// The same without following a reference held in the variable (argument passing).
Value* ngetvarKeepingReference(Engine& engine, ScriptTask& task);
int32_t ngetint(Engine& engine, ScriptTask& task);
float ngetreal(Engine& engine, ScriptTask& task);
// Converts and releases a value as ngetint and ngetreal do.
int32_t valueToInt(Engine& engine, ScriptTask& task, Value* value);
float valueToReal(Engine& engine, ScriptTask& task, Value* value);
// ngetbody's work for anything but a variable the task has.
VarRecord* readBody(Engine& engine, ScriptTask& task);

// Pops a VT_VARIABLE and returns its record, creating a local scalar for an unknown id.
inline VarRecord* ngetbody(Engine& engine, ScriptTask& task) {
    if (task.top > 0) {
        Value* value = task.stack[static_cast<size_t>(task.top - 1)];
        if (value && value->type == VT_VARIABLE) {
            if (VarRecord* local = recordOf(task.locals, value->integer)) {
                --task.top;
                releaseValue(engine, value);
                return local;
            }
        }
    }
    return readBody(engine, task);
}
// The element of `id` in `table`, its indexes read from the stack, with bound messages.
Value** findreg(Engine& engine, VarTable& table, ScriptTask& task, int32_t id);
// The element of an array whose indexes are on the stack, without messages; none when an
// index is out of range.
Value** arrayElement(Engine& engine, ScriptTask& task, VarRecord& record);

// ngetbody, then the element by indexes from the stack, without messages.
inline Value** ngetslot(Engine& engine, ScriptTask& task) {
    VarRecord* record = ngetbody(engine, task);
    if (!record) return nullptr;
    return record->dim1 == 0 ? &record->elements[0] : arrayElement(engine, task, *record);
}

// ngetslot, then one step through a reference held in the slot: an assignment's target.
inline Value** ngetdest(Engine& engine, ScriptTask& task) {
    Value** slot = ngetslot(engine, task);
    if (slot && *slot && (*slot)->type == VT_REFERENCE) return referencedSlot((*slot)->ref);
    return slot;
}
// Where ngetdest leads, as a reference to it (what argref stores).
std::optional<ElementRef> ngetdestReference(Engine& engine, ScriptTask& task);

// The variable lookup of reading and declaring: local, then global, else a new local.
VarRecord* findOrCreateVariable(Engine& engine, ScriptTask& task, int32_t id);

// The characters of a string value; for any other value the warning box and none.
const StringData* valueText(Engine& engine, const Value* value);

}  // namespace vela
