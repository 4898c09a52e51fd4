// String literals of assembler source and the code page 932 text of string records, both
// ways: the escapes and the `{...}` forms of the insertion records.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vela::tools {

// A string record: a 16-bit little-endian count, then that many bytes of text.
inline constexpr size_t kStringRecordCountSize = 2;
inline constexpr size_t kMaxStringRecordTextSize = 65535;
inline constexpr int kMaxInsertedVariableId = 9999;  // four decimal digits

// Where the four digits of a named variable's id go once the assembler has numbered it.
struct NamedVariableSlot {
    size_t offset = 0;
    std::string name;
};

struct EncodedText {
    std::string bytes;                              // the record's text, code page 932
    std::vector<NamedVariableSlot> namedVariables;  // in source order; digits "0000" until filled
    std::vector<int> numberedVariables;             // ids written as numbers, in source order
};

struct EncodedLiteral {
    EncodedText text;
    std::string error;  // empty when the literal is good
};

// Encodes the characters between the quotes of a literal (UTF-8, escapes as written).
EncodedLiteral encodeStringLiteral(std::string_view content);

// Writes `id` as the four ASCII digits at `offset` of a record's text.
void writeVariableDigits(std::string& text, size_t offset, int id);

// A literal, quotes included, that encodes back to exactly `text`.
std::string printStringLiteral(std::string_view text);

}  // namespace vela::tools
