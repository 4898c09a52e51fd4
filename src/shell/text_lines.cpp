/*
 * Cuts the start of a file into lines, byte by byte, and tells an absent file from an unreadable
 * one.
 */
#include "shell/text_lines.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace vela {

TextLines readTextLines(const std::string& hostPath, size_t count) {
    TextLines result;
    std::error_code error;
    if (!std::filesystem::exists(hostPath, error)) return result;
    // Checked before opening: opening a named pipe would wait for a writer.
    if (!std::filesystem::is_regular_file(hostPath, error)) {
        result.status = TextLinesStatus::Unreadable;
        return result;
    }
    std::ifstream file(hostPath, std::ios::binary);
    if (!file) {
        result.status = TextLinesStatus::Unreadable;
        return result;
    }
    std::string line;
    char byte = 0;
    bool atLineStart = true;
    while (result.lines.size() < count && file.get(byte)) {
        atLineStart = false;
        if (byte == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            result.lines.push_back(std::move(line));
            line.clear();
            atLineStart = true;
        } else if (line.size() < kStartupLineBytes + 1) {  // one more keeps a carriage return before the feed
            line += byte;
        }
    }
    // Running into the end of the file does not set this flag, so only a real read error discards
    // the lines.
    if (file.bad()) {
        result.status = TextLinesStatus::Unreadable;
        result.lines.clear();
        return result;
    }
    // A last line without a feed still counts: "a\nb" gives two lines, but "a\n" gives one.
    if (!atLineStart && result.lines.size() < count) result.lines.push_back(std::move(line));
    for (std::string& kept : result.lines) {
        // A 255-byte line with its carriage return was held as 256 bytes and has lost only the
        // return; a 300-byte line was also held as 256 and is cut to 255 here.
        if (kept.size() > kStartupLineBytes) kept.resize(kStartupLineBytes);
    }
    result.status = TextLinesStatus::Read;
    return result;
}

}  // namespace vela
