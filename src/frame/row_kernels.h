// The per-row work of the rectangle operations, in a plain form and in SIMD forms that give
// exactly the same bytes. A kernel walks `count` pixels (bytes for invert) left to right.
// Kernels with a source read each block of pixels before they write the block, so a source
// and destination row may overlap when the destination starts at or before the source.
#pragma once

#include <cstdint>

#include "frame/pixel_path.h"

namespace vela {

struct RowKernels {
    // Every pixel := colour.
    void (*fill32)(uint8_t* row, int32_t count, uint32_t colour);
    // The translucent fill on a frame without alpha: each colour byte
    // (dX × (256 − A) + cX × A) >> 8, alpha byte 0.
    void (*fade32)(uint8_t* row, int32_t count, uint32_t colour);
    // The translucent fill on a frame with alpha: every pixel composited under the colour
    // (its alpha A > 0), as compositeUnder.
    void (*compositeSolid32)(uint8_t* row, int32_t count, uint32_t colour);
    // Each pixel := source | 0xFF000000.
    void (*copyOpaque32)(const uint8_t* source, uint8_t* destination, int32_t count);
    // Each byte := 255 − source byte.
    void (*invert)(const uint8_t* source, uint8_t* destination, int32_t bytes);
    // The alpha source over a frame without alpha: alpha 0 leaves the pixel, otherwise each
    // colour byte dX + mixTable[sA][sX − dX + 256] and alpha 0xFF.
    void (*mixOpaque32)(const uint8_t* source, uint8_t* destination, int32_t count);
    // The alpha source over a frame with alpha: alpha 0 leaves the pixel, otherwise
    // compositeUnder(source, destination).
    void (*compositeOver32)(const uint8_t* source, uint8_t* destination, int32_t count);
    // The key copy: source pixels whose colour bytes are 0x00FF00 leave the pixel, others
    // are copied unchanged.
    void (*keyCopy32)(const uint8_t* source, uint8_t* destination, int32_t count);
};

const RowKernels& plainRowKernels();
// The SIMD form of a path this build compiles the kernels for.
template <PixelPath path>
const RowKernels* simdRowKernels();
// The kernels of a supported path.
const RowKernels& rowKernels(PixelPath path);

}  // namespace vela
