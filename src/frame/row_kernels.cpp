/*
 * Picks a path's kernel table, falling back to plain without AVX2 forms.
 */
#include "frame/row_kernels.h"

namespace vela {

const RowKernels& rowKernels(PixelPath path) {
    const RowKernels* avx2 = avx2RowKernels();
    return path == PixelPath::Avx2 && avx2 ? *avx2 : plainRowKernels();
}

}  // namespace vela
