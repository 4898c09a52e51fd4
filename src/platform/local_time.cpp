/*
 * Converts a moment, either the system clock's or a file's modification stamp, into calendar
 * fields in the host's time zone through one shared helper.
 */
#include "platform/local_time.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace vela::platform {

namespace {

constexpr long kNanosecondsPerMillisecond = 1'000'000;

LocalTime toLocalTime(const struct timespec& moment) {
    struct tm local {};
    localtime_r(&moment.tv_sec, &local);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. The division
    // truncates: 999,999,999 ns gives 999, never 1000.
    return LocalTime{local.tm_year + 1900,
                     local.tm_mon + 1,
                     local.tm_mday,
                     local.tm_hour,
                     local.tm_min,
                     local.tm_sec,
                     local.tm_wday,
                     static_cast<int>(moment.tv_nsec / kNanosecondsPerMillisecond)};
}

}  // namespace

LocalTime localTimeNow() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return toLocalTime(now);
}

std::optional<LocalTime> fileLastWriteTime(const std::string& hostPath) {
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    // Kept in a flag so that the descriptor is closed before either return.
    bool known = ::fstat(fd, &status) == 0;
    ::close(fd);
    if (!known) return std::nullopt;
    return toLocalTime(status.st_mtim);
}

}  // namespace vela::platform
