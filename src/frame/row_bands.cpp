#include "frame/row_bands.h"

#include <algorithm>

#include "worker_pool.h"

namespace vela {

void forEachRowBand(int32_t rows, int64_t pixels, const std::function<void(int32_t, int32_t)>& work) {
    int32_t bands = pixels < kMinPixelsForBands ? 1 : std::min(workerThreads(), rows);
    if (bands <= 1) {
        if (rows > 0) work(0, rows);
        return;
    }
    auto bandStart = [&](int32_t band) { return static_cast<int32_t>(static_cast<int64_t>(rows) * band / bands); };
    runParts(bands, [&](int32_t index) { work(bandStart(index), bandStart(index + 1)); });
}

}  // namespace vela
