/*
 * Checks that forEachRowBand hands out every row exactly once, by counting visits in one atomic
 * counter per row. The first test varies row and pixel counts on a single caller; the second calls
 * it from four threads and again from inside its own bands. Counters are read only after the calls
 * have returned.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "frame/row_bands.h"

namespace vela {
namespace {

TEST(RowBands, EveryRowIsVisitedExactlyOnce) {
    // Includes no rows at all, a single row, and fewer rows than the pixel count might suggest
    // bands for.
    for (auto [rows, pixels] : {std::pair{0, int64_t{0}}, {1, kMinPixelsForBands}, {3, kMinPixelsForBands * 4},
                                {600, int64_t{800} * 600}, {7, int64_t{10}}}) {
        std::vector<std::atomic<int>> visits(static_cast<size_t>(rows));
        forEachRowBand(rows, pixels, [&](int32_t first, int32_t end) {
            for (int32_t row = first; row < end; ++row) ++visits[static_cast<size_t>(row)];
        });
        for (const auto& count : visits) EXPECT_EQ(count.load(), 1) << rows;
    }
}

// Callers on several threads at once, and bands that ask for bands themselves: every row of
// every call is still visited exactly once.
TEST(RowBands, ConcurrentAndNestedCallsVisitEveryRowOnce) {
    constexpr int32_t kRows = 512;
    constexpr int64_t kPixels = kMinPixelsForBands * 4;
    // Each caller owns 512 counters: caller 2 uses 1024 to 1535.
    std::vector<std::atomic<int>> visits(kRows * 4);
    std::vector<std::thread> callers;
    for (int32_t caller = 0; caller < 4; ++caller) {
        // caller is captured by value because the loop changes it while the thread runs.
        callers.emplace_back([&, caller] {
            forEachRowBand(kRows, kPixels, [&](int32_t first, int32_t end) {
                // Inner rows count from 0 within the outer band, so first is added back: in a band
                // starting at 128, inner row 5 is row 133.
                forEachRowBand(end - first, kPixels, [&](int32_t innerFirst, int32_t innerEnd) {
                    for (int32_t row = first + innerFirst; row < first + innerEnd; ++row) {
                        ++visits[static_cast<size_t>(caller * kRows + row)];
                    }
                });
            });
        });
    }
    for (std::thread& caller : callers) caller.join();
    for (const auto& count : visits) EXPECT_EQ(count.load(), 1);
}

}  // namespace
}  // namespace vela
