/*
 * Converts an operand width to its byte count, opcode and suffix, and finds the width a value
 * needs. The functions are stateless; operandFits builds on shortestOperandWidth.
 */
#include "tools/operand_width.h"

#include <limits>

#include "script/opcodes.h"

namespace vela::tools {

int operandByteCount(OperandWidth width) {
    switch (width) {
        case OperandWidth::Bits8: return 1;
        case OperandWidth::Bits16: return 2;
        case OperandWidth::Bits32: return 4;
    }
    // Reached only by a value outside the enumerators, which is treated as 32 bits; the other
    // switches here do the same.
    return 4;
}

// Each narrower width adds one more step: with a step of 0x10, base 0x02 becomes 0x12 and then
// 0x22.
uint8_t opcodeWithWidth(uint8_t baseOpcode, OperandWidth width) {
    switch (width) {
        case OperandWidth::Bits8: return static_cast<uint8_t>(baseOpcode + 2 * kOperandWidthStep);
        case OperandWidth::Bits16: return static_cast<uint8_t>(baseOpcode + kOperandWidthStep);
        case OperandWidth::Bits32: return baseOpcode;
    }
    return baseOpcode;
}

// A value above 32 bits also gives Bits32, so operandFits tests that limit first.
OperandWidth shortestOperandWidth(uint64_t value) {
    if (value <= std::numeric_limits<uint8_t>::max()) return OperandWidth::Bits8;
    if (value <= std::numeric_limits<uint16_t>::max()) return OperandWidth::Bits16;
    return OperandWidth::Bits32;
}

bool operandFits(uint64_t value, OperandWidth width) {
    if (value > std::numeric_limits<uint32_t>::max()) return false;
    // This relies on the enumerators running from narrow to wide: 300 needs Bits16, so it fits
    // Bits16 and Bits32 but not Bits8.
    return shortestOperandWidth(value) <= width;
}

std::optional<OperandWidth> operandWidthBySuffix(std::string_view suffix) {
    if (suffix == "8") return OperandWidth::Bits8;
    if (suffix == "16") return OperandWidth::Bits16;
    if (suffix == "32") return OperandWidth::Bits32;
    return std::nullopt;
}

std::string_view operandWidthSuffix(OperandWidth width) {
    switch (width) {
        case OperandWidth::Bits8: return "8";
        case OperandWidth::Bits16: return "16";
        case OperandWidth::Bits32: return "32";
    }
    return "32";
}

}  // namespace vela::tools
