/*
 * Turns the contents of a saved-variable file into a text to edit, and such a text back into
 * contents. The contents are 32-bit words, lowest byte first: each variable has one or two words
 * for its shape, then its elements, each a type word with the data that type needs.
 * savedVariablesText walks them with one WordReader shared by variableText and elementText, and
 * prints whatever does not parse as a line of hexadecimal bytes. savedVariablesFromText goes line
 * by line, and its count of elements still due decides whether a line goes to putElement or starts
 * something new. The two directions mirror each other, so a change to one needs the same change in
 * the other.
 */
#include "tools/saved_variable_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/cp932.h"
#include "script/value.h"

namespace vela::tools {

namespace {

constexpr uint32_t kEmptyWord = 0xFFFFFFFF;
// The line starts with #, so savedVariablesFromText skips it as a comment.
constexpr const char* kHeader = "# saved variables (vela-tool save show); edit, then: vela-tool save read TEXT OUT\n";

// ---- reading the file's words

struct WordReader {
    std::span<const uint8_t> bytes;
    size_t pos = 0;

    std::optional<uint32_t> word() {
        // With 1 to 3 bytes left there is no word, and pos stays so that those bytes can still be
        // printed.
        if (bytes.size() - pos < 4) return std::nullopt;
        uint32_t value = uint32_t{bytes[pos]} | uint32_t{bytes[pos + 1]} << 8 | uint32_t{bytes[pos + 2]} << 16 |
                         uint32_t{bytes[pos + 3]} << 24;
        pos += 4;
        return value;
    }
};

// The first byte of a two-byte character in code page 932. The range between, 0xA0 to 0xDF, is
// left out because its katakana take one byte each.
bool isLeadByte(uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// Gives \x and two digits, 4 characters and the closing zero; savedVariablesText cuts off the
// first two for its bytes line.
std::string hexByte(uint8_t byte) {
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02x", byte);
    return text;
}

// Code page 932 bytes as a quoted UTF-8 text that gives the same bytes back.
std::string quoted(std::span<const uint8_t> bytes) {
    std::string text = "\"";
    for (size_t i = 0; i < bytes.size();) {
        uint8_t byte = bytes[i];
        if (byte == '"' || byte == '\\') {
            text += '\\';
            text += static_cast<char>(byte);
        } else if (byte == '\n') {
            text += "\\n";
        } else if (byte == '\r') {
            text += "\\r";
        } else if (byte == '\t') {
            text += "\\t";
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += static_cast<char>(byte);
        } else {
            // Both bytes of a pair are taken together because the second can equal an ASCII
            // character: in 83 5c it is the backslash, which must not be escaped by itself. A lead
            // byte at the very end stands alone.
            size_t length = isLeadByte(byte) && i + 1 < bytes.size() ? 2 : 1;
            std::string character(reinterpret_cast<const char*>(bytes.data() + i), length);
            std::string utf8 = byte >= 0x80 ? platform::cp932ToUtf8(character) : std::string();
            // The character is shown only if converting it back gives the same bytes. Code page
            // 932 has several codes for some characters, and the ones that would come back changed
            // are written as \x escapes instead.
            if (!utf8.empty() && platform::utf8ToCp932(utf8) == character) {
                text += utf8;
            } else {
                for (size_t k = 0; k < length; ++k) text += hexByte(bytes[i + k]);
            }
            i += length;
            // The index has already moved by the character's length, so the step at the end of the
            // loop must be skipped.
            continue;
        }
        ++i;
    }
    return text + "\"";
}

// Nine significant digits are enough to tell all finite floats apart, and reading the text back
// confirms it. Infinities and NaNs are written by their bits, which also keeps the exact NaN:
// 3fc00000 gives "real 1.5", 7f800000 gives "real-bits 0x7f800000".
std::string realText(uint32_t bits) {
    float value = std::bit_cast<float>(bits);
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    if (std::isfinite(value) && std::bit_cast<uint32_t>(std::strtof(text, nullptr)) == bits) return std::string("real ") + text;
    std::snprintf(text, sizeof text, "real-bits 0x%08x", bits);
    return text;
}

// One element's line; none when the data ends inside it.
std::optional<std::string> elementText(WordReader& reader) {
    // On failure the reader may already stand inside the element; variableText puts it back.
    std::optional<uint32_t> type = reader.word();
    if (!type) return std::nullopt;
    if (*type == kEmptyWord) return "empty";
    auto payload = [&](const char* name) -> std::optional<std::string> {
        std::optional<uint32_t> word = reader.word();
        if (!word) return std::nullopt;
        // Payloads are printed as signed numbers, so the word fffffffe appears as -2.
        return std::string(name) + " " + std::to_string(static_cast<int32_t>(*word));
    };
    switch (static_cast<int32_t>(*type)) {
        case VT_VOID: return "void";
        case VT_INT: return payload("int");
        case VT_VARIABLE: return payload("variable");
        case VT_LABEL: return payload("label");
        case VT_LABELDIFF: return payload("labeldiff");
        case VT_REFERENCE: return "reference";
        case VT_REAL: {
            std::optional<uint32_t> bits = reader.word();
            if (!bits) return std::nullopt;
            return realText(*bits);
        }
        case VT_STRING: {
            std::optional<uint32_t> length = reader.word();
            // The length comes from the file, so it is compared with the bytes left before
            // subspan, which requires a valid range.
            if (!length || *length > reader.bytes.size() - reader.pos) return std::nullopt;
            std::span<const uint8_t> bytes = reader.bytes.subspan(reader.pos, *length);
            reader.pos += *length;
            // The closing zero byte chooses the word. The bytes 61 62 00 become string "ab", and
            // putElement adds the zero again; 61 62 without it become chars "ab", and so does a
            // length of 0 become chars "".
            if (!bytes.empty() && bytes.back() == 0) return "string " + quoted(bytes.first(bytes.size() - 1));
            return "chars " + quoted(bytes);
        }
        // Other types are taken as a type word without data, so the next word is read as the start
        // of the next element.
        default: return "type " + std::to_string(static_cast<int32_t>(*type));
    }
}

// One variable's lines; none (the reader where it was) when what follows is not one.
std::optional<std::string> variableText(WordReader& reader) {
    size_t start = reader.pos;
    std::optional<uint32_t> dim1 = reader.word();
    if (!dim1) return std::nullopt;
    // The sign of the first word gives the shape: 0 is a scalar, a positive number an array of
    // that length, a negative one a table whose second word is the number of rows. The words -3
    // and 2 give "table 2 3" with 6 elements.
    auto columns = static_cast<int32_t>(*dim1);
    int64_t count = 1;
    std::string text;
    if (columns == 0) {
        text = "scalar\n";
    } else if (columns > 0) {
        count = columns;
        text = "array " + std::to_string(columns) + "\n";
    } else {
        std::optional<uint32_t> rows = reader.word();
        if (!rows || static_cast<int32_t>(*rows) < 1) {
            reader.pos = start;
            return std::nullopt;
        }
        // Widening before the negation matters, as the negative of the lowest 32-bit number does
        // not fit in 32 bits.
        count = -int64_t{columns} * static_cast<int32_t>(*rows);
        text = "table " + std::to_string(static_cast<int32_t>(*rows)) + " " + std::to_string(-int64_t{columns}) + "\n";
    }
    // An element takes at least its 4-byte type word, so with 20 bytes left a count of 6 cannot be
    // right. This turns a nonsense count away before the loop builds text for it.
    if (count > static_cast<int64_t>((reader.bytes.size() - reader.pos) / 4)) {
        reader.pos = start;
        return std::nullopt;
    }
    for (int64_t i = 0; i < count; ++i) {
        std::optional<std::string> element = elementText(reader);
        if (!element) {
            reader.pos = start;
            return std::nullopt;
        }
        text += "  " + *element + "\n";
    }
    return text;
}

// ---- writing the file from the text

void putWord(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Accepts decimal or 0x numbers, and only if the whole text is used: "0x1f" is 31, "12x" fails,
// and so does a number too large for the type. The prefix is removed by hand because from_chars
// does not accept it. After a failure value may still have been set.
template <class Number>
bool number(std::string_view text, Number& value) {
    int base = 10;
    if (text.starts_with("0x")) {
        text.remove_prefix(2);
        base = 16;
    }
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return problem == std::errc() && end == text.data() + text.size() && !text.empty();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes of a quoted text; none with `error` when it is not one.
std::optional<std::vector<uint8_t>> unquoted(std::string_view text, std::string& error) {
    // The length is tested first because a single quote character would pass as both the opening
    // and the closing one.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        error = "a text in double quotes was expected";
        return std::nullopt;
    }
    text = text.substr(1, text.size() - 2);
    std::vector<uint8_t> bytes;
    std::string pending;  // UTF-8 waiting for its conversion
    auto flush = [&]() {
        if (pending.empty()) return true;
        std::optional<std::string> converted = platform::utf8ToCp932(pending);
        if (!converted) {
            error = "'" + pending + "' has a character code page 932 cannot write";
            return false;
        }
        bytes.insert(bytes.end(), converted->begin(), converted->end());
        pending.clear();
        return true;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Bytes of non-ASCII characters are gathered, since the conversion needs whole UTF-8
        // characters and one byte is only a part.
        if (static_cast<unsigned char>(c) >= 0x80) {
            pending += c;
            continue;
        }
        // What was gathered must go out before this character's byte, or the order would change.
        if (!flush()) return std::nullopt;
        if (c == '"') {
            error = "a double quote inside a text must be written \\\"";
            return std::nullopt;
        }
        if (c != '\\') {
            bytes.push_back(static_cast<uint8_t>(c));
            continue;
        }
        if (++i == text.size()) {
            error = "the text ends inside an escape";
            return std::nullopt;
        }
        switch (text[i]) {
            case '"': bytes.push_back('"'); break;
            case '\\': bytes.push_back('\\'); break;
            case 'n': bytes.push_back('\n'); break;
            case 'r': bytes.push_back('\r'); break;
            case 't': bytes.push_back('\t'); break;
            case 'x':
                // i stands on the x, so both digits must lie at i + 1 and i + 2. The byte goes out
                // unconverted, which lets escapes hold halves of characters and codes that quoted
                // could not show.
                if (i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
                    bytes.push_back(static_cast<uint8_t>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2])));
                    i += 2;
                    break;
                }
                error = "\\x takes two hexadecimal digits";
                return std::nullopt;
            default: error = std::string("unknown escape \\") + text[i]; return std::nullopt;
        }
    }
    // A text may end in a non-ASCII character, which no later character has flushed.
    if (!flush()) return std::nullopt;
    return bytes;
}

// Appends one element line's bytes; false with `error`.
bool putElement(std::string_view line, std::vector<uint8_t>& out, std::string& error) {
    size_t space = line.find(' ');
    std::string_view kind = line.substr(0, space);
    // Without a space the kind is the whole line and the rest is empty.
    std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    struct Plain {
        std::string_view name;
        uint32_t type;
    };
    constexpr Plain kPlain[] = {{"empty", kEmptyWord}, {"void", VT_VOID}, {"reference", VT_REFERENCE}};
    for (const Plain& plain : kPlain) {
        if (kind == plain.name && rest.empty()) return putWord(out, plain.type), true;
    }
    struct Payload {
        std::string_view name;
        int32_t type;
    };
    constexpr Payload kPayload[] = {{"int", VT_INT}, {"variable", VT_VARIABLE}, {"label", VT_LABEL}, {"labeldiff", VT_LABELDIFF}};
    for (const Payload& payload : kPayload) {
        if (kind != payload.name) continue;
        int32_t value = 0;
        if (!number(rest, value)) return error = std::string(kind) + " takes a whole number", false;
        putWord(out, static_cast<uint32_t>(payload.type));
        putWord(out, static_cast<uint32_t>(value));
        return true;
    }
    if (kind == "type") {
        int32_t type = 0;
        if (!number(rest, type)) return error = "type takes a whole number", false;
        // Only the type word is written, matching how elementText reads a type it has no name for.
        putWord(out, static_cast<uint32_t>(type));
        return true;
    }
    if (kind == "real" || kind == "real-bits") {
        // The bits are unsigned so that values with the sign bit set, such as 0xffc00000, are in
        // range.
        uint32_t bits = 0;
        if (kind == "real") {
            // strtof needs a closing zero, which a view does not promise; it must then stop
            // exactly there, so "1.5x" is refused.
            std::string copy(rest);
            char* end = nullptr;
            float value = std::strtof(copy.c_str(), &end);
            if (copy.empty() || *end != '\0') return error = "real takes a number", false;
            bits = std::bit_cast<uint32_t>(value);
        } else if (!number(rest, bits)) {
            return error = "real-bits takes 0x and eight hexadecimal digits", false;
        }
        putWord(out, VT_REAL);
        putWord(out, bits);
        return true;
    }
    if (kind == "string" || kind == "chars") {
        std::optional<std::vector<uint8_t>> bytes = unquoted(rest, error);
        if (!bytes) return false;
        // The zero is added before the length is written, so it is counted: string "ab" has length
        // 3.
        if (kind == "string") bytes->push_back(0);
        putWord(out, VT_STRING);
        putWord(out, static_cast<uint32_t>(bytes->size()));
        out.insert(out.end(), bytes->begin(), bytes->end());
        return true;
    }
    error = "'" + std::string(kind) + "' is no element (int, real, string, chars, empty, void, variable, reference, "
            "label, labeldiff, real-bits, type)";
    return false;
}

}  // namespace

