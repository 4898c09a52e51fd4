// Parsing assembler source into pieces of code, before variables are numbered and the code
// is laid out (see assembler.cpp for those steps and docs/assembler.md for the syntax).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/operand_width.h"
#include "tools/string_literal.h"

namespace vela::tools {

struct SourcePiece {
    enum class Kind : uint8_t {
        Bytes,         // an instruction or data whose bytes are final
        Label,         // NAME:
        VariablePush,  // var NAME: the operand waits for the variable's number
        Reference,     // str/lab/call NAME: the operand is the offset of a label
        StringRecord,  // .string NAME "text", and the records of the string pool
        StringPool,    // .strings
    };
    Kind kind = Kind::Bytes;
    int line = 0;
    std::vector<uint8_t> bytes;         // Bytes
    std::string name;                   // the label defined or named, or the variable
    uint8_t opcode = 0;                 // VariablePush, Reference: the instruction's 32-bit form
    std::optional<OperandWidth> width;  // VariablePush, Reference: a width the source fixed
    EncodedText text;                   // StringRecord
};

// The label names of the pooled records (`str "..."`) start with this character, which no
// source name can hold.
inline constexpr char kPooledStringPrefix = '#';

struct VariableAppearance {
    std::string name;
    int line = 0;
};

struct SourceError {
    int line = 0;
    std::string message;
};

struct ParsedSource {
    std::vector<SourcePiece> pieces;
    std::vector<SourcePiece> pooledStrings;     // StringRecord pieces named '#' + index
    std::vector<VariableAppearance> variables;  // named variables in order of first appearance
    std::map<std::string, int32_t, std::less<>> fixedVariableIds;  // .var
    std::vector<int32_t> explicitVariableIds;  // ids written as numbers (var N, {$N}, .var)
    std::vector<SourceError> errors;
};

ParsedSource parseSource(std::string_view source);

}  // namespace vela::tools
