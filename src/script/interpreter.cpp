#include "script/interpreter.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "messages.h"
#include "platform/cp932.h"
#include "script/arguments.h"
#include "script/command_groups.h"
#include "script/command_names.h"
#include "script/opcodes.h"
#include "script/operators.h"
#include "script/script_error.h"
#include "script/template_expansion.h"

namespace vela {

namespace {

// The operand bytes of every opcode (0 for instructions without operand and invalid ones).
constexpr std::array<uint8_t, 256> kOperandWidths = [] {
    std::array<uint8_t, 256> widths{};
    for (uint8_t base : {OP_PUSH_INT, OP_PUSH_STRING, OP_PUSH_LABEL, OP_COMMAND, OP_CALL, OP_PUSH_VARIABLE}) {
        widths[base] = 4;
        widths[base + kOperandWidthStep] = 2;
        widths[base + 2 * kOperandWidthStep] = 1;
    }
    widths[OP_PUSH_REAL] = 4;
    return widths;
}();

uint32_t readOperand(const uint8_t* bytes, int width) {
    switch (width) {
        case 1: return bytes[0];
        case 2: return static_cast<uint32_t>(bytes[0] | bytes[1] << 8);
        default: {
            uint32_t value;
            std::memcpy(&value, bytes, sizeof value);
            return value;
        }
    }
}

void traceLine(const ScriptTask& task, int32_t offset, const char* what, int32_t id) {
    std::string script = task.fileName ? platform::cp932ToUtf8(*task.fileName) : std::string("(null)");
    std::fprintf(stderr, "vela: trace: task %d %s %06x %s 0x%03x\n", task.ownIndex, script.c_str(), offset, what, id);
}

void traceCommand(const ScriptTask& task, int32_t offset, int32_t id) {
    std::string name(commandName(id));
    traceLine(task, offset, name.empty() ? "(no command)" : name.c_str(), id);
}

// A function call to `target`; the return address is `returnPos`.
bool callFunction(Engine& engine, ScriptTask& task, int32_t target, int32_t returnPos) {
    task.code.pos = returnPos;
    if (task.returnDepth >= kReturnStackSize) {
        scriptError(engine, task, "(call)", msg(Msg::ReturnStackExceeded));
    } else if (task.frameCount >= kFrameStackSize) {
        scriptError(engine, task, "(call)", msg(Msg::FrameStackExceeded));
    } else {
        task.returnStack[static_cast<size_t>(task.returnDepth++)] = returnPos;
        task.code.pos = target;
        task.frameBases[static_cast<size_t>(task.frameCount++)] = task.top;
    }
    if (task.code.pos < 0 || task.code.pos >= task.code.size) {
        scriptError(engine, task, "(call)", msg(Msg::UndefinedCallLabel));
        return false;
    }
    return task.ended;
}

inline void pushTyped(Engine& engine, ScriptTask& task, int32_t type, uint32_t payload) {
    Value* value = newValue(engine);
    if (value) {
        value->type = type;
        value->integer = static_cast<int32_t>(payload);
    }
    pushValue(engine, task, value);
}

}  // namespace

namespace {

// The task is left after a command or a call; with `stayWhileDue` the interpreter goes on
// at once instead when the scheduler would run the task again anyway.
template <bool stayWhileDue>
bool execute(Engine& engine, ScriptTask& task, int32_t now) {
    const int32_t& quitState = engine.shell.quitState;
    if (quitState != 0) return task.ended;
    const bool trace = engine.shell.trace;
    // A command may load other code into the task (exec), so these are taken afresh
    // whenever one has run.
    const uint8_t* code;
    int32_t size;
    int32_t pos;
    auto resume = [&] {
        code = task.code.data;
        size = task.code.size;
        pos = task.code.pos;
    };
    auto leave = [&]() -> bool {
        if (!stayWhileDue || task.ended || quitState != 0 ||
            !(static_cast<uint32_t>(task.wake) < static_cast<uint32_t>(now))) {
            return true;
        }
        resume();
        return false;
    };
    resume();

    for (;;) {
        if (static_cast<uint32_t>(pos) >= static_cast<uint32_t>(size)) {
            task.code.pos = pos;
            scriptError(engine, task, msg(Msg::RuntimeError), formatText(msg(Msg::CodeEndPassed), pos));
            return task.ended;
        }
        const int32_t start = pos;
        const uint8_t opcode = code[pos++];
        const int width = kOperandWidths[opcode];
        uint32_t operand = 0;
        if (width > 0) {
            if (width > size - pos) {
                task.code.pos = start;
                scriptError(engine, task, msg(Msg::RuntimeError), formatText(msg(Msg::CodeEndPassed), start));
                return task.ended;
            }
            operand = readOperand(code + pos, width);
        }

        switch (opcode) {
            case 0x00: case 0x10: case 0x20:
                pushTyped(engine, task, VT_INT, operand);
                pos += width;
                break;
            case 0x01:
                pushTyped(engine, task, VT_REAL, operand);
                pos += width;
                break;
            case 0x02: case 0x12: case 0x22:
                pos += width;
                pushValue(engine, task, expandTemplate(engine, task, static_cast<int32_t>(operand)));
                break;
            case 0x03: case 0x13: case 0x23:
                pushTyped(engine, task, VT_LABEL, operand);
                pos += width;
                break;
            case 0x07: case 0x17: case 0x27:
                pushTyped(engine, task, VT_VARIABLE, operand);
                pos += width;
                break;
            case OP_PUSH_VOID:
                pushTyped(engine, task, VT_VOID, 0);
                break;
            case 0x05: case 0x15: case 0x25: {
                auto id = static_cast<int32_t>(operand);
                task.code.pos = pos + width;
                if (trace) traceCommand(task, start, id);
                dispatchCommand(engine, task, id);
                if (leave()) return task.ended;
                continue;
            }
            case 0x06: case 0x16: case 0x26: {
                if (trace) traceLine(task, start, "(call)", static_cast<int32_t>(operand));
                bool result = callFunction(engine, task, static_cast<int32_t>(operand), pos + width);
                if (quitState != 0 || result) return result;
                if (leave()) return result;
                continue;
            }
            case OP_GLOBAL: case OP_IFGOTO: case OP_GOTO: case OP_RETURN: {
                int32_t id = kOneByteCommands[opcode - OP_GLOBAL];
                task.code.pos = pos;
                if (trace) traceCommand(task, start, id);
                dispatchCommand(engine, task, id);
                if (leave()) return task.ended;
                continue;
            }
            default:
                if (opcode >= OP_OPERATOR_FIRST && opcode <= OP_OPERATOR_LAST) {
                    operate(engine, task, opcode - OP_OPERATOR_FIRST);
                } else if (opcode >= OP_SMALL_INT_FIRST && opcode <= OP_SMALL_INT_LAST) {
                    pushTyped(engine, task, VT_INT, static_cast<uint32_t>(opcode - OP_SMALL_INT_FIRST));
                } else {
                    task.code.pos = pos;
                    scriptError(engine, task, msg(Msg::RuntimeError),
                                formatText(msg(Msg::StrangeInstruction), start, opcode));
                    return task.ended;
                }
                break;
        }
        if (quitState != 0) return task.ended;
    }
}

}  // namespace

bool runTask(Engine& engine, ScriptTask& task) { return execute<false>(engine, task, 0); }

bool runTaskWhileDue(Engine& engine, ScriptTask& task, int32_t now) { return execute<true>(engine, task, now); }

}  // namespace vela
