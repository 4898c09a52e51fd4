// The process-wide choice between the plain per-pixel code and the SIMD forms of the row
// kernels. Both give the same bytes; the fastest form the processor runs is taken on
// first use, and tests and benchmarks may set either.
#pragma once

namespace vela {

enum class PixelPath { Plain, Avx2 };

// The path the pixel operations take now.
PixelPath pixelPath();
// Whether this processor (and this build) can run the path.
bool pixelPathSupported(PixelPath path);
// Takes the path from now on; false (and no change) when it is not supported.
bool setPixelPath(PixelPath path);

}  // namespace vela
