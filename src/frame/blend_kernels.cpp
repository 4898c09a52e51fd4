/*
 * Selects the blend kernels for a pixel path.
 */
#include "frame/blend_kernels.h"

namespace vela {

const BlendKernels& blendKernels(PixelPath path) {
    // Null on non-x86 builds, so Avx2 then gets the plain kernels.
    const BlendKernels* avx2 = avx2BlendKernels();
    return path == PixelPath::Avx2 && avx2 ? *avx2 : plainBlendKernels();
}

}  // namespace vela
