/*
 * Builds one dated entry, turns it into text-mode bytes and appends it to the log in the
 * installation folder, or to the one in the user's state folder when the first attempt fails.
 * Before an append, keepWithinLimit may move the full log aside, so the size check, the rename and
 * the write belong together under logMutex.
 */
#include "shell/error_log.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "messages.h"
#include "platform/cp932.h"
#include "platform/local_time.h"
#include "resource/host_path.h"
#include "resource/save_folder.h"
#include "resource/text_mode.h"

namespace vela {

namespace {

// Entries from several threads must not interleave.
std::mutex logMutex;

// The game folder is untrusted: a log (or "save" folder) that is a link leading out of the
// installation folder is not written through.
bool staysInInstallFolder(const std::string& installFolder, const std::string& logPath) {
    // An empty installation folder means the current directory, which has to be spelled "." to be
    // resolved.
    std::optional<std::string> folder = canonicalHostPath(installFolder.empty() ? "." : installFolder);
    std::optional<std::string> log = canonicalHostPath(logPath);
    return folder && log && isWithinFolder(*log, *folder);
}

constexpr const char* kOldLogSuffix = ".old.log";

// Keeps the file within the limit: a log that the entry would take past it becomes the old log.
void keepWithinLimit(const std::string& path, size_t entrySize) {
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(path, error);
    // A log that does not exist yet sets error and needs no renaming. With the limit of 1048576, a
    // log of 1048500 bytes still takes an entry of 76 bytes, but one of 77 makes it the old log.
    if (error || size + entrySize <= kErrorLogLimit) return;
    std::filesystem::path old = std::filesystem::path(path).replace_extension(kOldLogSuffix);
    // A failed rename is ignored: the entry is then appended to the log as it is.
    std::filesystem::rename(path, old, error);
}

bool appendEntry(const std::string& path, const std::string& bytes) {
    keepWithinLimit(path, bytes.size());
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; it also flushes, so
    // its result can reveal a full disk.
    return std::fclose(file) == 0 && written;
}

}  // namespace

std::string errorLogPath(const std::string& installFolder) {
    return resolveHostPath(installFolder, "save\\vela_error.log");
}

std::string fallbackErrorLogPath(const Engine& engine) {
    std::string scriptPath = std::string(kCompanyFolder) + "\\" + engine.shell.saveFolderName + "\\vela_error.log";
    return resolveHostPath(engine.platform.files().userStateFolder(), scriptPath);
}

void logError(const Engine& engine, std::string_view title, std::string_view message) {
    if (!engine.shell.keepErrorLog) return;
    platform::LocalTime now = platform::localTimeNow();
    std::string entry = formatText("%04d/%02d/%02d %02d:%02d:%02d\n", now.year, now.month, now.day, now.hour,
                                   now.minute, now.second);
    entry.append(title).append("\n").append(message).append("\n\n");
    // Converted before the append because the file is opened in binary mode, and so that the size
    // check counts the bytes really written.
    std::string bytes = textModeBytes(entry);

    std::string path = errorLogPath(engine.shell.installFolder);
    std::lock_guard<std::mutex> lock(logMutex);
    if (engine.shell.verboseLog) std::fprintf(stderr, "vela: log: %s", platform::cp932ToUtf8(entry).c_str());
    if (staysInInstallFolder(engine.shell.installFolder, path) && appendEntry(path, bytes)) return;
    std::string fallback = fallbackErrorLogPath(engine);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(fallback).parent_path(), error);
    appendEntry(fallback, bytes);
}

}  // namespace vela
