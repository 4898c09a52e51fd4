// Conversions between code page 932 (the text of scripts and messages) and UTF-8 (the
// text the host wants: terminals, window titles, source files of the assembler).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vela::platform {

// CP932 to UTF-8. A byte sequence that is not valid CP932 becomes U+FFFD.
std::string cp932ToUtf8(std::string_view cp932);

// UTF-8 to CP932; none when the text holds a character CP932 cannot represent or is not
// valid UTF-8.
std::optional<std::string> utf8ToCp932(std::string_view utf8);

// Whether this system's iconv converts between code page 932 and UTF-8 both ways (some
// systems leave its character-set modules out); without it no name or text can be read.
bool codePage932Available();
inline constexpr const char* kNoCodePage932 =
    "this system's iconv cannot convert code page 932 (CP932): its C library's character-set "
    "modules are missing\n";

// True for a first byte of a double-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
constexpr bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace vela::platform
