// Screenshots at given times of the game clock (`--screenshot-at MS:FILE.png`), timed from
// the start of the main loop as replayed events are, so that a replayed play can be checked
// against the pictures of the play it came from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace vela {

struct TimedScreenshot {
    int64_t atMs = 0;
    std::string path;
};

struct TimedScreenshots {
    std::vector<TimedScreenshot> shots;  // by time
    size_t next = 0;                     // the first one not yet due
    bool failed = false;                 // one could not be written
};

// MS:FILE; false with `why` for anything else.
bool parseScreenshotAt(std::string_view value, TimedScreenshot& shot, std::string& why);

// Adds the screenshot in time order (those of one time in the order given).
void scheduleScreenshot(TimedScreenshots& screenshots, TimedScreenshot shot);

// Writes every screenshot due at `elapsedMs`: the screen as last shown, which it still is
// until the tasks run again. A file that cannot be written is said; the game runs on.
void takeDueScreenshots(TimedScreenshots& screenshots, platform::Display& display, int64_t elapsedMs);

// Says which screenshots the run ended before; true when every one was written.
bool everyScreenshotWritten(const TimedScreenshots& screenshots);

}  // namespace vela
