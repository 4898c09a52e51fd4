/*
 * Builds a dated entry outside the lock, then opens, appends to and closes the log file under it,
 * so that threads wait only for the file work.
 */
#include "shell/error_log.h"

#include <cstdio>
#include <mutex>

#include "messages.h"
#include "platform/local_time.h"
#include "resource/host_path.h"
#include "resource/text_mode.h"

namespace vela {

namespace {

// Entries from several threads must not interleave.
std::mutex logMutex;

}  // namespace

std::string errorLogPath(const std::string& installFolder) {
    return resolveHostPath(installFolder, "save\\vela_error.log");
}

void logError(const Engine& engine, std::string_view title, std::string_view message) {
    platform::LocalTime now = platform::localTimeNow();
    std::string entry = formatText("%04d/%02d/%02d %02d:%02d:%02d\n", now.year, now.month, now.day, now.hour,
                                   now.minute, now.second);
    // Appended after formatting, so a percent sign in either text stays literal.
    entry.append(title).append("\n").append(message).append("\n\n");
    std::string bytes = textModeBytes(entry);

    std::string path = errorLogPath(engine.shell.installFolder);
    std::lock_guard<std::mutex> lock(logMutex);
    // Binary mode writes the converted bytes unchanged, and append mode keeps earlier entries.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

}  // namespace vela
