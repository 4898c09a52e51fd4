#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

namespace vela::platform {

namespace {

// Another copy holds the guard only while it claims or releases; a copy stopped right then
// (a debugger) must not keep this one waiting for ever.
constexpr int kGuardAttempts = 2000;
constexpr auto kGuardRetry = std::chrono::milliseconds(1);
constexpr int kListenBacklog = 4;
constexpr const char* kHolderSuffix = ".holder";
constexpr const char* kSocketSuffix = ".socket";

// The folder exists, is a real folder (no link), belongs to this user and nobody else may
// enter it: nobody else can plant or remove a lock there.
bool privateFolder(const std::string& path) {
    ::mkdir(path.c_str(), 0700);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

int openFile(const std::string& path, int flags) {
    return ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
}

bool takeGuard(int guard) {
    for (int attempt = 0; attempt < kGuardAttempts; ++attempt) {
        if (::flock(guard, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        std::this_thread::sleep_for(kGuardRetry);
    }
    return false;
}

bool socketAddress(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A listening socket at `path`, or -1 (a path too long for a socket address, for one).
int listenAt(const std::string& path) {
    sockaddr_un address;
    if (!socketAddress(path, address)) return -1;
    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0) return -1;
    ::unlink(path.c_str());
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener, kListenBacklog) != 0) {
        ::close(listener);
        return -1;
    }
    return listener;
}

// Whether the holder file's lock is held by a live process; a file nobody holds is removed
// with its socket.
bool holderAlive(const std::string& holderPath, const std::string& socketPath) {
    int file = openFile(holderPath, O_RDONLY);
    if (file < 0) return false;
    bool alive = ::flock(file, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!alive) {
        ::unlink(holderPath.c_str());
        ::unlink(socketPath.c_str());
    }
    ::close(file);
    return alive;
}

}  // namespace

std::string instanceLockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    if (runtime && runtime[0] == '/' && std::filesystem::is_directory(runtime, error)) {
        return std::string(runtime) + "/vela";
    }
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) temporary = "/tmp";
    return (temporary / ("vela-" + std::to_string(::getuid()))).string();
}

InstanceClaim SystemSingleInstance::claim(std::string_view name) {
    release();
    folder_ = folder ? *folder : instanceLockFolder();
    if (!privateFolder(folder_)) return InstanceClaim::Failed;
    std::string prefix = folder_ + "/" + std::string(name);
    int guard = openFile(prefix + ".lock", O_RDWR | O_CREAT);
    if (guard < 0) return InstanceClaim::Failed;
    if (!takeGuard(guard)) {
        ::close(guard);
        return InstanceClaim::Failed;
    }

    std::string ownStem = std::string(name) + "." + std::to_string(::getpid());
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        std::string file = entry.path().filename().string();
        if (!file.starts_with(std::string(name) + ".") || !file.ends_with(kHolderSuffix)) continue;
        std::string stem = file.substr(0, file.size() - std::strlen(kHolderSuffix));
        if (stem == ownStem) continue;
        std::string socketPath = folder_ + "/" + stem + kSocketSuffix;
        if (holderAlive(entry.path().string(), socketPath)) otherSockets_.push_back(socketPath);
    }

    holderPath_ = folder_ + "/" + ownStem + kHolderSuffix;
    holder_ = openFile(holderPath_, O_RDWR | O_CREAT | O_TRUNC);
    if (holder_ >= 0 && ::flock(holder_, LOCK_EX | LOCK_NB) != 0) {
        ::close(holder_);
        holder_ = -1;
    }
    if (holder_ >= 0) {
        socketPath_ = folder_ + "/" + ownStem + kSocketSuffix;
        listener_ = listenAt(socketPath_);
    }
    ::flock(guard, LOCK_UN);
    ::close(guard);
    if (holder_ < 0) return InstanceClaim::Failed;
    return otherSockets_.empty() ? InstanceClaim::First : InstanceClaim::AnotherRuns;
}

void SystemSingleInstance::askOthersToRaise() {
    for (const std::string& path : otherSockets_) {
        sockaddr_un address;
        if (!socketAddress(path, address)) continue;
        int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (connection < 0) continue;
        // The connection itself is the request; a copy too busy to take it is not waited for.
        ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        ::close(connection);
    }
}

bool SystemSingleInstance::raiseRequested() {
    if (listener_ < 0) return false;
    bool requested = false;
    for (;;) {
        int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) break;
        ::close(connection);
        requested = true;
    }
    return requested;
}

void SystemSingleInstance::release() {
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(socketPath_.c_str());
        listener_ = -1;
    }
    if (holder_ >= 0) {
        ::unlink(holderPath_.c_str());
        ::close(holder_);
        holder_ = -1;
    }
    otherSockets_.clear();
}

}  // namespace vela::platform
