/*
 * Converts string literals between their source notation and the bytes of a string record, in both
 * directions. Encoding walks the UTF-8 content, gathers plain characters for conversion to code
 * page 932, and writes escapes and `{...}` insertions as bytes in between. Named variables get
 * placeholder digits whose offsets are handed back, to be filled in once ids are known. Printing
 * recognises the same records in the bytes and writes text as characters where that converts back
 * exactly, and as hex escapes elsewhere. A change to a record layout has to be made on both sides.
 */
#include "tools/string_literal.h"

#include <cstdint>
#include <cstdio>
#include <span>

#include "platform/cp932.h"
#include "script/opcodes.h"
#include "tools/little_endian.h"
#include "tools/source_scanner.h"

namespace vela::tools {

namespace {

constexpr int kVariableDigitCount = 4;
constexpr uint32_t kFullWidthFlag = 1;  // the flag value `fw` stands for

// ---- encoding ----

// The length of the UTF-8 sequence a lead byte starts; 0 when it starts none.
size_t utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// Why a run of UTF-8 text has no code page 932 form: the first character that fails.
std::string describeUnconvertible(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        size_t length = utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
        // Covers both a byte that cannot start a sequence and a sequence cut off by the end of the
        // text.
        if (length == 0 || i + length > utf8.size()) return "the text is not valid UTF-8";
        std::string_view character = utf8.substr(i, length);
        if (!platform::utf8ToCp932(character)) {
            return "the character '" + std::string(character) + "' has no code page 932 form";
        }
        i += length;
    }
    return "the text is not valid UTF-8";
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Returns at least one field even for empty text, so callers may read the first without a check.
// "$x, 8, fw" gives "$x", "8" and "fw", and ",8" gives an empty field and "8".
std::vector<std::string_view> splitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    while (true) {
        size_t comma = text.find(',');
        fields.push_back(trimmed(text.substr(0, comma)));
        if (comma == std::string_view::npos) return fields;
        text.remove_prefix(comma + 1);
    }
}

// A 32-bit field of an insertion record: any value that fits 32 bits, signed or not.
std::optional<uint32_t> parseWordField(std::string_view text) {
    std::optional<int64_t> value = parseSourceInteger(text);
    // The number is parsed in 64 bits, so the range can be tested before narrowing; -1 is stored
    // as 0xFFFFFFFF.
    if (!value || *value < INT32_MIN || *value > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(*value);
}

// Keeps the output bytes and a buffer of UTF-8 not yet converted. The buffer must be flushed
// before anything else is appended, or the text would land behind the escape that follows it.
class LiteralEncoder {
public:
    EncodedLiteral encode(std::string_view content) {
        // The first error ends the walk, so the message describes the earliest problem met.
        for (size_t i = 0; i < content.size() && result_.error.empty();) {
            char c = content[i];
            if (c == '\\') {
                i = escape(content, i);
            } else if (c == '{') {
                i = insertion(content, i);
            } else if (c == '}') {
                result_.error = "a '}' outside an insertion (write \\} for the character)";
            } else {
                // Working byte by byte is sound because the bytes of a multi-byte UTF-8 character
                // are 0x80 or above and never equal a backslash or brace. The character is
                // converted whole later on.
                pendingUtf8_.push_back(c);
                ++i;
            }
        }
        flushText();
        return std::move(result_);
    }

private:
    // Converts the characters collected since the last escape or insertion.
    void flushText() {
        if (pendingUtf8_.empty() || !result_.error.empty()) return;
        std::optional<std::string> cp932 = platform::utf8ToCp932(pendingUtf8_);
        if (cp932) {
            result_.text.bytes += *cp932;
        } else {
            result_.error = describeUnconvertible(pendingUtf8_);
        }
        pendingUtf8_.clear();
    }

    // Adds a byte without conversion, so "\x82\xA0" puts exactly these two bytes into the record.
    void appendRaw(char byte) {
        flushText();
        result_.text.bytes.push_back(byte);
    }

    // Returns the index after the escape at `i`.
    size_t escape(std::string_view content, size_t i) {
        if (i + 1 >= content.size()) {
            result_.error = "a '\\' at the end of the string";
            return content.size();
        }
        char letter = content[i + 1];
        switch (letter) {
            case 'n': appendRaw('\n'); return i + 2;
            case 't': appendRaw('\t'); return i + 2;
            case 'r': appendRaw('\r'); return i + 2;
            case '0': appendRaw('\0'); return i + 2;
            case '\\':
            case '"':
            case '{':
            case '}': appendRaw(letter); return i + 2;
            case 'x': {
                // Cannot go out of range: the check at the top ensures i + 2 is at most the size.
                // Fewer than two characters left shows up as a short view.
                std::string_view digits = content.substr(i + 2, 2);
                std::optional<int64_t> value;
                // Signs are refused by the number parser after the prefix, so "\x-1" is an error.
                if (digits.size() == 2) value = parseSourceInteger("0x" + std::string(digits));
                if (!value) {
                    result_.error = "'\\x' needs two hex digits";
                    return content.size();
                }
                appendRaw(static_cast<char>(*value));
                return i + 4;
            }
            default: result_.error = std::string("unknown escape '\\") + letter + "'"; return content.size();
        }
    }

    // Returns the index after the insertion `{...}` at `i`.
    size_t insertion(std::string_view content, size_t i) {
        // Takes the nearest '}', as escapes have no meaning inside an insertion.
        size_t close = content.find('}', i);
        if (close == std::string_view::npos) {
            result_.error = "an insertion '{' without its '}'";
            return content.size();
        }
        std::string_view whole = content.substr(i, close + 1 - i);
        std::string_view inner = trimmed(content.substr(i + 1, close - i - 1));
        flushText();
        // The general message is used only when no more precise one, such as an id out of range,
        // has been set.
        if (!encodeInsertion(inner) && result_.error.empty()) {
            result_.error = "bad insertion '" + std::string(whole) + "'";
        }
        return close + 1;
    }

    // The first field selects the source, '$' for a variable and empty for the stack; the fields
    // after it describe the width. "{}" and "{$v}" have no width, while "{,8}" and "{$v,8,fw}" do.
    // Returns false for a malformed insertion.
    bool encodeInsertion(std::string_view inner) {
        std::string& out = result_.text.bytes;
        if (inner.empty()) {
            out.push_back(static_cast<char>(TPL_STACK));
            return true;
        }
        std::vector<std::string_view> fields = splitFields(inner);
        bool ofVariable = !fields[0].empty() && fields[0].front() == '$';
        if (!ofVariable && !fields[0].empty()) return false;
        std::span<const std::string_view> format = std::span(fields).subspan(1);
        if (ofVariable && format.empty()) {
            out.push_back(static_cast<char>(TPL_VARIABLE));
            return appendVariable(fields[0].substr(1));
        }
        // Allowed are a width, a width with "fw", or a width with flag and reserved value written
        // out.
        if (format.empty() || format.size() > 3) return false;
        std::optional<uint32_t> width = parseWordField(format[0]);
        std::optional<uint32_t> flag = 0;
        std::optional<uint32_t> reserved = 0;
        if (format.size() == 2) {
            if (format[1] != "fw") return false;
            flag = kFullWidthFlag;
        } else if (format.size() == 3) {
            flag = parseWordField(format[1]);
            reserved = parseWordField(format[2]);
        }
        if (!width || !flag || !reserved) return false;
        // Written after the fields have been checked, so a bad number leaves no partial header
        // behind.
        out.push_back(static_cast<char>(ofVariable ? TPL_VARIABLE_WIDTH : TPL_STACK_WIDTH));
        appendLittleEndian(out, *width, 4);
        // The record stores the reserved word before the flag, although the source gives the flag
        // first. `widthFields` reads them back in the same swapped order.
        appendLittleEndian(out, *reserved, 4);
        appendLittleEndian(out, *flag, 4);
        return !ofVariable || appendVariable(fields[0].substr(1));
    }

    bool appendVariable(std::string_view variable) {
        std::string& out = result_.text.bytes;
        size_t offset = out.size();
        // The four digits are reserved at once, so the record has its final length before a named
        // variable has an id and later offsets do not move.
        out.append(kVariableDigitCount, '0');
        if (isIdentifier(variable)) {
            // The offset is that of the first digit within the text, the position
            // `writeVariableDigits` expects.
            result_.text.namedVariables.push_back({offset, std::string(variable)});
            return true;
        }
        std::optional<int64_t> id = parseSourceInteger(variable);
        if (!id) return false;
        // The limit comes from the four digits of the field: a larger id could not be written.
        if (*id < 0 || *id > kMaxInsertedVariableId) {
            result_.error =
                "variable id " + std::string(variable) + " of an insertion is out of range 0..9999";
            return false;
        }
        writeVariableDigits(out, offset, static_cast<int>(*id));
        result_.text.numberedVariables.push_back(static_cast<int>(*id));
        return true;
    }

    EncodedLiteral result_;
    std::string pendingUtf8_;
};

// ---- printing ----

int32_t readWordField(std::string_view text, size_t offset) {
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // Read as signed, so 0xFFFFFFFF prints as -1, which encodes to the same bits again.
    return static_cast<int32_t>(readLittleEndian(bytes, offset, 4));
}

bool areDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The width part of an insertion: ",W", ",W,fw" or ",W,F,R".
std::string widthFields(std::string_view record) {
    // Offset 0 holds the record's code byte, so the three words start at 1, 5 and 9.
    int32_t width = readWordField(record, 1);
    int32_t reserved = readWordField(record, 5);
    int32_t flag = readWordField(record, 9);
    std::string fields = "," + std::to_string(width);
    if (reserved == 0 && flag == 0) return fields;
    // A flag of 1 gets the short form: width 8 prints as ",8,fw". With a flag of 2 the full form
    // ",8,2,0" is needed.
    if (reserved == 0 && flag == static_cast<int32_t>(kFullWidthFlag)) return fields + ",fw";
    return fields + "," + std::to_string(flag) + "," + std::to_string(reserved);
}

// Control bytes never stand in the middle of a double-byte character, so the text between
// them converts on its own.
bool isControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

void appendHexEscape(std::string& out, unsigned char byte) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    out += escape;
}

// UTF-8 text, with the characters the literal syntax reserves escaped.
void appendEscapedUtf8(std::string& out, std::string_view utf8) {
    for (char c : utf8) {
        if (c == '\\' || c == '"' || c == '{' || c == '}') out.push_back('\\');
        out.push_back(c);
    }
}

// The UTF-8 form of CP932 bytes when it converts back to exactly those bytes.
std::optional<std::string> faithfulUtf8(std::string_view cp932) {
    std::string utf8 = platform::cp932ToUtf8(cp932);
    // A failed conversion back compares unequal too, so one test covers both loss and failure.
    if (platform::utf8ToCp932(utf8) != cp932) return std::nullopt;
    return utf8;
}

// A run of text bytes without control bytes.
void appendText(std::string& out, std::string_view run) {
    // Usually decides the matter in one step; the loop below is needed when some part of the run
    // does not survive.
    if (std::optional<std::string> utf8 = faithfulUtf8(run)) {
        appendEscapedUtf8(out, *utf8);
        return;
    }
    // Character by character: what does not survive the round trip is written as bytes.
    for (size_t i = 0; i < run.size();) {
        auto byte = static_cast<unsigned char>(run[i]);
        size_t length = platform::isLeadByte(byte) ? 2 : 1;
        std::optional<std::string> utf8;
        // A lead byte at the very end of the run has no partner; the length test sends it to the
        // hex branch.
        if (byte >= 0x80 && i + length <= run.size()) utf8 = faithfulUtf8(run.substr(i, length));
        if (byte < 0x80) {
            appendEscapedUtf8(out, run.substr(i, 1));
        } else if (utf8) {
            out += *utf8;
        } else {
            appendHexEscape(out, byte);
            // Just the first byte of a failed pair is escaped. The second is examined afresh, so a
            // trail byte that is a backslash or a brace still gets its own escape.
            length = 1;
        }
        i += length;
    }
}

}  // namespace

