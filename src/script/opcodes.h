// The byte-code instruction set: opcode values and operand widths.
// Shared by the interpreter, the assembler and the disassembler.
#pragma once

#include <cstdint>

namespace vela {

// Instructions whose operand comes in three widths: the base opcode takes 32 bits,
// base + 0x10 takes 16 bits and base + 0x20 takes 8 bits (little-endian, zero-extended).
enum Opcode : uint8_t {
    OP_PUSH_INT = 0x00,
    OP_PUSH_REAL = 0x01,      // 32-bit IEEE single, no short forms
    OP_PUSH_STRING = 0x02,    // operand: code offset of a string record
    OP_PUSH_LABEL = 0x03,
    OP_COMMAND = 0x05,        // operand: command id
    OP_CALL = 0x06,           // operand: code offset of a script function
    OP_PUSH_VARIABLE = 0x07,  // operand: variable id
    OP_PUSH_VOID = 0x08,

    OP_OPERATOR_FIRST = 0x80,  // 0x80-0xBF: operator number opcode - 0x80
    OP_OPERATOR_LAST = 0xBF,

    OP_GLOBAL = 0xC0,  // one-byte command 0x22
    OP_IFGOTO = 0xC1,  // one-byte command 0x02
    OP_GOTO = 0xC2,    // one-byte command 0x01
    OP_RETURN = 0xC3,  // one-byte command 0x11

    OP_SMALL_INT_FIRST = 0xD0,  // 0xD0-0xD4: push VT_INT 0-4
    OP_SMALL_INT_LAST = 0xD4,
};

inline constexpr uint8_t kOperandWidthStep = 0x10;  // base + 0x10: 16-bit, base + 0x20: 8-bit

// The commands behind the one-byte forms 0xC0-0xC3.
inline constexpr int32_t kOneByteCommands[4] = {0x22, 0x02, 0x01, 0x11};

// Operator numbers (opcode - 0x80).
enum OperatorNumber : int {
    OPR_EQUAL = 0x00,
    OPR_NOT_EQUAL = 0x01,
    OPR_GREATER_EQUAL = 0x03,
    OPR_LESS_EQUAL = 0x04,
    OPR_SHIFT_LEFT = 0x05,
    OPR_SHIFT_RIGHT = 0x06,
    OPR_LOGICAL_AND = 0x07,
    OPR_LOGICAL_OR = 0x08,
    OPR_ADD = 0x09,
    OPR_SUBTRACT = 0x0A,
    OPR_MULTIPLY = 0x0B,
    OPR_DIVIDE = 0x0C,
    OPR_REMAINDER = 0x0D,
    OPR_GREATER = 0x0E,
    OPR_LESS = 0x0F,
    OPR_BIT_AND = 0x10,
    OPR_BIT_OR = 0x11,
    OPR_BIT_XOR = 0x12,
    OPR_NOP_13 = 0x13,
    OPR_NOP_14 = 0x14,
    OPR_END_OF_STATEMENT = 0x15,
    OPR_NOP_16 = 0x16,
    OPR_ASSIGN = 0x17,
    OPR_NEGATE = 0x18,
    OPR_ADD_ASSIGN = 0x19,
    OPR_SUBTRACT_ASSIGN = 0x1A,
    OPR_INCREMENT = 0x1B,
    OPR_DECREMENT = 0x1C,
    OPR_INT_DIVIDE = 0x1D,
};

// Control bytes of string constants (the insertion records).
enum TemplateControl : uint8_t {
    TPL_VARIABLE = 0x07,        // + 4 ASCII digits: variable id
    TPL_VARIABLE_WIDTH = 0x08,  // + width (int32), reserved (4), full-width flag (int32), 4 digits
    TPL_STACK = 0x09,           // the value on top of the stack
    TPL_STACK_WIDTH = 0x0A,     // + width (int32), reserved (4), full-width flag (int32)
};

inline constexpr int kTemplateVariableRecordSize = 5;
inline constexpr int kTemplateVariableWidthRecordSize = 17;
inline constexpr int kTemplateStackWidthRecordSize = 13;

}  // namespace vela
