// Splits a large pixel operation into bands of rows run on several threads at once. Each band
// writes only its own rows of the destination, so the bytes are those of one pass.
#pragma once

#include <cstdint>
#include <functional>

namespace vela {

// Below this many pixels a thread costs more than it saves.
constexpr int64_t kMinPixelsForBands = 128 * 1024;

// Several bands per thread, so that a thread that starts late (waking one takes tens of
// microseconds on some systems) finds work left and the others do not wait for it; but none
// so small that taking it costs more than it holds.
constexpr int32_t kBandsPerThread = 4;
constexpr int64_t kMinPixelsPerBand = 16 * 1024;

// Calls work(firstRow, endRow) for bands covering [0, rows): on the calling thread alone when
// `pixels` is small, otherwise up to kBandsPerThread bands per worker thread (see
// worker_pool.h, which also says when the bands run one after another on the calling thread).
// Returns when every band is done.
void forEachRowBand(int32_t rows, int64_t pixels, const std::function<void(int32_t, int32_t)>& work);

}  // namespace vela
