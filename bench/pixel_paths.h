// The pixel path a bench runs on: its first argument, "path", is the PixelPath's number (0 plain,
// 1 SSE2, 2 SSE4.1, 3 AVX2, 4 NEON). A path this processor or build does not run is skipped with a
// message. The peer is timed beside each; PIXMAN_DISABLE=ssse3 (or any pixman setting) limits
// the peer in the same way.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "frame/pixel_path.h"

namespace vela::bench {

// The values of the "path" argument: every path there is.
inline const std::vector<int64_t> kPixelPathArguments{0, 1, 2, 3, 4};

// Takes the path of the first argument; false (the run skipped) where it does not run.
inline bool choosePixelPath(benchmark::State& state) {
    auto path = static_cast<PixelPath>(state.range(0));
    if (setPixelPath(path)) return true;
    state.SkipWithError("this processor or build does not run this pixel path");
    return false;
}

}  // namespace vela::bench
