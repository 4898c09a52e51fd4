#include "script/interpreter.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "messages.h"
#include "platform/cp932.h"
#include "script/arguments.h"
#include "script/command_groups.h"
#include "script/command_names.h"
#include "script/fused_execution.h"
#include "script/opcode_table.h"
#include "script/opcodes.h"
#include "script/operators.h"
#include "script/script_error.h"
#include "script/template_expansion.h"
#include "shell/busy_pump.h"

namespace vela {

namespace {

// The operand bytes one at a time, for an instruction close to the end of the code.
uint32_t readOperandBytes(const uint8_t* bytes, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// Reads the operand of an instruction whose operand bytes start at `next` and moves `next`
// past them; false when they run past `end`, the end of the code.
inline bool takeOperand(const uint8_t*& next, const uint8_t* end, const OpcodeInfo& info, uint32_t& operand) {
    if (end - next >= static_cast<std::ptrdiff_t>(sizeof operand)) [[likely]] {
        // The four bytes that follow are read whole and masked to the operand's width:
        // cheaper than choosing among the widths.
        std::memcpy(&operand, next, sizeof operand);
        operand &= info.mask;
    } else if (info.width > end - next) {
        return false;
    } else {
        operand = readOperandBytes(next, info.width);
    }
    next += info.width;
    return true;
}

// The interpreter's errors are out of line, so that its loop stays small. Each returns the
// task's ended flag, the interpreter's result.
[[gnu::cold, gnu::noinline]] bool codeEndPassed(Engine& engine, ScriptTask& task, int32_t pos) {
    task.code.pos = pos;
    scriptError(engine, task, msg(Msg::RuntimeError), formatText(msg(Msg::CodeEndPassed), pos));
    return task.ended;
}

[[gnu::cold, gnu::noinline]] bool strangeInstruction(Engine& engine, ScriptTask& task, int32_t start, uint8_t opcode) {
    task.code.pos = start + 1;
    scriptError(engine, task, msg(Msg::RuntimeError), formatText(msg(Msg::StrangeInstruction), start, opcode));
    return task.ended;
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

// Pushes a new value of `type`. False when the pool was exhausted or the stack full: those
// show a box, and a box is the only way the quit state changes during an instruction.
inline bool pushTyped(Engine& engine, ScriptTask& task, int32_t type, uint32_t payload) {
    Value* value = newValue(engine);
    if (value) {
        value->type = type;
        value->integer = static_cast<int32_t>(payload);
    }
    const bool showedNoBox = value && task.top < kParameterStackSize;
    pushValue(engine, task, value);
    return showedNoBox;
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
    BusyPump& busyPump = engine.shell.busyPump;
    // The next instruction and the end of the code. A command may load other code into the
    // task (exec), so resume() takes them afresh whenever one has run; it raises the error
    // and returns false when the saved position lies outside the code (compared unsigned,
    // so on either side).
    const uint8_t* next;
    const uint8_t* end;
    // The prepared form's tables, kept at hand (stores through values cannot change them).
    const int32_t* sequenceAt;
    const FusedSequence* sequences;
    auto resume = [&] {
        const auto size = static_cast<uint32_t>(task.code.size);
        const auto pos = static_cast<uint32_t>(task.code.pos);
        if (pos >= size) {
            codeEndPassed(engine, task, task.code.pos);
            return false;
        }
        next = task.code.data + pos;
        end = task.code.data + size;
        if (!preparedFrom(task.code.prepared.get(), task.code.data, task.code.size)) [[unlikely]] {
            task.code.prepared = prepareCode(task.code.data, task.code.size);
        }
        sequenceAt = task.code.prepared->sequenceAt.data();
        sequences = task.code.prepared->sequences.data();
        return true;
    };
    auto mustLeave = [&] {
        return !stayWhileDue || task.ended || quitState != 0 ||
               !(static_cast<uint32_t>(task.wake) < static_cast<uint32_t>(now));
    };
    auto positionOf = [&](const uint8_t* at) { return static_cast<int32_t>(at - task.code.data); };
    if (!resume()) return task.ended;
    // The instruction at `next` starts a sequence that has just been found not to apply.
    bool startsUnfused = false;

    for (;;) {
        // No instruction runs past the end of the code (operands are checked), so a run
        // leaves the code exactly at its end.
        if (next == end) [[unlikely]] return codeEndPassed(engine, task, positionOf(next));
        const uint8_t* const at = next++;
        const uint8_t opcode = *at;
        const OpcodeInfo& info = kOpcodes[opcode];
        // Only the instructions that have an operand read it.
        uint32_t operand = 0;
        auto runCommand = [&](int32_t id) {
            task.code.pos = positionOf(next);
            if (trace) traceCommand(task, positionOf(at), id);
            dispatchCommand(engine, task, id);
            countTaskCommand(engine, busyPump);
        };

        // A fused sequence does the work of its instructions in one step, when it can (the
        // trace shows the commands one by one, so it runs them so). One that is done goes on
        // with the sequence where the code goes on, if there is one, without decoding; one
        // that cannot be done leaves its first instruction to the switch below.
        int32_t index = info.startsSequence && !trace && !startsUnfused
                            ? sequenceAt[at - task.code.data]
                            : -1;
        startsUnfused = false;
        if (index >= 0) {
            bool firstUnfused = false;  // the instruction at hand is run one by one below
            do {
                const FusedSequence& sequence = sequences[index];
                const FusedOutcome outcome = runFusedSequence(engine, task, sequence);
                if (outcome == FusedOutcome::NotApplied) {
                    firstUnfused = sequence.start == positionOf(at);
                    if (firstUnfused) break;
                    next = task.code.data + sequence.start;
                    startsUnfused = true;
                    index = -1;
                } else if (outcome == FusedOutcome::Done) {
                    next = task.code.data + sequence.end;
                    index = sequence.endSequence;
                } else {
                    countTaskCommand(engine, busyPump);
                    if (mustLeave()) return task.ended;
                    index = task.code.pos == sequence.target ? sequence.targetSequence : sequence.endSequence;
                    // Where no sequence starts the position may also lie outside the code.
                    if (index < 0 && !resume()) return task.ended;
                    next = task.code.data + task.code.pos;
                }
            } while (index >= 0);
            if (!firstUnfused) continue;
        }

        // The commonest actions are told apart before the switch: a test or two costs less
        // than its indirect jump. A push that showed no box cannot have changed the quit
        // state, so the check after the switch is skipped then.
        if (info.action == Action::PushByte) {
            if (next == end) return codeEndPassed(engine, task, positionOf(at));
            if (pushTyped(engine, task, info.type, *next++)) continue;
        } else if (info.action == Action::Operator) {
            operate(engine, task, opcode - OP_OPERATOR_FIRST);
        } else switch (info.action) {
            case Action::PushByte:
            case Action::Operator:
                break;  // told apart above
            case Action::Push:
                if (!takeOperand(next, end, info, operand)) return codeEndPassed(engine, task, positionOf(at));
                if (pushTyped(engine, task, info.type, operand)) continue;
                break;
            case Action::PushSmallInt:
                if (pushTyped(engine, task, VT_INT, static_cast<uint32_t>(opcode - OP_SMALL_INT_FIRST))) continue;
                break;
            case Action::PushString:
                if (!takeOperand(next, end, info, operand)) return codeEndPassed(engine, task, positionOf(at));
                pushValue(engine, task, expandTemplate(engine, task, static_cast<int32_t>(operand)));
                break;
            case Action::Command:
                if (!takeOperand(next, end, info, operand)) return codeEndPassed(engine, task, positionOf(at));
                runCommand(static_cast<int32_t>(operand));
                if (mustLeave() || !resume()) return task.ended;
                continue;
            case Action::OneByteCommand:
                runCommand(kOneByteCommands[opcode - OP_GLOBAL]);
                if (mustLeave() || !resume()) return task.ended;
                continue;
            case Action::Call: {
                if (!takeOperand(next, end, info, operand)) return codeEndPassed(engine, task, positionOf(at));
                if (trace) traceLine(task, positionOf(at), "(call)", static_cast<int32_t>(operand));
                bool result = callFunction(engine, task, static_cast<int32_t>(operand), positionOf(next));
                countTaskCommand(engine, busyPump);
                if (quitState != 0 || result || mustLeave()) return result;
                if (!resume()) return task.ended;
                continue;
            }
            case Action::Invalid:
                return strangeInstruction(engine, task, positionOf(at), opcode);
        }
        // The instruction may have shown a box (an error, a warning), which may end the game.
        if (quitState != 0) return task.ended;
    }
}

}  // namespace

// The interpreter's loop is the hottest code there is, and on many Intel processors a
// branch that crosses or ends at a 32-byte boundary runs much slower. Aligned, the loop's
// branches lie where this file puts them, not wherever the code linked before it ends.
[[gnu::aligned(64)]] bool runTask(Engine& engine, ScriptTask& task) { return execute<false>(engine, task, 0); }

[[gnu::aligned(64)]] bool runTaskWhileDue(Engine& engine, ScriptTask& task, int32_t now) {
    return execute<true>(engine, task, now);
}

}  // namespace vela
