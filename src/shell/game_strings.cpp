/*
 * Reads up to four lines of gamestr.txt and lets each usable one replace the matching name in the
 * shell state. A line is first cut by gameStringOf, then judged by isPlainName, and a refused line
 * leaves the name as it was.
 */
#include "shell/game_strings.h"

#include <array>
#include <optional>

#include "messages.h"
#include "platform/cp932.h"
#include "resource/host_path_confinement.h"
#include "shell/error_log.h"
#include "shell/text_lines.h"

namespace vela {

namespace {

constexpr size_t kGameStringLines = 4;

}  // namespace

std::string gameStringOf(std::string_view line) {
    // "Corva HD" gives "Corva". Without the unsigned cast, bytes from 0x80 up could compare as
    // negative and end the name.
    size_t end = 0;
    while (end < line.size() && static_cast<unsigned char>(line[end]) > 0x20) ++end;
    return std::string(line.substr(0, end));
}

bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(name[i]);
        if (platform::isLeadByte(byte)) {
            // Skips the trail byte, which may have the value of a backslash: 0x83 0x5C is one
            // character, not a separator.
            ++i;
        } else if (byte == '\\' || byte == '/' || byte == ':') {
            return false;
        }
    }
    return true;
}

void readGameStrings(Engine& engine) {
    ShellState& shell = engine.shell;
    std::optional<std::string> path = confinedHostPath(engine, shell.exeFolder, "gamestr.txt", Reach::Resources);
    TextLines file = readTextLines(path.value_or(std::string()), kGameStringLines);
    if (file.status == TextLinesStatus::Unreadable) logError(engine, msg(Msg::Information), msg(Msg::GameStringsUnreadable));
    // The order is that of the lines in the file; the line limit must not exceed this array's
    // size, as one index serves both.
    const std::array<std::string*, kGameStringLines> names = {&shell.registryName, &shell.gameName,
                                                              &shell.saveFolderName, &shell.discFolderName};
    for (size_t i = 0; i < file.lines.size(); ++i) {
        std::string name = gameStringOf(file.lines[i]);
        if (name.empty()) continue;
        if (!isPlainName(name)) {
            logError(engine, msg(Msg::Information),
                     formatText(msg(Msg::GameStringNotAName), static_cast<int>(i + 1), name.c_str(), names[i]->c_str()));
            continue;
        }
        *names[i] = name;
    }
}

}  // namespace vela
