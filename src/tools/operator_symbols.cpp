/*
 * Translates between operator numbers and their source symbols in both directions. Both lookups
 * scan one constant table, so a pair added there is known to both at once.
 */
#include "tools/operator_symbols.h"

#include "script/opcodes.h"

namespace vela::tools {

namespace {

struct OperatorSymbol {
    int number;
    std::string_view symbol;
};

// Numbers and symbols must each stay unique, since a lookup stops at the first match. Negation is
// spelled as a word because "-" already stands for subtraction.
constexpr OperatorSymbol kOperatorSymbols[] = {
    {OPR_EQUAL, "=="},           {OPR_NOT_EQUAL, "!="},       {OPR_GREATER_EQUAL, ">="},
    {OPR_LESS_EQUAL, "<="},      {OPR_SHIFT_LEFT, "<<"},      {OPR_SHIFT_RIGHT, ">>"},
    {OPR_LOGICAL_AND, "&&"},     {OPR_LOGICAL_OR, "||"},      {OPR_ADD, "+"},
    {OPR_SUBTRACT, "-"},         {OPR_MULTIPLY, "*"},         {OPR_DIVIDE, "/"},
    {OPR_REMAINDER, "%"},        {OPR_GREATER, ">"},          {OPR_LESS, "<"},
    {OPR_BIT_AND, "&"},          {OPR_BIT_OR, "|"},           {OPR_BIT_XOR, "^"},
    {OPR_END_OF_STATEMENT, ";"}, {OPR_ASSIGN, "="},           {OPR_NEGATE, "neg"},
    {OPR_ADD_ASSIGN, "+="},      {OPR_SUBTRACT_ASSIGN, "-="}, {OPR_INCREMENT, "++"},
    {OPR_DECREMENT, "--"},       {OPR_INT_DIVIDE, "\\"},
};

}  // namespace

// An empty result means the number has no symbol.
std::string_view operatorSymbol(int number) {
    for (const OperatorSymbol& entry : kOperatorSymbols) {
        if (entry.number == number) return entry.symbol;
    }
    return {};
}

// The whole symbol has to match, so ">" does not find ">=".
std::optional<int> operatorNumberBySymbol(std::string_view symbol) {
    for (const OperatorSymbol& entry : kOperatorSymbols) {
        if (entry.symbol == symbol) return entry.number;
    }
    return std::nullopt;
}

}  // namespace vela::tools
