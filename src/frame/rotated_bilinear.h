// The row kernels of the rotated copy between two 32-bit frames: a run of destination pixels,
// each the bilinear mix of the four source pixels around its source position, in a plain
// form and SIMD forms that gives the same bytes.
#pragma once

#include <cstdint>

#include "frame/frame.h"
#include "frame/pixel_path.h"

namespace vela {

// Source positions are in 1/2048 pixel.
constexpr int32_t kRotatedFractionBits = 11;
constexpr int32_t kRotatedOne = 1 << kRotatedFractionBits;

// A run of `count` destination pixels whose source positions are (u + k·du, v + k·dv).
// Every position of the run lies in the source's sampling window: u from −2048 to
// width·2048 − 1 and v from −2048 to height·2048 − 1, so that at least one of the four
// pixels around it is inside the source; the others read as 0.
struct BilinearRun {
    int32_t u = 0, v = 0;
    int32_t du = 0, dv = 0;
    int32_t count = 0;
};

// Writes the run's pixels to `destination` (count 32-bit pixels, left to right): with
// fx = (u >> 7) & 15 and fy = (v >> 7) & 15, each colour byte
// ((p00·(16 − fx) + p10·fx)·(16 − fy) + (p01·(16 − fx) + p11·fx)·fy) >> 8, alpha byte 0.
// The plain form reads each pixel's sources just before writing it, so it is also the one
// for a copy within one frame.
using BilinearRowKernel = void (*)(const Frame& source, const BilinearRun& run, uint8_t* destination);

void plainBilinearRow32(const Frame& source, const BilinearRun& run, uint8_t* destination);
// The SIMD form of a path this build compiles the kernel for.
template <PixelPath path>
BilinearRowKernel simdBilinearRow32();
// The kernel of a supported path.
BilinearRowKernel bilinearRow32(PixelPath path);

}  // namespace vela
