// The source symbols of the operator numbers (the opcodes 0x80-0xBF).
#pragma once

#include <optional>
#include <string_view>

namespace vela::tools {

inline constexpr int kOperatorNumberCount = 64;  // opcodes 0x80-0xBF

// The symbol of an operator number; "" when it has none (written `op N`).
std::string_view operatorSymbol(int number);

std::optional<int> operatorNumberBySymbol(std::string_view symbol);

}  // namespace vela::tools