EncodedLiteral encodeStringLiteral(std::string_view content) {
    EncodedLiteral result = LiteralEncoder().encode(content);
    // Measured on the encoded bytes, not on the source characters, and skipped after an error so
    // that the first message is kept.
    if (result.error.empty() && result.text.bytes.size() > kMaxStringRecordTextSize) {
        result.error = "the string is " + std::to_string(result.text.bytes.size()) +
                       " bytes long; a string record holds at most 65535";
    }
    return result;
}

// Fills the field from the last digit backwards with leading zeros: 42 becomes "0042". The four
// characters must already exist at `offset`, and `id` must lie in 0..9999, as higher digits would
// be dropped.
void writeVariableDigits(std::string& text, size_t offset, int id) {
    for (int i = kVariableDigitCount - 1; i >= 0; --i) {
        text[offset + static_cast<size_t>(i)] = static_cast<char>('0' + id % 10);
        id /= 10;
    }
}

// Tries insertion records before control bytes and text. A record that is cut short or has
// non-digits in its variable field fails its test and falls through, so its bytes are printed one
// by one or as text.
std::string printStringLiteral(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::string_view rest = text.substr(i);
        if (byte == TPL_VARIABLE && rest.size() >= kTemplateVariableRecordSize &&
            areDigits(rest.substr(1, kVariableDigitCount))) {
            // The digit check guarantees that `stoi` succeeds. Leading zeros vanish, "0012" prints
            // as "{$12}", and encoding pads them again.
            out += "{$" + std::to_string(std::stoi(std::string(rest.substr(1, kVariableDigitCount)))) + "}";
            i += kTemplateVariableRecordSize;
        } else if (byte == TPL_VARIABLE_WIDTH && rest.size() >= kTemplateVariableWidthRecordSize &&
                   areDigits(rest.substr(kTemplateVariableWidthRecordSize - kVariableDigitCount,
                                         kVariableDigitCount))) {
            // The variable digits are the last four bytes of this record, behind the three width
            // words.
            std::string digits(
                rest.substr(kTemplateVariableWidthRecordSize - kVariableDigitCount, kVariableDigitCount));
            out += "{$" + std::to_string(std::stoi(digits)) + widthFields(rest) + "}";
            i += kTemplateVariableWidthRecordSize;
        } else if (byte == TPL_STACK) {
            out += "{}";
            ++i;
        } else if (byte == TPL_STACK_WIDTH && rest.size() >= kTemplateStackWidthRecordSize) {
            out += "{" + widthFields(rest) + "}";
            i += kTemplateStackWidthRecordSize;
        } else if (isControlByte(byte)) {
            switch (byte) {
                // The encoder reads exactly one character after the backslash, so a digit that
                // follows "\0" in the text is not drawn into the escape.
                case '\0': out += "\\0"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                // A tab that starts no record is printed as "\x09", which encodes to the same byte
                // as "\t".
                default: appendHexEscape(out, byte); break;
            }
            ++i;
        } else {
            // The current byte is no control byte, so the run holds at least one byte and the loop
            // always advances.
            size_t end = i;
            while (end < text.size() && !isControlByte(static_cast<unsigned char>(text[end]))) ++end;
            appendText(out, text.substr(i, end - i));
            i = end;
        }
    }
    return out + "\"";
}

}  // namespace vela::tools
