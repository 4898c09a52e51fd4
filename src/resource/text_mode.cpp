/*
 * Puts a carriage return before every line feed, even one that already has it.
 */
#include "resource/text_mode.h"

namespace vela {

std::string textModeBytes(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

}  // namespace vela
