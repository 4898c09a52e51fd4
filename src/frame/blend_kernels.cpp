/*
 * Maps a pixel path to its shared table of blend kernels.
 */
#include "frame/blend_kernels.h"

namespace vela {

const BlendKernels& blendKernels(PixelPath path) {
    const BlendKernels* simd = simdForm<const BlendKernels*>(path, []<PixelPath P>() { return simdBlendKernels<P>(); });
    // Null from simdForm selects the plain table.
    return simd ? *simd : plainBlendKernels();
}

}  // namespace vela
