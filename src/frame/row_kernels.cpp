/*
 * Turns a pixel path chosen at run time into its kernel table.
 */
#include "frame/row_kernels.h"

namespace vela {

const RowKernels& rowKernels(PixelPath path) {
    const RowKernels* simd = simdForm<const RowKernels*>(path, []<PixelPath P>() { return simdRowKernels<P>(); });
    // Null from simdForm selects the plain table.
    return simd ? *simd : plainRowKernels();
}

}  // namespace vela
