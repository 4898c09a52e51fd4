/*
 * Turns the bytes at an offset into one instruction with its kind, operand and total size, and
 * maps command ids to their one-byte opcodes. decodeInstruction first tries the ranges whose
 * opcode already contains the operand, then splits the remaining opcodes into a base and a width
 * step. It keeps no state, so a caller walks the code by adding each returned size to the offset.
 */
#include "tools/instruction_decoder.h"

#include <iterator>

#include "script/opcodes.h"
#include "tools/little_endian.h"

namespace vela::tools {

namespace {

// The instructions with an operand in three widths, by their 32-bit opcode.
std::optional<InstructionKind> threeWidthKind(uint8_t baseOpcode) {
    switch (baseOpcode) {
        case OP_PUSH_INT: return InstructionKind::PushInt;
        case OP_PUSH_STRING: return InstructionKind::PushString;
        case OP_PUSH_LABEL: return InstructionKind::PushLabel;
        case OP_COMMAND: return InstructionKind::Command;
        case OP_CALL: return InstructionKind::Call;
        case OP_PUSH_VARIABLE: return InstructionKind::PushVariable;
        default: return std::nullopt;
    }
}

}  // namespace

// The position in kOneByteCommands is the distance from OP_GLOBAL; decodeInstruction uses the same
// table the other way round.
std::optional<uint8_t> oneByteCommandOpcode(int64_t id) {
    for (size_t i = 0; i < std::size(kOneByteCommands); ++i) {
        if (kOneByteCommands[i] == id) return static_cast<uint8_t>(OP_GLOBAL + i);
    }
    return std::nullopt;
}

std::optional<Instruction> decodeInstruction(std::span<const uint8_t> code, size_t offset) {
    if (offset >= code.size()) return std::nullopt;
    uint8_t opcode = code[offset];
    Instruction instruction;
    if (opcode >= OP_OPERATOR_FIRST && opcode <= OP_OPERATOR_LAST) {
        instruction.kind = InstructionKind::Operator;
        instruction.operand = opcode - OP_OPERATOR_FIRST;
        return instruction;
    }
    if (opcode >= OP_GLOBAL && opcode <= OP_RETURN) {
        instruction.kind = InstructionKind::OneByteCommand;
        instruction.operand = static_cast<uint32_t>(kOneByteCommands[opcode - OP_GLOBAL]);
        return instruction;
    }
    if (opcode >= OP_SMALL_INT_FIRST && opcode <= OP_SMALL_INT_LAST) {
        instruction.kind = InstructionKind::PushSmallInt;
        instruction.operand = opcode - OP_SMALL_INT_FIRST;
        return instruction;
    }
    // A fresh Instruction already is a void push of size 1.
    if (opcode == OP_PUSH_VOID) return instruction;
    // A real has one width only and keeps the default 32 bits, so its operand is the four raw
    // bytes.
    if (opcode == OP_PUSH_REAL) {
        instruction.kind = InstructionKind::PushReal;
    } else {
        // With a step of 0x10, opcode 0x12 splits into step 1 and base 0x02: a string push with a
        // 16-bit operand.
        int step = opcode / kOperandWidthStep;
        std::optional<InstructionKind> kind = threeWidthKind(opcode % kOperandWidthStep);
        // The step limit also keeps the index inside the three-entry table below.
        if (!kind || step > 2) return std::nullopt;
        constexpr OperandWidth kWidthOfStep[3] = {OperandWidth::Bits32, OperandWidth::Bits16,
                                                  OperandWidth::Bits8};
        instruction.kind = *kind;
        instruction.width = kWidthOfStep[step];
    }
    size_t operandBytes = static_cast<size_t>(operandByteCount(instruction.width));
    // The offset is below the size here, so the subtraction cannot wrap. Five bytes with an opcode
    // at offset 2 leave 2, too few for a 4-byte operand.
    if (code.size() - offset - 1 < operandBytes) return std::nullopt;
    instruction.size = 1 + operandBytes;
    instruction.operand = readLittleEndian(code, offset + 1, operandBytes);
    return instruction;
}

}  // namespace vela::tools
