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

// Totals of group g: kReducedSums vectors of eight lanes, one after another.
int32_t totalAt(int32_t group, int32_t sum, int32_t lane) { return (group * kReducedSums + sum) * kScaledLanes + lane; }

void plainReduceRow(const uint8_t* sourceRow, uint32_t rowWeight, const ReducedColumns& reduced, uint32_t* totals) {
    for (int32_t group = 0; group < reduced.groups; ++group) {
        for (int32_t lane = 0; lane < kScaledLanes; ++lane) {
            uint32_t line[kReducedSums] = {};
            for (int32_t tap = reduced.tapStarts[group] + lane; tap < reduced.tapStarts[group + 1]; tap += kScaledLanes) {
                uint32_t colour = loadPixel32(word(sourceRow, reduced.columns[tap]));
                uint32_t weight = reduced.weights[tap];
                for (int k = 0; k < 3; ++k) line[k] += channel(colour, 8 * k) * channel(colour, 8 * k) * weight;
                line[3] += (colour >> 24) * weight;
            }
            for (int k = 0; k < 3; ++k) totals[totalAt(group, k, lane)] += (line[k] >> kSquareLineShift) * rowWeight;
            totals[totalAt(group, 3, lane)] += (line[3] >> kAlphaLineShift) * rowWeight;
        }
    }
}

void plainFinishReduced(const uint32_t* totals, int32_t groups, uint32_t* pixels) {
    for (int32_t group = 0; group < groups; ++group) {
        for (int32_t lane = 0; lane < kScaledLanes; ++lane) {
            uint32_t colour = (totals[totalAt(group, 3, lane)] >> kAlphaTotalShift) << 24;
            for (int k = 0; k < 3; ++k) {
                auto mean = static_cast<int32_t>(totals[totalAt(group, k, lane)] >> kSquareTotalShift);
                colour |= static_cast<uint32_t>(isqrt(mean)) << (8 * k);
            }
            pixels[group * kScaledLanes + lane] = colour;
        }
    }
}

constexpr ScaledKernels kPlainKernels{plainGatherWords, plainGatherOver, plainMagnify, plainReduceRow, plainFinishReduced};

}  // namespace

const ScaledKernels& plainScaledKernels() { return kPlainKernels; }

}  // namespace vela
