#include "frame/row_bands.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace vela {

void forEachRowBand(int32_t rows, int64_t pixels, const std::function<void(int32_t, int32_t)>& work) {
    int32_t cores = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    int32_t bands = pixels < kMinPixelsForBands ? 1 : std::min({kMaxRowBandThreads, cores, rows});
    if (bands <= 1) {
        if (rows > 0) work(0, rows);
        return;
    }
    auto bandStart = [&](int32_t band) { return static_cast<int32_t>(static_cast<int64_t>(rows) * band / bands); };
    std::vector<std::jthread> helpers;
    helpers.reserve(static_cast<size_t>(bands - 1));
    for (int32_t band = 1; band < bands; ++band) {
        helpers.emplace_back([&work, first = bandStart(band), end = bandStart(band + 1)] { work(first, end); });
    }
    work(0, bandStart(1));
}  // the helpers join as they go out of scope

}  // namespace vela
