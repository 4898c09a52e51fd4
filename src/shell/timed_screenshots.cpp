/*
 * Keeps a list of screenshots sorted by time and an index that walks it once. Requests are parsed
 * from text and inserted in order; each call with the elapsed time then writes those that are due
 * and moves the index on. At the end, the index and the failure flag together tell whether each
 * picture was written. Scheduling belongs before the first taking, since the index is not adjusted
 * on insertion.
 */
#include "shell/timed_screenshots.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "shell/screenshot.h"

namespace vela {

bool parseScreenshotAt(std::string_view value, TimedScreenshot& shot, std::string& why) {
    size_t colon = value.find(':');
    std::string_view time = value.substr(0, colon);
    int64_t atMs = -1;
    auto [end, problem] = std::from_chars(time.data(), time.data() + time.size(), atMs);
    // The number must fill everything before the first colon: "12x:a.png" fails, while
    // "1500:a:b.png" gives 1500 and the file "a:b.png".
    if (colon == std::string_view::npos || problem != std::errc() || end != time.data() + time.size() || atMs < 0 ||
        colon + 1 == value.size()) {
        why = "--screenshot-at takes MS:FILE.png (milliseconds from the start of the game, then the file), not '" +
              std::string(value) + "'";
        return false;
    }
    shot = TimedScreenshot{atMs, std::string(value.substr(colon + 1))};
    return true;
}

void scheduleScreenshot(TimedScreenshots& screenshots, TimedScreenshot shot) {
    // Finds the first later shot, so one with an equal time lands behind those already there.
    auto later = std::upper_bound(screenshots.shots.begin(), screenshots.shots.end(), shot.atMs,
                                  [](int64_t atMs, const TimedScreenshot& other) { return atMs < other.atMs; });
    screenshots.shots.insert(later, std::move(shot));
}

void takeDueScreenshots(TimedScreenshots& screenshots, platform::Display& display, int64_t elapsedMs) {
    while (screenshots.next < screenshots.shots.size() && screenshots.shots[screenshots.next].atMs <= elapsedMs) {
        std::string error;
        if (!writeScreenshot(display, screenshots.shots[screenshots.next].path, error)) {
            std::fprintf(stderr, "vela: %s\n", error.c_str());
            screenshots.failed = true;
        }
        // Moves on after a failure too, so a file that cannot be written is tried once and not on
        // every pass.
        ++screenshots.next;
    }
}

bool everyScreenshotWritten(const TimedScreenshots& screenshots) {
    for (size_t i = screenshots.next; i < screenshots.shots.size(); ++i) {
        std::fprintf(stderr, "vela: the run ended before %lld ms; no screenshot written to '%s'\n",
                     static_cast<long long>(screenshots.shots[i].atMs), screenshots.shots[i].path.c_str());
    }
    return !screenshots.failed && screenshots.next == screenshots.shots.size();
}

}  // namespace vela
