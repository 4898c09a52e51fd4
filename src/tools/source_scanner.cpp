/*
 * Reads one source line from left to right through a single position that the methods share.
 * Reading methods skip spaces first and then move the position past what they return, so the order
 * of calls decides how the text is understood. The returned views point into the caller's line and
 * stay valid only as long as its text. The free functions test and convert the pieces that the
 * scanner cuts out.
 */
#include "tools/source_scanner.h"

#include <charconv>

namespace vela::tools {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isWordCharacter(char c) { return isLetter(c) || isDigit(c) || c == '.'; }

}  // namespace

void LineScanner::skipSpaces() {
    while (position_ < line_.size() && isSpace(line_[position_])) ++position_;
}

bool LineScanner::atEnd() {
    skipSpaces();
    // A ';' ends the line here, so code that wants it as a character must call `consume` before
    // asking.
    return position_ == line_.size() || line_[position_] == ';';
}

bool LineScanner::consume(char c) {
    skipSpaces();
    if (position_ == line_.size() || line_[position_] != c) return false;
    ++position_;
    return true;
}

std::string_view LineScanner::word() {
    skipSpaces();
    size_t start = position_;
    while (position_ < line_.size() && isWordCharacter(line_[position_])) ++position_;
    return line_.substr(start, position_ - start);
}

std::string_view LineScanner::token() {
    skipSpaces();
    size_t start = position_;
    while (position_ < line_.size()) {
        char c = line_[position_];
        if (isSpace(c) || c == ',' || c == ';' || c == '"') break;
        ++position_;
    }
    return line_.substr(start, position_ - start);
}

bool LineScanner::atStringLiteral() {
    skipSpaces();
    return position_ < line_.size() && line_[position_] == '"';
}

std::optional<std::string_view> LineScanner::stringLiteral() {
    if (!atStringLiteral()) return std::nullopt;
    size_t start = ++position_;
    while (position_ < line_.size()) {
        char c = line_[position_];
        if (c == '"') {
            std::string_view content = line_.substr(start, position_ - start);
            ++position_;
            return content;
        }
        // Steps over a backslash together with the next character, so in "a\"b" the inner quote
        // does not end the literal. The bounds test keeps the position from passing the end of the
        // line.
        position_ += (c == '\\' && position_ + 1 < line_.size()) ? 2 : 1;
    }
    return std::nullopt;
}

std::string_view LineScanner::rest() {
    skipSpaces();
    std::string_view remaining = line_.substr(position_);
    while (!remaining.empty() && isSpace(remaining.back())) remaining.remove_suffix(1);
    return remaining;
}

bool isIdentifier(std::string_view text) {
    if (text.empty() || !isLetter(text.front())) return false;
    for (char c : text) {
        if (!isWordCharacter(c)) return false;
    }
    return true;
}

std::optional<int64_t> parseSourceInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // A bare "0x" is too short for this branch and then fails as decimal, because the 'x' is left
    // over.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // from_chars would accept a sign of its own: only digits may remain.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    int64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // The magnitude is at most 2^63 - 1, so negating it cannot overflow; -2^63 itself is refused
    // above.
    return negative ? -magnitude : magnitude;
}

}  // namespace vela::tools
