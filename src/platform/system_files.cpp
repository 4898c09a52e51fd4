#include "platform/system_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace vela::platform {

namespace {

// Temporary names tried before giving up (a name may be left over from a crashed run).
constexpr int kTemporaryNameAttempts = 16;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask, as for any new file

bool isAbsolute(const char* path) { return path && path[0] == '/'; }

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates a new temporary file beside `hostPath`; its descriptor (or -1) and its name.
int createTemporary(const std::string& hostPath, std::string& temporaryPath) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporaryPath = hostPath + ".saving-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Makes the rename itself durable; a folder that cannot be synced changes nothing.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool writeAll(int fd, std::span<const uint8_t> bytes, size_t mediumCapacity) {
    size_t allowed = std::min(bytes.size(), mediumCapacity);
    size_t written = 0;
    while (written < allowed) {
        ssize_t count = ::write(fd, bytes.data() + written, allowed - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<size_t>(count);
    }
    return allowed == bytes.size();
}

namespace {

// The XDG base folder named by `variable`, or `belowHome` under the home folder.
std::string xdgFolder(const char* variable, const char* belowHome) {
    const char* folder = std::getenv(variable);
    if (isAbsolute(folder)) return folder;
    const char* home = std::getenv("HOME");
    if (isAbsolute(home)) return std::string(home) + belowHome;
    return ".";
}

}  // namespace

std::string xdgDataHome() { return xdgFolder("XDG_DATA_HOME", "/.local/share"); }

std::string xdgConfigHome() { return xdgFolder("XDG_CONFIG_HOME", "/.config"); }

std::string xdgStateHome() { return xdgFolder("XDG_STATE_HOME", "/.local/state"); }

std::string xdgPicturesFolder() {
    const char* home = std::getenv("HOME");
    std::string homeFolder = isAbsolute(home) ? home : ".";
    std::ifstream dirs(xdgConfigHome() + "/user-dirs.dirs");
    std::string line;
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    while (std::getline(dirs, line)) {
        if (!line.starts_with(kKey) || line.size() < kKey.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
        if (value.starts_with("$HOME/")) return homeFolder + value.substr(5);
        if (value.starts_with("/")) return value;
    }
    return homeFolder + "/Pictures";
}

namespace {

// The file a save replaces: the target of a symbolic link, so that the link stays a link.
std::string replacedFile(const std::string& hostPath) {
    char resolved[PATH_MAX];
    return ::realpath(hostPath.c_str(), resolved) ? std::string(resolved) : hostPath;
}

// Writes a new temporary file beside `path` with the permission bits `mode` (or the new-file
// default when negative) and renames it over `path`; `durable`: flushed to the medium first,
// and the rename after it.
WriteOutcome writeThenRename(const std::string& path, std::span<const uint8_t> bytes, size_t mediumCapacity,
                             int mode, bool durable) {
    std::string temporaryPath;
    int fd = createTemporary(path, temporaryPath);
    if (fd < 0) return WriteOutcome::CannotCreate;
    if (mode >= 0) ::fchmod(fd, static_cast<mode_t>(mode));
    // A delayed write error (a full disk) may show only at fsync or close.
    bool complete = writeAll(fd, bytes, mediumCapacity) && (!durable || ::fsync(fd) == 0);
    if (::close(fd) != 0) complete = false;
    if (!complete) {
        ::unlink(temporaryPath.c_str());
        return WriteOutcome::ShortWrite;
    }
    if (::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        ::unlink(temporaryPath.c_str());
        return WriteOutcome::CannotCreate;
    }
    if (durable) syncFolder(folderOf(path));
    return WriteOutcome::Ok;
}

}  // namespace

WriteOutcome replaceFileAtomically(const std::string& linkOrFile, std::span<const uint8_t> bytes,
                                   size_t mediumCapacity) {
    std::string hostPath = replacedFile(linkOrFile);
    struct stat existing {};
    if (::stat(hostPath.c_str(), &existing) != 0) return writeThenRename(hostPath, bytes, mediumCapacity, -1, true);
    // A file its owner made read-only cannot be opened for writing, so it is not replaced.
    if (::access(hostPath.c_str(), W_OK) != 0) return WriteOutcome::CannotCreate;
    auto permissions = static_cast<int>(existing.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO));
    return writeThenRename(hostPath, bytes, mediumCapacity, permissions, true);
}

WriteOutcome writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    return writeThenRename(path, bytes, std::numeric_limits<size_t>::max(), -1, false);
}

}  // namespace vela::platform
