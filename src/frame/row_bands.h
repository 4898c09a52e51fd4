// Splits a large pixel operation into bands of rows run on several threads at once. Each band
// writes only its own rows of the destination, so the bytes are those of one pass.
#pragma once

#include <cstdint>
#include <functional>

namespace vela {

// Below this many pixels a thread costs more than it saves.
constexpr int64_t kMinPixelsForBands = 128 * 1024;

// Calls work(firstRow, endRow) for bands covering [0, rows): on the calling thread alone when
// `pixels` is small, otherwise one band per worker thread (see worker_pool.h, which also says
// when the bands run one after another on the calling thread). Returns when every band is done.
void forEachRowBand(int32_t rows, int64_t pixels, const std::function<void(int32_t, int32_t)>& work);

}  // namespace vela
