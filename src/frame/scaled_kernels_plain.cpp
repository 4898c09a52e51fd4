#include "frame/scaled_kernels.h"

#include <algorithm>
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

// The squares of one colour byte of two words, mixed by a fraction (the first step of squaredMix).
int32_t mixedSquares(uint32_t first, uint32_t second, int shift, int32_t fraction) {
    auto square = [&](uint32_t colour) {
        auto byte = static_cast<int32_t>(channel(colour, shift));
        return byte * byte;
    };
    return mixStep(square(first), square(second), fraction);
}

void plainMixAlongRow(const uint8_t* sourceRow, const MagnifiedColumns& columns, int32_t count, const RowMix& mix) {
    for (int32_t i = 0; i < count; ++i) {
        uint32_t left = loadPixel32(word(sourceRow, columns.left[i])),
                 right = loadPixel32(word(sourceRow, columns.right[i]));
        int32_t fraction = columns.fractions[i];
        mix.blue[i] = mixedSquares(left, right, 0, fraction);
        mix.green[i] = mixedSquares(left, right, 8, fraction);
        mix.red[i] = mixedSquares(left, right, 16, fraction);
        mix.alpha[i] = mixStep(static_cast<int32_t>(left >> 24), static_cast<int32_t>(right >> 24), fraction);
        mix.left[i] = left;
        mix.sameAsRight[i] = left == right ? -1 : 0;
    }
}

// squaredMix's second step, from the first step's results of the two rows.
void plainMixDownColumns(const RowMix& upper, const RowMix& lower, int32_t verticalFraction, int32_t count,
                         uint8_t* destination) {
    for (int32_t i = 0; i < count; ++i) {
        if (upper.sameAsRight[i] && lower.sameAsRight[i] && upper.left[i] == lower.left[i]) {
            storePixel32(destination + i * 4, upper.left[i]);
            continue;
        }
        auto root = [&](const int32_t* top, const int32_t* bottom, int shift) {
            int32_t mixed = std::clamp(mixStep(top[i], bottom[i], verticalFraction), 0, kLargestSquare);
            return static_cast<uint32_t>(isqrt(mixed)) << shift;
        };
        auto alpha =
            static_cast<uint32_t>(std::clamp(mixStep(upper.alpha[i], lower.alpha[i], verticalFraction), 0, 255));
        storePixel32(destination + i * 4, alpha << 24 | root(upper.red, lower.red, 16) |
                                              root(upper.green, lower.green, 8) | root(upper.blue, lower.blue, 0));
    }
}

// Totals of group g: kReducedSums vectors of eight lanes, one after another.
int32_t totalAt(int32_t group, int32_t sum, int32_t lane) { return (group * kReducedSums + sum) * kScaledLanes + lane; }

void plainReduceRow(const uint8_t* sourceRow, uint32_t rowWeight, const ReducedColumns& reduced, uint32_t* totals) {
    for (int32_t group = 0; group < reduced.groups; ++group) {
        for (int32_t lane = 0; lane < kScaledLanes; ++lane) {
            uint32_t line[kReducedSums] = {};
            for (int32_t tap = reduced.tapStarts[group] + lane; tap < reduced.tapStarts[group + 1];
                 tap += kScaledLanes) {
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

constexpr ScaledKernels kPlainKernels{plainGatherWords,    plainGatherOver, plainMixAlongRow,
                                      plainMixDownColumns, plainReduceRow,  plainFinishReduced};

}  // namespace

const ScaledKernels& plainScaledKernels() { return kPlainKernels; }

MagnifiedColumns columnsFrom(const MagnifiedColumns& columns, int32_t i) {
    return {columns.left + i, columns.right + i, columns.fractions + i,
            nullptr,          nullptr,           nullptr};  // for plain kernels
}

RowMix mixFrom(const RowMix& mix, int32_t i) {
    return {mix.blue + i, mix.green + i, mix.red + i, mix.alpha + i, mix.left + i, mix.sameAsRight + i};
}

}  // namespace vela
