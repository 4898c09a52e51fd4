// Reading one line of assembler source: words, operand tokens, string literals and
// punctuation. A `;` outside a string literal starts a comment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vela::tools {

class LineScanner {
public:
    explicit LineScanner(std::string_view line) : line_(line) {}

    // True when nothing but spaces and a comment remains.
    bool atEnd();

    // Consumes `c` after spaces; false, consuming nothing, when something else follows.
    // consume(';') takes a `;` as a character, not as a comment.
    bool consume(char c);

    // The next word, [A-Za-z0-9_.]+ after spaces; empty when the next character starts none.
    std::string_view word();

    // The next operand token: the run up to a space, ',', ';' or '"'; empty when none.
    std::string_view token();

    // True when a string literal starts next.
    bool atStringLiteral();

    // The characters between the quotes, escapes left as written; none when the closing quote
    // is missing (the rest of the line is consumed).
    std::optional<std::string_view> stringLiteral();

    // What is left of the line without surrounding spaces and comment, for messages.
    std::string_view rest();

    size_t position() const { return position_; }
    void rewind(size_t position) { position_ = position; }

private:
    void skipSpaces();

    std::string_view line_;
    size_t position_ = 0;
};

// [A-Za-z_][A-Za-z0-9_.]*
bool isIdentifier(std::string_view text);

// A decimal number with an optional sign, or 0x hex (also signed); none when malformed or
// beyond 64 bits.
std::optional<int64_t> parseSourceInteger(std::string_view text);

}  // namespace vela::tools