std::string savedVariablesText(std::span<const uint8_t> contents, bool encoded) {
    std::string text = kHeader;
    text += encoded ? "form encoded\n" : "form plain\n";
    WordReader reader{contents};
    while (reader.pos < contents.size()) {
        std::optional<std::string> variable = variableText(reader);
        // A failed variable leaves the reader at its first byte, so the bytes line below starts
        // there. The loop ends because a variable that is read uses up at least its shape word.
        if (!variable) break;
        text += *variable;
    }
    if (reader.pos < contents.size()) {
        text += "bytes ";
        for (size_t i = reader.pos; i < contents.size(); ++i) text += hexByte(contents[i]).substr(2);
        text += "\n";
    }
    return text;
}

std::optional<SavedVariablesFile> savedVariablesFromText(std::string_view text, std::string& error) {
    SavedVariablesFile file;
    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNumber = 0;
    bool formSeen = false;
    // Elements the last scalar, array or table line still waits for; while above 0, each line that
    // is not blank or a comment must be an element.
    int64_t elementsDue = 0;
    auto fail = [&](const std::string& why) -> std::optional<SavedVariablesFile> {
        // `why` can be `error` itself, as in fail(error) below. That works because the new text is
        // built completely before it is assigned.
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        // getline leaves the carriage return of a Windows line ending in place.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(' ');
        // Blank lines and comments may also stand between elements. A # further along a line is
        // part of its content.
        if (first == std::string::npos || line[first] == '#') continue;
        std::string_view content = std::string_view(line).substr(first);
        if (elementsDue > 0) {
            if (!putElement(content, file.contents, error)) return fail(error);
            --elementsDue;
            continue;
        }
        std::istringstream words{std::string(content)};
        std::string word;
        words >> word;
        if (word == "form") {
            std::string form;
            words >> form;
            if (formSeen || (form != "encoded" && form != "plain")) return fail("form is once, encoded or plain");
            file.encoded = form == "encoded";
            formSeen = true;
            continue;
        }
        if (!formSeen) return fail("the text starts with form encoded or form plain");
        std::string rest;
        std::getline(words, rest);
        // Reading the word leaves the space after it in the stream; one is removed so that number,
        // which accepts no leading space, can read the rest.
        if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
        int32_t columns = 0, rows = 0;
        if (word == "scalar" && rest.empty()) {
            putWord(file.contents, 0);
            elementsDue = 1;
        } else if (word == "array" && number(rest, columns) && columns > 0) {
            putWord(file.contents, static_cast<uint32_t>(columns));
            elementsDue = columns;
        } else if (word == "table" && rest.find(' ') != std::string::npos &&
                   number(std::string_view(rest).substr(0, rest.find(' ')), rows) &&
                   number(std::string_view(rest).substr(rest.find(' ') + 1), columns) && rows > 0 && columns > 0) {
            // The column count is stored negated, the mark by which variableText knows a table:
            // "table 2 3" writes -3, then 2.
            putWord(file.contents, static_cast<uint32_t>(-columns));
            putWord(file.contents, static_cast<uint32_t>(rows));
            // The product is formed in 64 bits, as two large 32-bit counts would overflow.
            elementsDue = int64_t{rows} * columns;
        } else if (word == "bytes") {
            if (rest.size() % 2 != 0) return fail("bytes takes pairs of hexadecimal digits");
            for (size_t i = 0; i < rest.size(); i += 2) {
                int high = hexDigit(rest[i]), low = hexDigit(rest[i + 1]);
                if (high < 0 || low < 0) return fail("bytes takes pairs of hexadecimal digits");
                file.contents.push_back(static_cast<uint8_t>(high * 16 + low));
            }
        } else {
            return fail("'" + std::string(content) + "' is no variable (scalar, array N, table ROWS COLUMNS) nor bytes");
        }
    }
    // Reached without a form line when the text is empty or holds nothing but comments.
    if (!formSeen) return fail("the text starts with form encoded or form plain");
    // The text ended in the middle of a variable, and a file with too few elements would not read
    // back.
    if (elementsDue > 0) return fail(std::to_string(elementsDue) + " more elements were expected");
    return file;
}

}  // namespace vela::tools
