/*
 * Scales rows of 32-bit pixels one pixel at a time: picking source columns, fading and blending
 * them, magnifying with a filter and reducing by weighted sums. Callers reach the kernels through
 * the constant table that plainScaledKernels returns. Magnifying takes two passes in a fixed
 * order: the along-row kernel fills a RowMix for each of two source rows, then the down-column
 * kernel joins the two into pixels. Colour bytes are averaged as squares and rooted at the end,
 * alpha linearly.
 */
#include "frame/scaled_kernels.h"

#include <algorithm>
#include <cstddef>

#include "frame/pixel_routines.h"
#include "frame/scaled_mix.h"

namespace vela {

namespace {

// The column is widened before it is multiplied by 4, so the byte offset is not limited to 32
// bits.
inline const uint8_t* word(const uint8_t* row, int32_t column) { return row + static_cast<ptrdiff_t>(column) * 4; }

void plainGatherWords(const uint8_t* sourceRow, const SampledColumns& sampled, int32_t count, uint8_t* destination) {
    const int32_t* columns = sampled.columns;
    for (int32_t i = 0; i < count; ++i) {
        // A negative column has no source pixel: it is written as 0 here, whereas the Over kernels
        // leave the destination pixel alone.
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

void plainFadeWords(const uint8_t* sourceRow, const SampledColumns& sampled, int32_t count, uint32_t opacity,
                    uint8_t* destination) {
    const int32_t* columns = sampled.columns;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t colour = columns[i] < 0 ? 0 : loadPixel32(word(sourceRow, columns[i]));
        storePixel32(destination + i * 4, fadedWord(colour, opacity));
    }
}

void plainFadeOver(const uint8_t* sourceRow, const SampledColumns& sampled, int32_t count, uint32_t opacity,
                   uint8_t* destination) {
    const int32_t* columns = sampled.columns;
    for (int32_t i = 0; i < count; ++i) {
        if (columns[i] < 0) continue;
        uint32_t colour = fadedWord(loadPixel32(word(sourceRow, columns[i])), opacity);
        // The test comes after the fade, so a pixel whose alpha the opacity has brought down to 0
        // also leaves the destination as it was.
        if ((colour >> 24) != 0) storePixel32(destination + i * 4, blendOver(colour, loadPixel32(destination + i * 4)));
    }
}

// The squares of one colour byte of two words, mixed by a fraction (the first step of squaredMix).
int32_t mixedSquares(uint32_t first, uint32_t second, int shift, int32_t fraction) {
    auto square = [&](uint32_t colour) {
        auto byte = static_cast<int32_t>(channel(colour, shift));
        return byte * byte;
    };
    // Not clamped here, as plainMixDownColumns clamps after the vertical step. Bytes 100 and 200
    // with fraction 128 give 10000 + (30000 * 128 >> 8) = 25000, whose root is 158, not the linear
    // 150.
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
        // Together with left, this flag lets the second pass recognise four equal neighbours
        // without reading the source again.
        mix.sameAsRight[i] = left == right ? -1 : 0;
    }
}

// squaredMix's second step, from the first step's results of the two rows.
void plainMixDownColumns(const RowMix& upper, const RowMix& lower, int32_t verticalFraction, int32_t count,
                         uint8_t* destination) {
    for (int32_t i = 0; i < count; ++i) {
        // Four equal words would come out unchanged from the full calculation too, since the root
        // of a byte's square is that byte; the branch only saves work.
        if (upper.sameAsRight[i] && lower.sameAsRight[i] && upper.left[i] == lower.left[i]) {
            storePixel32(destination + i * 4, upper.left[i]);
            continue;
        }
        auto root = [&](const int32_t* top, const int32_t* bottom, int shift) {
            // isqrt uses its argument to index a table, so a mix that negative fractions pushed
            // outside 0 to 65025 must be brought back first.
            int32_t mixed = std::clamp(mixStep(top[i], bottom[i], verticalFraction), 0, kLargestSquare);
            return static_cast<uint32_t>(isqrt(mixed)) << shift;
        };
        auto alpha =
            static_cast<uint32_t>(std::clamp(mixStep(upper.alpha[i], lower.alpha[i], verticalFraction), 0, 255));
        storePixel32(destination + i * 4, alpha << 24 | root(upper.red, lower.red, 16) |
                                              root(upper.green, lower.green, 8) | root(upper.blue, lower.blue, 0));
    }
}

constexpr int32_t kReducedSums = 4;  // blue, green and red squares, alpha

// Sums the weighted taps of each row, then the weighted rows. Taps are interleaved by groups of
// kScaledLanes pixels: tap t of pixel i sits at tapStarts[group] + t * kScaledLanes + i %
// kScaledLanes. A tap's column is read even if its weight is 0, so it must be a valid source
// column.
void plainReduceRows(const ReducedRows& rows, const ReducedColumns& reduced, int32_t count, uint8_t* destination) {
    for (int32_t i = 0; i < count; ++i) {
        int32_t group = i / kScaledLanes;
        uint32_t total[kReducedSums] = {};
        for (int32_t row = 0; row < rows.count; ++row) {
            uint32_t line[kReducedSums] = {};
            for (int32_t tap = reduced.tapStarts[group] + i % kScaledLanes; tap < reduced.tapStarts[group + 1];
                 tap += kScaledLanes) {
                uint32_t colour = loadPixel32(word(rows.rows[row], reduced.columns[tap]));
                uint32_t weight = reduced.weights[tap];
                for (int k = 0; k < 3; ++k) line[k] += channel(colour, 8 * k) * channel(colour, 8 * k) * weight;
                line[3] += (colour >> 24) * weight;
            }
            // Shifting the line sum before applying the row weight leaves room for the product in
            // 32 bits; shifting afterwards would also change the rounding.
            for (int k = 0; k < 3; ++k) total[k] += (line[k] >> kSquareLineShift) * rows.weights[row];
            total[3] += (line[3] >> kAlphaLineShift) * rows.weights[row];
        }
        // No clamp follows, so the weights must keep alpha within 255 and each colour sum within
        // isqrt's range.
        uint32_t colour = (total[3] >> kAlphaTotalShift) << 24;
        for (int k = 0; k < 3; ++k) {
            colour |= static_cast<uint32_t>(isqrt(static_cast<int32_t>(total[k] >> kSquareTotalShift))) << (8 * k);
        }
        storePixel32(destination + i * 4, colour);
    }
}

// The entries are matched to the members of ScaledKernels by position. The two gather kernels
// share one signature, as do the two fade kernels, so swapping a pair would still compile.
constexpr ScaledKernels kPlainKernels{plainGatherWords,    plainGatherOver,     plainFadeWords, plainFadeOver,
                                      plainMixAlongRow,    plainMixDownColumns, plainReduceRows};

}  // namespace

const ScaledKernels& plainScaledKernels() { return kPlainKernels; }

// Moves the start to pixel i. The last three pointers are null, so the result suits only kernels
// that read left, right and fractions.
MagnifiedColumns columnsFrom(const MagnifiedColumns& columns, int32_t i) {
    return {columns.left + i, columns.right + i, columns.fractions + i,
            nullptr,          nullptr,           nullptr};  // for plain kernels
}

// Advances all six arrays together; use the same i as for columnsFrom, or results land at the
// wrong pixels.
RowMix mixFrom(const RowMix& mix, int32_t i) {
    return {mix.blue + i, mix.green + i, mix.red + i, mix.alpha + i, mix.left + i, mix.sameAsRight + i};
}

}  // namespace vela
