#include "platform/registry_export.h"

#include <cctype>
#include <cstdio>
#include <optional>

#include "platform/cp932.h"

namespace vela::platform {

namespace {

constexpr std::string_view kRegedit4 = "REGEDIT4";
constexpr std::string_view kVersion5 = "Windows Registry Editor Version 5.00";

// UTF-16LE (after its byte-order mark) as UTF-8; none for an odd length or a lone surrogate.
std::optional<std::string> utf16ToUtf8(std::string_view bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    for (size_t i = 0; i < bytes.size(); i += 2) {
        uint32_t code = unit(i);
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (i + 3 >= bytes.size()) return std::nullopt;
            uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return std::nullopt;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// Reads an export's text: line by line, in its own encoding until the end, where names and
// text are brought to code page 932.
class ExportReader {
public:
    ExportReader(std::string_view text, bool unicode) : text_(text), unicode_(unicode) {}

    bool read(std::vector<RegistryKeyValues>& keys);
    const std::string& error() const { return error_; }

private:
    bool nextLine(std::string& line);
    bool readValue(std::string_view line, RegistryKeyValues& key);
    bool quoted(std::string_view& rest, std::string& out);
    bool hexBytes(std::string_view list, std::string& out);
    std::optional<std::string> toCp932(std::string_view text) const {
        return unicode_ ? utf8ToCp932(text) : std::optional<std::string>(std::string(text));
    }
    bool fail(std::string_view why) {
        error_ = "line " + std::to_string(lineNumber_) + ": " + std::string(why);
        return false;
    }

    std::string_view text_;
    bool unicode_;
    size_t at_ = 0;
    int lineNumber_ = 0;
    std::string error_;
};

bool ExportReader::nextLine(std::string& line) {
    line.clear();
    if (at_ >= text_.size()) return false;
    for (;;) {
        size_t end = text_.find('\n', at_);
        std::string_view piece = text_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
        at_ = end == std::string_view::npos ? text_.size() : end + 1;
        ++lineNumber_;
        while (!piece.empty() && (piece.back() == '\r' || piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
        if (!line.empty()) {  // a continued list of bytes: the next line's indentation is not part of it
            while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
        }
        line.append(piece);
        if (line.size() < 2 || line.back() != '\\' || line[line.size() - 2] != ',' || at_ >= text_.size()) return true;
        line.pop_back();
    }
}

// A quoted text with \\ and \" escapes at the start of `rest`, which then begins after it. In
// code page 932 the second byte of a character is never an escape.
bool ExportReader::quoted(std::string_view& rest, std::string& out) {
    out.clear();
    if (rest.empty() || rest.front() != '"') return false;
    for (size_t i = 1; i < rest.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(rest[i]);
        if (!unicode_ && isLeadByte(byte) && i + 1 < rest.size()) {
            out += rest.substr(i, 2);
            ++i;
        } else if (byte == '\\' && i + 1 < rest.size()) {
            out += rest[++i];
        } else if (byte == '"') {
            rest.remove_prefix(i + 1);
            return true;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return false;
}

bool ExportReader::hexBytes(std::string_view list, std::string& out) {
    out.clear();
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
        if (item.size() != 2 || !std::isxdigit(static_cast<unsigned char>(item[0])) ||
            !std::isxdigit(static_cast<unsigned char>(item[1]))) {
            return false;
        }
        out += static_cast<char>(std::stoi(std::string(item), nullptr, 16));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return true;
}

// Text kept as bytes of UTF-16 (the second form) or of code page 932 (the first), with its
// terminating zero, as code page 932 without it.
std::optional<std::string> hexText(std::string bytes, bool unicode) {
    if (unicode) {
        if (bytes.size() % 2 != 0) bytes.pop_back();
        std::optional<std::string> utf8 = utf16ToUtf8(bytes);
        if (!utf8) return std::nullopt;
        bytes = *utf8;
    }
    if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    return unicode ? utf8ToCp932(bytes) : std::optional<std::string>(bytes);
}

bool ExportReader::readValue(std::string_view line, RegistryKeyValues& key) {
    RegistryValue value;
    std::string name;
    if (line.front() == '@') {
        line.remove_prefix(1);
    } else if (!quoted(line, name)) {
        return fail("a value's name must be quoted");
    }
    std::optional<std::string> cp932Name = toCp932(name);
    if (!cp932Name) return fail("the value's name has a character code page 932 cannot hold");
    value.name = *cp932Name;
    if (line.empty() || line.front() != '=') return fail("'=' must follow the value's name");
    line.remove_prefix(1);
    if (line == "-") return true;  // a deletion
    if (!line.empty() && line.front() == '"') {
        std::string data;
        if (!quoted(line, data) || !line.empty()) return fail("the text value is not closed by a quote");
        std::optional<std::string> text = toCp932(data);
        if (!text) return fail("the text has a character code page 932 cannot hold");
        value.type = kRegString;
        value.data = *text;
    } else if (line.starts_with("dword:")) {
        std::string_view digits = line.substr(6);
        if (digits.size() != 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
            return fail("a dword value has eight hexadecimal digits");
        }
        uint32_t number = static_cast<uint32_t>(std::stoul(std::string(digits), nullptr, 16));
        value.type = kRegDword;
        for (int shift = 0; shift < 32; shift += 8) value.data += static_cast<char>((number >> shift) & 0xFF);
    } else if (line.starts_with("hex")) {
        line.remove_prefix(3);
        value.type = kRegBinary;
        if (!line.empty() && line.front() == '(') {
            size_t close = line.find(')');
            std::string_view type = close == std::string_view::npos ? std::string_view() : line.substr(1, close - 1);
            if (type.empty() || type.size() > 8 || type.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
                return fail("hex( must give the value's type in hexadecimal");
            }
            value.type = static_cast<uint32_t>(std::stoul(std::string(type), nullptr, 16));
            line.remove_prefix(close + 1);
        }
        if (line.empty() || line.front() != ':') return fail("':' must follow hex");
        line.remove_prefix(1);
        if (!hexBytes(line, value.data)) return fail("a list of bytes is two hexadecimal digits, comma-separated");
        if (value.type == kRegString || value.type == kRegExpandString || value.type == kRegMultiString) {
            std::optional<std::string> text = hexText(value.data, unicode_);
            if (!text) return fail("the text has a character code page 932 cannot hold");
            value.data = *text;
        }
    } else {
        return fail("the value's data is not text, dword: or hex:");
    }
    key.values.push_back(std::move(value));
    return true;
}

bool ExportReader::read(std::vector<RegistryKeyValues>& keys) {
    std::string line;
    nextLine(line);
    if (line != (unicode_ ? kVersion5 : kRegedit4)) {
        error_ = "not a registry export: the first line must be REGEDIT4 or Windows Registry Editor Version 5.00";
        return false;
    }
    bool inDeletedKey = false;
    while (nextLine(line)) {
        std::string_view view = line;
        while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) view.remove_prefix(1);
        if (view.empty() || view.front() == ';') continue;
        if (view.front() == '[') {
            if (view.back() != ']') return fail("a key's line ends with ']'");
            inDeletedKey = view.size() > 1 && view[1] == '-';
            if (inDeletedKey) continue;
            std::optional<std::string> path = toCp932(view.substr(1, view.size() - 2));
            if (!path) return fail("the key's name has a character code page 932 cannot hold");
            keys.push_back(RegistryKeyValues{*path, {}});
            continue;
        }
        if (inDeletedKey) continue;
        if (keys.empty()) return fail("a value comes before any key");
        if (!readValue(view, keys.back())) return false;
    }
    return true;
}

bool readExport(std::string_view text, bool unicode, std::vector<RegistryKeyValues>& keys, std::string& error) {
    ExportReader reader(text, unicode);
    if (reader.read(keys)) return true;
    error = reader.error();
    return false;
}

void appendEscaped(std::string& out, std::string_view text) {
    out += '"';
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (isLeadByte(byte) && i + 1 < text.size()) {
            out += text.substr(i++, 2);
            continue;
        }
        // A first byte of a character without its second must not take the closing quote.
        if (byte == '\\' || byte == '"' || isLeadByte(byte)) out += '\\';
        out += static_cast<char>(byte);
    }
    out += '"';
}

// Whether the text can stand between quotes on one line.
bool plainText(std::string_view text) {
    for (char c : text) {
        if (c == '\0' || c == '\n' || c == '\r') return false;
    }
    return true;
}

}  // namespace

bool parseRegistryExport(std::string_view bytes, std::vector<RegistryKeyValues>& keys, std::string& error) {
    keys.clear();
    if (bytes.starts_with("\xFF\xFE")) {
        std::optional<std::string> text = utf16ToUtf8(bytes.substr(2));
        if (!text) {
            error = "the UTF-16 text of the export is damaged";
            return false;
        }
        return readExport(*text, true, keys, error);
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) return readExport(bytes.substr(3), true, keys, error);
    return readExport(bytes, bytes.starts_with(kVersion5), keys, error);
}

std::string formatRegistryExport(std::string_view keyPath, const std::vector<RegistryValue>& values) {
    std::string out = std::string(kRegedit4) + "\n\n[" + std::string(keyPath) + "]\n";
    for (const RegistryValue& value : values) {
        if (value.name.empty()) {
            out += '@';
        } else {
            appendEscaped(out, value.name);
        }
        out += '=';
        if (value.type == kRegString && plainText(value.data)) {
            appendEscaped(out, value.data);
        } else if (value.type == kRegDword && value.data.size() == 4) {
            uint32_t number = 0;
            for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(value.data[static_cast<size_t>(i)]);
            char digits[16];
            std::snprintf(digits, sizeof digits, "dword:%08x", number);
            out += digits;
        } else {
            std::string data = value.data;
            if (value.type == kRegString || value.type == kRegExpandString || value.type == kRegMultiString) data += '\0';
            char type[24];
            std::snprintf(type, sizeof type, value.type == kRegBinary ? "hex:" : "hex(%x):", value.type);
            out += type;
            for (size_t i = 0; i < data.size(); ++i) {
                char byte[4];
                std::snprintf(byte, sizeof byte, i == 0 ? "%02x" : ",%02x", static_cast<unsigned char>(data[i]));
                out += byte;
            }
        }
        out += '\n';
    }
    return out;
}

size_t registryDataSize(const RegistryValue& value) {
    bool text = value.type == kRegString || value.type == kRegExpandString || value.type == kRegMultiString;
    return value.data.size() + (text ? 1 : 0);
}

bool sameRegistryName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

std::string tolvarKeyName(std::string_view keyPath) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= keyPath.size(); ++i) {
        if (i < keyPath.size() && isLeadByte(static_cast<unsigned char>(keyPath[i]))) {
            ++i;
            continue;
        }
        if (i == keyPath.size() || keyPath[i] == '\\') {
            parts.push_back(keyPath.substr(start, i - start));
            start = i + 1;
        }
    }
    for (size_t i = 1; i < parts.size(); ++i) {
        if (!sameRegistryName(parts[i], "Software")) continue;
        size_t company = i + 1;
        if (company < parts.size() && sameRegistryName(parts[company], "WOW6432Node")) ++company;
        if (company + 2 == parts.size() && sameRegistryName(parts[company], "Tolvar") && !parts[company + 1].empty()) {
            return std::string(parts[company + 1]);
        }
    }
    return {};
}

}  // namespace vela::platform
