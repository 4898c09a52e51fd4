#include "shell/error_log.h"

#include <cstdio>
#include <mutex>
#include <optional>

#include "messages.h"
#include "platform/local_time.h"
#include "resource/host_path.h"
#include "resource/text_mode.h"

namespace vela {

namespace {

// Entries from several threads must not interleave.
std::mutex logMutex;

// The game folder is untrusted: a log (or "save" folder) that is a link leading out of the
// installation folder is not written through.
bool staysInInstallFolder(const std::string& installFolder, const std::string& logPath) {
    std::optional<std::string> folder = canonicalHostPath(installFolder.empty() ? "." : installFolder);
    std::optional<std::string> log = canonicalHostPath(logPath);
    return folder && log && isWithinFolder(*log, *folder);
}

}  // namespace

std::string errorLogPath(const std::string& installFolder) {
    return resolveHostPath(installFolder, "save\\vela_error.log");
}

void logError(const Engine& engine, std::string_view title, std::string_view message) {
    platform::LocalTime now = platform::localTimeNow();
    std::string entry = formatText("%04d/%02d/%02d %02d:%02d:%02d\n", now.year, now.month, now.day, now.hour,
                                   now.minute, now.second);
    entry.append(title).append("\n").append(message).append("\n\n");
    std::string bytes = textModeBytes(entry);

    std::string path = errorLogPath(engine.shell.installFolder);
    if (!staysInInstallFolder(engine.shell.installFolder, path)) return;
    std::lock_guard<std::mutex> lock(logMutex);
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

}  // namespace vela
