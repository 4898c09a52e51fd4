/*
 * Chooses how many bands a job is worth, then hands their row ranges to runParts.
 */
#include "frame/row_bands.h"

#include <algorithm>

#include "worker_pool.h"

namespace vela {

void forEachRowBand(int32_t rows, int64_t pixels, const std::function<void(int32_t, int32_t)>& work) {
    int64_t bands = 1;
    if (pixels >= kMinPixelsForBands) {
        bands = std::min<int64_t>({int64_t{workerThreads()} * kBandsPerThread, pixels / kMinPixelsPerBand, rows});
    }
    if (bands <= 1) {
        if (rows > 0) work(0, rows);
        return;
    }
    // Adjacent bands share each rounded boundary, leaving no gap: 10 rows in 4 bands start at 0,
    // 2, 5, 7.
    auto bandStart = [&](int32_t band) { return static_cast<int32_t>(int64_t{rows} * band / bands); };
    runParts(static_cast<int32_t>(bands), [&](int32_t index) { work(bandStart(index), bandStart(index + 1)); });
}

}  // namespace vela
