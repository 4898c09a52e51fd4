/*
 * Turns the pixel path read at run time into a compile-time kernel choice.
 */
#include "frame/scaled_kernels.h"

namespace vela {

const ScaledKernels* currentScaledKernels() {
    return simdForm<const ScaledKernels*>(pixelPath(), []<PixelPath P>() { return simdScaledKernels<P>(); });
}

}  // namespace vela
