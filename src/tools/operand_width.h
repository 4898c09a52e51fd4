// The three operand widths of the byte code and the assembler's rule for choosing one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vela::tools {

enum class OperandWidth : uint8_t { Bits8, Bits16, Bits32 };

// 1, 2 or 4.
int operandByteCount(OperandWidth width);

// The opcode of a three-width instruction: `baseOpcode` is its 32-bit form (OP_PUSH_INT, ...).
uint8_t opcodeWithWidth(uint8_t baseOpcode, OperandWidth width);

// The narrowest width whose zero-extended operand holds `value`.
OperandWidth shortestOperandWidth(uint64_t value);

bool operandFits(uint64_t value, OperandWidth width);

// The width of a source suffix "8", "16" or "32"; none for anything else.
std::optional<OperandWidth> operandWidthBySuffix(std::string_view suffix);

// "8", "16" or "32".
std::string_view operandWidthSuffix(OperandWidth width);

}  // namespace vela::tools
