// The local date and time of the host, now and of a file's last write.
#pragma once

#include <optional>
#include <string>

namespace vela::platform {

struct LocalTime {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayOfWeek = 0;    // 0 = Sunday
    int millisecond = 0;  // 0-999
};

LocalTime localTimeNow();

// The last-write time of the file at a host path, in local time; none when the file cannot
// be opened for reading.
std::optional<LocalTime> fileLastWriteTime(const std::string& hostPath);

}  // namespace vela::platform
