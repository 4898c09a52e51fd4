#include "frame/scaled_kernels.h"

#include <cstddef>

#include "frame/pixel_routines.h"
#include "frame/scaled_mix.h"

namespace vela {

namespace {

inline const uint8_t* word(const uint8_t* row, int32_t column) { return row + static_cast<ptrdiff_t>(column) * 4; }

void plainGatherWords(const uint8_t* sourceRow, const SampledColumns& sampled, int32_t count, uint8_t* destination) {
    const int32_t* columns = sampled.columns;
    for (int32_t i = 0; i < count; ++i) {
        storePixel32(destination + i * 4, columns[i] < 0 ? 0 : loadPixel32(word(sourceRow, columns[i])));
    }
}

void plainGatherOver(const uint8_t* sourceRow, const SampledColumns& sampled, int32_t count, uint8_t* destination) {
    const int32_t* columns = sampled.columns;
    for (int32_t i = 0; i < count; ++i) {
        if (columns[i] < 0) continue;
        uint32_t colour = loadPixel32(word(sourceRow, columns[i]));
        if ((colour >> 24) != 0) storePixel32(destination + i * 4, blendOver(colour, loadPixel32(destination + i * 4)));
    }
}

void plainMagnify(const MagnifiedRow& row, int32_t count, uint8_t* destination) {
    for (int32_t i = 0; i < count; ++i) {
        uint32_t mixed = squaredMix(loadPixel32(word(row.upper, row.left[i])), loadPixel32(word(row.upper, row.right[i])),
                                    loadPixel32(word(row.lower, row.left[i])), loadPixel32(word(row.lower, row.right[i])),
                                    row.fractions[i], row.verticalFraction);
        storePixel32(destination + i * 4, mixed);
    }
}

constexpr ScaledKernels kPlainKernels{plainGatherWords, plainGatherOver, plainMagnify};

}  // namespace

const ScaledKernels& plainScaledKernels() { return kPlainKernels; }

}  // namespace vela
