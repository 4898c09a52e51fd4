// Decoding one instruction of the byte code, for the disassembler, and the one-byte command
// forms the assembler and the disassembler agree on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "tools/operand_width.h"

namespace vela::tools {

enum class InstructionKind : uint8_t {
    PushInt,         // 0x00/0x10/0x20
    PushSmallInt,    // 0xD0-0xD4
    PushReal,        // 0x01
    PushString,      // 0x02/0x12/0x22
    PushLabel,       // 0x03/0x13/0x23
    Command,         // 0x05/0x15/0x25
    OneByteCommand,  // 0xC0-0xC3
    Call,            // 0x06/0x16/0x26
    PushVariable,    // 0x07/0x17/0x27
    PushVoid,        // 0x08
    Operator,        // 0x80-0xBF
};

struct Instruction {
    InstructionKind kind = InstructionKind::PushVoid;
    size_t size = 1;                            // opcode and operand bytes
    OperandWidth width = OperandWidth::Bits32;  // of the operand, when there is one
    uint32_t operand = 0;  // the operand; the value of a small integer, the command of a one-byte
                           // form or the operator number
};

// The opcode of the one-byte form of a command id (0xC0-0xC3); none for the other ids.
std::optional<uint8_t> oneByteCommandOpcode(int64_t id);

// The instruction at `offset`; none for an invalid opcode or one cut off by the end.
std::optional<Instruction> decodeInstruction(std::span<const uint8_t> code, size_t offset);

}  // namespace vela::tools
