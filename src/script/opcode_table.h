// How each opcode is decoded: what the interpreter does with it and the operand that
// follows it. Shared by the interpreter and the preparation of fused sequences.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "script/opcodes.h"
#include "script/value.h"

namespace vela {

// What the interpreter does with an opcode.
enum class Action : uint8_t {
    Invalid,
    Push,            // a value of `type` whose payload is the operand
    PushByte,        // the same with an operand of one byte, the commonest form
    PushSmallInt,    // the integer opcode - OP_SMALL_INT_FIRST
    PushString,      // the string record at the operand, its insertions expanded
    Operator,        // operator number opcode - OP_OPERATOR_FIRST
    Command,         // the command whose id is the operand
    OneByteCommand,  // the command kOneByteCommands[opcode - OP_GLOBAL]
    Call,            // the script function at the operand
};

// An opcode's action and the operand of `width` bytes (little-endian) that follows it.
struct OpcodeInfo {
    Action action = Action::Invalid;
    uint8_t width = 0;
    int8_t type = VT_VOID;
    uint32_t mask = 0;  // the operand's bits in the four bytes that follow
    bool startsSequence = false;  // a fused sequence may start with it (prepared_code.h)
};

inline constexpr uint32_t kWidthMasks[5] = {0, 0xFF, 0xFFFF, 0, 0xFFFFFFFF};  // by operand width

inline constexpr std::array<OpcodeInfo, 256> kOpcodes = [] {
    std::array<OpcodeInfo, 256> table{};
    auto set = [&](int opcode, Action action, int width = 0, int32_t type = VT_VOID) {
        table[static_cast<size_t>(opcode)] = {action, static_cast<uint8_t>(width), static_cast<int8_t>(type),
                                              kWidthMasks[width], type == VT_VARIABLE || type == VT_LABEL};
    };
    auto setWidths = [&](uint8_t base, Action action, int32_t type = VT_VOID) {
        set(base, action, 4, type);
        set(base + kOperandWidthStep, action, 2, type);
        set(base + 2 * kOperandWidthStep, action == Action::Push ? Action::PushByte : action, 1, type);
    };
    setWidths(OP_PUSH_INT, Action::Push, VT_INT);
    setWidths(OP_PUSH_STRING, Action::PushString);
    setWidths(OP_PUSH_LABEL, Action::Push, VT_LABEL);
    setWidths(OP_COMMAND, Action::Command);
    setWidths(OP_CALL, Action::Call);
    setWidths(OP_PUSH_VARIABLE, Action::Push, VT_VARIABLE);
    set(OP_PUSH_REAL, Action::Push, 4, VT_REAL);
    set(OP_PUSH_VOID, Action::Push, 0, VT_VOID);
    for (int opcode = OP_OPERATOR_FIRST; opcode <= OP_OPERATOR_LAST; ++opcode) set(opcode, Action::Operator);
    for (int opcode = OP_GLOBAL; opcode <= OP_RETURN; ++opcode) set(opcode, Action::OneByteCommand);
    for (int opcode = OP_SMALL_INT_FIRST; opcode <= OP_SMALL_INT_LAST; ++opcode) set(opcode, Action::PushSmallInt);
    return table;
}();

}  // namespace vela
