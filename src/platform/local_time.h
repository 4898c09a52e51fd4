// The local date and time of the host.
#pragma once

namespace vela::platform {

struct LocalTime {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

LocalTime localTimeNow();

}  // namespace vela::platform
