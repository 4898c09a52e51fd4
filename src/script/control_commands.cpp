// The control group: jumps, script functions and their arguments, variables and arrays,
// ending, running other scripts, and queries about the task and the value pool.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "messages.h"
#include "script/arguments.h"
#include "script/command_groups.h"
#include "script/scheduler.h"
#include "script/script_error.h"
#include "script/script_loader.h"
#include "shell/window_title.h"

namespace vela {

namespace {

// Arrays and pools larger than this would not fit the memory of the machines the games
// were made for; asking for more is a script error instead of an allocation failure.
constexpr int64_t kMaxArrayElements = int64_t{1} << 24;
constexpr int32_t kMaxPoolCapacity = 1 << 24;

// The name of a script as exec and task take it: a string's text, or "" (which no script
// file has) for any other value.
std::string scriptNameOf(const Value* value) {
    return typeOf(value) == VT_STRING ? std::string(stringText(value->string)) : std::string();
}

void jumpTo(ScriptTask& task, int32_t offset) { task.code.pos = offset; }

// The jumps are a loop's every turn, so their commonest case has a shortcut in front of
// the general path: the same steps in the same order, with primitives that cannot fail
// because the shortcut has checked beforehand that nothing would call out (ngetvar's
// general path, a string to free, a cell beyond a shrunken pool, an error). So the same
// cells are linked, and the shortcut needs no stack frame; the general path is kept out
// of line for that. A shortcut returns false, with nothing changed, when it does not apply.

[[gnu::noinline]] void jumpToLabel(Engine& engine, ScriptTask& task) {
    Value* label = ngetvar(engine, task);
    if (typeOf(label) == VT_LABEL) {
        jumpTo(task, label->integer);
    } else {
        scriptError(engine, task, "goto", msg(Msg::StrangeParameter));
    }
    releaseValue(engine, label);
}

// goto with a label cell: the label taken, the jump, the label released.
bool jumpToLabelCell(Engine& engine, ScriptTask& task) {
    ValuePool& pool = engine.script.pool;
    if (task.top < 1) return false;
    Value* label = task.stack[static_cast<size_t>(task.top - 1)];
    if (!label || label->type != VT_LABEL || !withinPool(pool, label)) return false;
    --task.top;
    jumpTo(task, label->integer);
    linkFreeCell(pool, label);
    return true;
}

void cmdGoto(Engine& engine, ScriptTask& task) {
    if (!jumpToLabelCell(engine, task)) jumpToLabel(engine, task);
}

// ifgoto jumps on an integer 0, nifgoto on any other integer.
[[gnu::noinline]] void cmdConditionalGoto(Engine& engine, ScriptTask& task, bool jumpOnZero, std::string_view name) {
    Value* condition = ngetvar(engine, task);
    Value* label = ngetvar(engine, task);
    bool jump = typeOf(condition) == VT_INT && (condition->integer == 0) == jumpOnZero;
    if (jump) {
        if (typeOf(label) != VT_LABEL) {
            scriptError(engine, task, name, msg(Msg::NoParameter));
        } else if (label->integer < 0) {
            scriptError(engine, task, name, msg(Msg::NoJumpDestination));
        } else {
            jumpTo(task, label->integer);
        }
    }
    releaseValue(engine, condition);
    releaseValue(engine, label);
}

// ifgoto or nifgoto with an integer condition and a label cell, unless it would jump to a
// negative label (an error): the condition taken, then the label, the jump, the condition
// released, then the label.
template <bool jumpOnZero>
bool jumpOnInteger(Engine& engine, ScriptTask& task) {
    ValuePool& pool = engine.script.pool;
    const int32_t top = task.top;
    if (top < 2) return false;
    Value* condition = task.stack[static_cast<size_t>(top - 1)];
    Value* label = task.stack[static_cast<size_t>(top - 2)];
    const Value* number = integerWithoutCall(task, condition);
    // The condition is released as an integer: it need only lie within the pool.
    if (!number || !withinPool(pool, condition) || !label || label->type != VT_LABEL || !withinPool(pool, label)) {
        return false;
    }
    const bool jump = (number->integer == 0) == jumpOnZero;
    if (jump && label->integer < 0) return false;
    takeEntry(condition, number);
    task.top = top - 2;
    if (jump) jumpTo(task, label->integer);
    linkFreeCells(pool, condition, label);
    return true;
}

void cmdIfgoto(Engine& engine, ScriptTask& task) {
    if (!jumpOnInteger<true>(engine, task)) cmdConditionalGoto(engine, task, true, "ifgoto");
}
void cmdNifgoto(Engine& engine, ScriptTask& task) {
    if (!jumpOnInteger<false>(engine, task)) cmdConditionalGoto(engine, task, false, "nifgoto");
}

void cmdReturn(Engine& engine, ScriptTask& task) {
    if (task.returnDepth == 0) {
        scriptError(engine, task, "return", msg(Msg::ReturnWithoutCall));
        return;
    }
    if (task.frameCount > 1) --task.frameCount;
    jumpTo(task, task.returnStack[static_cast<size_t>(--task.returnDepth)]);
}

// A script that could not be read, or whose reading the memory budget refused.
void reportUnreadableScript(Engine& engine, ScriptTask& task, std::string_view label, const std::string& name) {
    if (engine.memory.refusedBytes != 0) return reportRefusedMemory(engine, task, label);
    scriptError(engine, task, label, formatText(msg(Msg::ExecFileUnreadable), name.c_str()));
}

void cmdExec(Engine& engine, ScriptTask& task) {
    Value* nameValue = ngetvar(engine, task);
    std::string name = scriptNameOf(nameValue);
    if (!loadScript(engine, task, name)) {
        reportUnreadableScript(engine, task, msg(Msg::ExecError1), name);
    }
    resetTaskState(engine, task);
    releaseValue(engine, nameValue);
}

int32_t valuesInFrame(const ScriptTask& task) { return task.top - task.frameBase(); }

void cmdTask(Engine& engine, ScriptTask& task) {
    ScriptTask* created = newTaskRecord(engine);
    if (!created) {
        while (valuesInFrame(task) > 1) releaseValue(engine, popEntry(task));
        pushInt(engine, task, -1);
        return;
    }
    // The arguments and the name move to the new stack in reverse, the name on top.
    while (valuesInFrame(task) > 1) pushValue(engine, *created, ngetvar(engine, task));
    Value* nameValue = popEntry(*created);
    if (created->top > 0) created->frameBases[static_cast<size_t>(created->frameCount++)] = created->top;
    std::string name = scriptNameOf(nameValue);
    if (!loadScript(engine, *created, name)) {
        reportUnreadableScript(engine, task, msg(Msg::ExecError2), name);
    }
    releaseValue(engine, nameValue);
    linkTaskAfter(task, *created);
    pushInt(engine, task, created->ownIndex);
}

void cmdLine(Engine& engine, ScriptTask& task) {
    int32_t line = ngetint(engine, task);
    if (line >= 0) {
        task.line = line;
    } else {
        pushInt(engine, task, task.line);
    }
}

// filename and tasktext: a string sets the text; any other value asks for it.
void cmdTaskText(Engine& engine, ScriptTask& task, std::optional<std::string>& text) {
    Value* value = ngetvar(engine, task);
    if (typeOf(value) == VT_STRING) {
        text = std::string(stringText(value->string));
    } else if (text) {
        pushString(engine, task, *text);
    } else {
        pushInt(engine, task, -1);
    }
    releaseValue(engine, value);
}

void cmdCaption(Engine& engine, ScriptTask& task) {
    Value* value = ngetvar(engine, task);
    if (typeOf(value) == VT_STRING) setWindowTitle(engine, stringText(value->string));
    releaseValue(engine, value);
}

void storeInSlot(Engine& engine, Value** slot, Value* value) {
    releaseValue(engine, *slot);
    *slot = value;
}

void cmdArg(Engine& engine, ScriptTask& task) {
    Value** destination = ngetdest(engine, task);
    if (!destination) {
        scriptError(engine, task, msg(Msg::ArgumentAssignmentError), msg(Msg::AssignTargetNotVariable));
    } else {
        Value* argument = ngetvarKeepingReference(engine, task);
        storeInSlot(engine, destination, argument);
    }
    task.frameBases[static_cast<size_t>(task.frameCount - 1)] = task.top;
}

// The element a reference reaches; a slot that holds none cannot be referred to. A local
// that already refers to the caller's element reaches that element as its destination: it
// is not made to refer to itself.
void cmdArgref(Engine& engine, ScriptTask& task) {
    Value** destination = ngetdest(engine, task);
    if (!destination) {
        scriptError(engine, task, msg(Msg::ArgumentAssignmentError), msg(Msg::AssignTargetNotVariable));
    } else {
        std::optional<ElementRef> source = ngetdestReference(engine, task);
        Value** sourceSlot = source ? referencedSlot(*source) : nullptr;
        bool sameCell = sourceSlot && (sourceSlot == destination || (*destination && *sourceSlot == *destination));
        if (source && !sameCell) {
            Value* reference = newValue(engine);
            if (reference) {
                reference->type = VT_REFERENCE;
                reference->ref = *source;
            }
            storeInSlot(engine, destination, reference);
        }
    }
    task.frameBases[static_cast<size_t>(task.frameCount - 1)] = task.top;
}

void cmdPopframe(Engine& engine, ScriptTask& task) {
    if (task.frameCount <= 1) return;  // the task's own frame stays
    --task.frameCount;
    while (task.top > task.frameBase()) releaseValue(engine, popEntry(task));
    if (task.returnDepth > 0) --task.returnDepth;
}

void cmdRetaddr(Engine& engine, ScriptTask& task) {
    if (task.returnDepth == 0) {
        pushInt(engine, task, 0);
        return;
    }
    Value* label = newValue(engine);
    if (label) {
        label->type = VT_LABEL;
        label->integer = task.returnStack[static_cast<size_t>(task.returnDepth - 1)];
    }
    pushValue(engine, task, label);
}

void cmdArgc(Engine& engine, ScriptTask& task) {
    int32_t count = 0;
    if (task.frameCount >= 2) {
        count = task.frameBases[static_cast<size_t>(task.frameCount - 1)] -
                task.frameBases[static_cast<size_t>(task.frameCount - 2)];
    }
    pushInt(engine, task, count);
}

void cmdTypeof(Engine& engine, ScriptTask& task) {
    Value* value = ngetvar(engine, task);
    int32_t type = typeOf(value);
    releaseValue(engine, value);
    pushInt(engine, task, type);
}

void cmdUnref(Engine& engine, ScriptTask& task) {
    Value** slot = ngetslot(engine, task);
    if (slot && *slot && (*slot)->type == VT_REFERENCE) (*slot)->type = VT_VOID;
}

struct ArrayShape {
    int64_t width = 1;
    int64_t rows = 1;
};

ArrayShape shapeOf(const VarRecord& record) {
    if (record.dim1 == 0) return {};
    if (record.dim1 > 0) return {record.dim1, 1};
    return {-int64_t{record.dim1}, record.dim2};
}

void cmdDim(Engine& engine, ScriptTask& task) {
    int32_t size = ngetint(engine, task);
    int32_t dim1 = size;
    int32_t dim2 = 0;
    if (size < 0) {
        // A row count below 1 makes one row, so that every array keeps an element 0.
        dim2 = std::max(ngetint(engine, task), 1);
    }
    VarRecord* record = ngetbody(engine, task);
    if (!record) return;
    ArrayShape old = shapeOf(*record);
    ArrayShape shape = size == 0 ? ArrayShape{} : size > 0 ? ArrayShape{size, 1} : ArrayShape{-int64_t{size}, dim2};
    if (shape.width * shape.rows > kMaxArrayElements) {
        scriptError(engine, task, "dim", formatText(msg(Msg::ArrayTooLarge), static_cast<long long>(shape.width * shape.rows)));
        return;
    }
    int64_t count = shape.width * shape.rows;
    MemoryHold slotsHeld;
    if (count > 1 && !holdForScript(&engine.memory, count * int64_t{sizeof(Value*)},
                                    formatText("dim %lld", static_cast<long long>(count)), slotsHeld)) {
        return reportRefusedMemory(engine, task, "dim");  // the array stays as it was
    }
    std::vector<Value*> elements(static_cast<size_t>(count), nullptr);
    for (int64_t r = 0; r < old.rows; ++r) {
        for (int64_t c = 0; c < old.width; ++c) {
            Value*& oldSlot = record->elements[static_cast<size_t>(r * old.width + c)];
            if (r < shape.rows && c < shape.width) {
                elements[static_cast<size_t>(r * shape.width + c)] = oldSlot;
            } else {
                releaseValue(engine, oldSlot);
            }
            oldSlot = nullptr;
        }
    }
    record->elements = std::move(elements);
    record->slotsHeld = std::move(slotsHeld);
    record->dim1 = dim1;
    record->dim2 = dim2;
    ++record->generation;  // references into the old layout now reach nothing
}

void cmdGlobal(Engine& engine, ScriptTask& task) {
    if (task.top <= 0) {
        scriptError(engine, task, "global", msg(Msg::NoVariableName));
        return;
    }
    Value* value = popEntry(task);
    if (typeOf(value) != VT_VARIABLE) {
        releaseValue(engine, value);
        scriptError(engine, task, "global", msg(Msg::NotAVariableName));
        return;
    }
    int32_t id = value->integer;
    releaseValue(engine, value);
    if (!recordOf(engine.script.globals, id)) addRecord(engine.script.records, engine.script.globals, id);
}

void cmdDimsize(Engine& engine, ScriptTask& task) {
    int32_t which = ngetint(engine, task);
    VarRecord* record = ngetbody(engine, task);
    int32_t result = -1;
    if (record && which == 0) result = std::abs(record->dim1);
    if (record && which == 1) result = std::abs(record->dim2);
    pushInt(engine, task, result);
}

void cmdVarpool(Engine& engine, ScriptTask& task) {
    int32_t n = ngetint(engine, task);
    if (n == -2) {
        pushInt(engine, task, peakCellCount(engine.script.pool));
    } else if (n == -1) {
        pushInt(engine, task, engine.script.pool.capacity);
    } else if (n > kMaxPoolCapacity) {
        scriptError(engine, task, "varpool", formatText(msg(Msg::PoolTooLarge), n));
    } else if (n >= 0) {
        if (!makePool(engine.script.pool, n)) reportRefusedMemory(engine, task, "varpool");
    }
}

void cmdEnd(Engine&, ScriptTask& task) { task.ended = true; }
void cmdTaskid(Engine& engine, ScriptTask& task) { pushInt(engine, task, task.ownIndex); }
void cmdFilename(Engine& engine, ScriptTask& task) { cmdTaskText(engine, task, task.fileName); }
void cmdTasktext(Engine& engine, ScriptTask& task) { cmdTaskText(engine, task, task.userText); }
void cmdInt(Engine& engine, ScriptTask& task) { pushInt(engine, task, ngetint(engine, task)); }

using CommandHandler = void (*)(Engine& engine, ScriptTask& task);

constexpr int32_t kControlIdCount = 0x26;

// The commands by id (none for an id without one). A table rather than a switch, so that
// no handler is compiled into the dispatch and a jump pays only for its own work.
constexpr std::array<CommandHandler, kControlIdCount> kControlCommands = [] {
    std::array<CommandHandler, kControlIdCount> table{};
    table[0x00] = cmdGoto;
    table[0x01] = cmdGoto;
    table[0x02] = cmdIfgoto;
    table[0x03] = cmdNifgoto;
    table[0x11] = cmdReturn;
    table[0x12] = cmdEnd;
    table[0x13] = cmdExec;
    table[0x14] = cmdTask;
    table[0x15] = cmdTaskid;
    table[0x16] = cmdLine;
    table[0x17] = cmdFilename;
    table[0x18] = cmdCaption;
    table[0x19] = cmdArg;
    table[0x1A] = cmdPopframe;
    table[0x1B] = cmdRetaddr;
    table[0x1C] = cmdArgc;
    table[0x1D] = cmdTypeof;
    table[0x1E] = cmdArgref;
    table[0x1F] = cmdUnref;
    table[0x20] = cmdInt;
    table[0x21] = cmdDim;
    table[0x22] = cmdGlobal;
    table[0x23] = cmdDimsize;
    table[0x24] = cmdTasktext;
    table[0x25] = cmdVarpool;
    return table;
}();

}  // namespace

void controlCommand(Engine& engine, ScriptTask& task, int32_t id) {
    CommandHandler handler = id >= 0 && id < kControlIdCount ? kControlCommands[static_cast<size_t>(id)] : nullptr;
    if (!handler) return unassignedCommand(engine, task, id);
    handler(engine, task);
}

}  // namespace vela
