// The AVX2 forms of the scaled-copy row kernels: eight destination pixels at a time, their
// source words fetched by one load and a permutation where they lie close together, else by
// gathers; the rest of a row by the plain kernels.
#include "frame/scaled_kernels.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "frame/scaled_mix.h"
#include "frame/simd_target.h"

namespace vela {

namespace {

constexpr int32_t kLanes = 8;
constexpr int32_t kByteMask = 0xFF;
// t / 255 for 0 <= t <= 255 × 255 is the high half of t × 0x8081, shifted right by 7.
constexpr short kDivide255Multiplier = static_cast<short>(0x8081);
constexpr int kDivide255Shift = 7;

VELA_SIMD inline __m256i splat(int32_t value) { return _mm256_set1_epi32(value); }

// The words of the row at the eight columns from i: one load and a permutation where they lie
// in one window, else a gather; 0 where a column is -1.
VELA_SIMD inline __m256i sample(const uint8_t* row, const SampledColumns& sampled, int32_t i) {
    int32_t start = sampled.windowStarts[i / kLanes];
    if (start >= 0) return _mm256_permutevar8x32_epi32(load(row + bytesOf(start)), load(sampled.windowOffsets + i));
    __m256i columns = load(sampled.columns + i);
    __m256i inside = _mm256_cmpgt_epi32(columns, splat(-1));
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(row), columns, inside, 4);
}

SampledColumns columnsFrom(const SampledColumns& sampled, int32_t i) {
    return {sampled.columns + i, nullptr, nullptr};  // the plain kernels read the columns only
}

VELA_SIMD void simdGatherWords(const uint8_t* sourceRow, const SampledColumns& sampled, int32_t count,
                               uint8_t* destination) {
    int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes) store(destination + bytesOf(i), sample(sourceRow, sampled, i));
    plainScaledKernels().gatherWords(sourceRow, columnsFrom(sampled, i), count - i, destination + bytesOf(i));
}

// blendOver of the eight colours' bytes (as 16-bit lanes) onto the destination's, each
// colour byte (cX × A + dX × (255 − A)) / 255: every term fits 16 bits.
VELA_SIMD inline __m256i blendHalf(__m256i colour, __m256i under) {
    __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(colour, 0xFF), 0xFF);
    __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
    __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(colour, alpha), _mm256_mullo_epi16(under, rest));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(sum, _mm256_set1_epi16(kDivide255Multiplier)), kDivide255Shift);
}

// Draws eight words over the destination's as plotSkip does: blendOver, except where a word's
// alpha is 0.
VELA_SIMD inline void drawOver(uint8_t* destination, __m256i s) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = splat(static_cast<int32_t>(0xFF000000u));
    __m256i transparent = _mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), zero);
    if (_mm256_movemask_epi8(transparent) == -1) return;
    __m256i d = load(destination);
    __m256i low = blendHalf(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
    __m256i high = blendHalf(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
    __m256i mixed = _mm256_blendv_epi8(_mm256_packus_epi16(low, high), d, alphaMask);  // d's alpha byte
    store(destination, _mm256_blendv_epi8(mixed, d, transparent));
}

VELA_SIMD void simdGatherOver(const uint8_t* sourceRow, const SampledColumns& sampled, int32_t count,
                              uint8_t* destination) {
    int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes) drawOver(destination + bytesOf(i), sample(sourceRow, sampled, i));
    plainScaledKernels().gatherOver(sourceRow, columnsFrom(sampled, i), count - i, destination + bytesOf(i));
}

// fadedWord of eight words: A × opacity fits 16 bits, and is divided by 255 as in blendHalf.
VELA_SIMD inline __m256i faded(__m256i words, __m256i opacity) {
    __m256i alpha = _mm256_mullo_epi16(_mm256_srli_epi32(words, 24), opacity);
    alpha = _mm256_srli_epi16(_mm256_mulhi_epu16(alpha, _mm256_set1_epi16(kDivide255Multiplier)), kDivide255Shift);
    return _mm256_or_si256(_mm256_and_si256(words, splat(0xFFFFFF)), _mm256_slli_epi32(alpha, 24));
}

VELA_SIMD void simdFadeWords(const uint8_t* sourceRow, const SampledColumns& sampled, int32_t count, uint32_t opacity,
                             uint8_t* destination) {
    const __m256i opacities = splat(static_cast<int32_t>(opacity));  // the high 16 bits of each lane 0
    int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        store(destination + bytesOf(i), faded(sample(sourceRow, sampled, i), opacities));
    }
    plainScaledKernels().fadeWords(sourceRow, columnsFrom(sampled, i), count - i, opacity, destination + bytesOf(i));
}

VELA_SIMD void simdFadeOver(const uint8_t* sourceRow, const SampledColumns& sampled, int32_t count, uint32_t opacity,
                            uint8_t* destination) {
    const __m256i opacities = splat(static_cast<int32_t>(opacity));
    int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        drawOver(destination + bytesOf(i), faded(sample(sourceRow, sampled, i), opacities));
    }
    plainScaledKernels().fadeOver(sourceRow, columnsFrom(sampled, i), count - i, opacity, destination + bytesOf(i));
}

// isqrt of values 0..65535 is floor(sqrt(v)) (the table's correction step makes it exact),
// and the single-precision root of an integer below 2^24 truncates to exactly that: such a
// root is either whole or further from the next integer than the rounding reaches.
VELA_SIMD inline __m256i isqrtOf(__m256i value) {
    return _mm256_cvttps_epi32(_mm256_sqrt_ps(_mm256_cvtepi32_ps(value)));
}

VELA_SIMD __attribute__((always_inline)) inline __m256i byteAt(__m256i words, int shift) {
    return _mm256_and_si256(_mm256_srli_epi32(words, shift), splat(kByteMask));
}

// The square of one colour byte of each word (the byte times itself, in a 32-bit lane).
VELA_SIMD __attribute__((always_inline)) inline __m256i squareAt(__m256i words, int shift) {
    __m256i byte = byteAt(words, shift);
    return _mm256_madd_epi16(byte, byte);
}

// Words of a row at columns that all lie inside it.
VELA_SIMD inline __m256i words(const uint8_t* row, __m256i columns) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), columns, 4);
}

// from + ((to − from) × fraction) >> 8 in each lane.
VELA_SIMD inline __m256i step(__m256i from, __m256i to, __m256i fraction) {
    return _mm256_add_epi32(from, _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(to, from), fraction), 8));
}

VELA_SIMD inline __m256i clampTo(__m256i value, int32_t largest) {
    return _mm256_min_epi32(_mm256_max_epi32(value, _mm256_setzero_si256()), splat(largest));
}

VELA_SIMD void simdMixAlongRow(const uint8_t* sourceRow, const MagnifiedColumns& columns, int32_t count,
                               const RowMix& mix) {
    int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        __m256i left, right;
        int32_t start = columns.windowStarts[i / kLanes];
        if (start >= 0) {
            __m256i window = load(sourceRow + bytesOf(start));
            left = _mm256_permutevar8x32_epi32(window, load(columns.leftOffsets + i));
            right = _mm256_permutevar8x32_epi32(window, load(columns.rightOffsets + i));
        } else {
            left = words(sourceRow, load(columns.left + i));
            right = words(sourceRow, load(columns.right + i));
        }
        __m256i fx = load(columns.fractions + i);
        store(reinterpret_cast<uint8_t*>(mix.blue + i), step(squareAt(left, 0), squareAt(right, 0), fx));
        store(reinterpret_cast<uint8_t*>(mix.green + i), step(squareAt(left, 8), squareAt(right, 8), fx));
        store(reinterpret_cast<uint8_t*>(mix.red + i), step(squareAt(left, 16), squareAt(right, 16), fx));
        store(reinterpret_cast<uint8_t*>(mix.alpha + i),
              step(_mm256_srli_epi32(left, 24), _mm256_srli_epi32(right, 24), fx));
        store(reinterpret_cast<uint8_t*>(mix.left + i), left);
        store(reinterpret_cast<uint8_t*>(mix.sameAsRight + i), _mm256_cmpeq_epi32(left, right));
    }
    plainScaledKernels().mixAlongRow(sourceRow, columnsFrom(columns, i), count - i, mixFrom(mix, i));
}

// One colour byte of the second step, in its place in the word.
VELA_SIMD __attribute__((always_inline)) inline __m256i mixedDown(const int32_t* top, const int32_t* bottom, __m256i fy,
                                                                  int shift) {
    __m256i mixed = clampTo(step(load(top), load(bottom), fy), kLargestSquare);
    return _mm256_slli_epi32(isqrtOf(mixed), shift);
}

VELA_SIMD void simdMixDownColumns(const RowMix& upper, const RowMix& lower, int32_t verticalFraction, int32_t count,
                                  uint8_t* destination) {
    const __m256i fy = splat(verticalFraction);
    int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        __m256i first = load(upper.left + i);
        __m256i same = _mm256_and_si256(_mm256_and_si256(load(upper.sameAsRight + i), load(lower.sameAsRight + i)),
                                        _mm256_cmpeq_epi32(first, load(lower.left + i)));
        __m256i alpha = clampTo(step(load(upper.alpha + i), load(lower.alpha + i), fy), kByteMask);
        __m256i result = _mm256_or_si256(_mm256_slli_epi32(alpha, 24), mixedDown(upper.red + i, lower.red + i, fy, 16));
        result = _mm256_or_si256(result, mixedDown(upper.green + i, lower.green + i, fy, 8));
        result = _mm256_or_si256(result, mixedDown(upper.blue + i, lower.blue + i, fy, 0));
        store(destination + bytesOf(i), _mm256_blendv_epi8(result, first, same));
    }
    plainScaledKernels().mixDownColumns(mixFrom(upper, i), mixFrom(lower, i), verticalFraction, count - i,
                                        destination + bytesOf(i));
}

// Products of a sum and a weight that the reducing rules keep below 2^32.
VELA_SIMD inline __m256i weighted(__m256i value, __m256i weight) { return _mm256_mullo_epi32(value, weight); }

// The source words of one tap of eight lanes: two loads and permutations where they lie in a
// window of sixteen (a place in the window's upper half has the top bit of every byte set,
// which picks the second load), else a gather.
VELA_SIMD __attribute__((always_inline)) inline __m256i inWindow(__m256i low, __m256i high, const int32_t* places) {
    __m256i place = load(places);
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, place), _mm256_permutevar8x32_epi32(high, place), place);
}

VELA_SIMD inline __m256i tapWords(const uint8_t* row, int32_t windowStart, const int32_t* places,
                                  const int32_t* columns) {
    if (windowStart < 0) return words(row, load(columns));
    return inWindow(load(row + bytesOf(windowStart)), load(row + bytesOf(windowStart + kLanes)), places);
}

// The four sums of eight destination pixels: blue, green and red squares and alpha.
struct ReducedVectors {
    __m256i blue, green, red, alpha;
};

// A tap of whole 32-bit products: each colour byte's square and the alpha byte times the weight.
VELA_SIMD __attribute__((always_inline)) inline void addTap(ReducedVectors& line, __m256i colour, __m256i weight) {
    line.blue = _mm256_add_epi32(line.blue, weighted(squareAt(colour, 0), weight));
    line.green = _mm256_add_epi32(line.green, weighted(squareAt(colour, 8), weight));
    line.red = _mm256_add_epi32(line.red, weighted(squareAt(colour, 16), weight));
    line.alpha = _mm256_add_epi32(line.alpha, weighted(_mm256_srli_epi32(colour, 24), weight));
}

// Byte k of each word twice, as the two 16-bit halves of its lane.
VELA_SIMD __attribute__((always_inline)) inline __m256i bytePairs(__m256i words, int32_t k) {
    const __m256i wordStarts = _mm256_setr_epi32(0, 0x00040004, 0x00080008, 0x000C000C, 0, 0x00040004, 0x00080008,
                                                 0x000C000C);
    const int32_t zeroHighBytes = static_cast<int32_t>(0x80008000u);
    return _mm256_shuffle_epi8(words, _mm256_add_epi32(wordStarts, splat(k | k << 16 | zeroHighBytes)));
}

// The square of byte k of each word less 2^15, twice, as signed 16-bit halves.
VELA_SIMD __attribute__((always_inline)) inline __m256i squarePairs(__m256i words, int32_t k) {
    __m256i pairs = bytePairs(words, k);
    return _mm256_xor_si256(_mm256_mullo_epi16(pairs, pairs), _mm256_set1_epi16(static_cast<short>(0x8000)));
}

// A tap of halved weights: one multiply-add gives (square − 2^15) × weight, exactly; the
// line's bias adds the 2^15 × weight back (the sums wrap around 2^32 on the way, and end
// below it).
VELA_SIMD __attribute__((always_inline)) inline void addHalvedTap(ReducedVectors& line, __m256i colour,
                                                                  __m256i halves) {
    line.blue = _mm256_add_epi32(line.blue, _mm256_madd_epi16(squarePairs(colour, 0), halves));
    line.green = _mm256_add_epi32(line.green, _mm256_madd_epi16(squarePairs(colour, 1), halves));
    line.red = _mm256_add_epi32(line.red, _mm256_madd_epi16(squarePairs(colour, 2), halves));
    line.alpha = _mm256_add_epi32(line.alpha, _mm256_madd_epi16(bytePairs(colour, 3), halves));
}

template <bool Halved>
VELA_SIMD __attribute__((always_inline)) inline void addAnyTap(ReducedVectors& line, __m256i colour,
                                                               const uint32_t* weights) {
    if constexpr (Halved) {
        addHalvedTap(line, colour, load(weights));
    } else {
        addTap(line, colour, load(weights));
    }
}

// Four sums times a row weight: a shift where the weight is a power of two (as in the whole
// reductions by 2, 4, ...), else a multiply; the same products modulo 2^32.
VELA_SIMD __attribute__((always_inline)) inline void timesRowWeight(uint32_t weight, __m256i& first, __m256i& second,
                                                                    __m256i& third, __m256i& fourth) {
    if (std::has_single_bit(weight)) {
        __m256i shift = splat(std::countr_zero(weight));  // a shift by a vector is one instruction
        first = _mm256_sllv_epi32(first, shift);
        second = _mm256_sllv_epi32(second, shift);
        third = _mm256_sllv_epi32(third, shift);
        fourth = _mm256_sllv_epi32(fourth, shift);
        return;
    }
    __m256i factor = splat(static_cast<int32_t>(weight));
    first = weighted(first, factor);
    second = weighted(second, factor);
    third = weighted(third, factor);
    fourth = weighted(fourth, factor);
}

VELA_SIMD __attribute__((always_inline)) inline void addRow(ReducedVectors& total, const ReducedVectors& line,
                                                            uint32_t rowWeight) {
    ReducedVectors cut{_mm256_srli_epi32(line.blue, kSquareLineShift), _mm256_srli_epi32(line.green, kSquareLineShift),
                       _mm256_srli_epi32(line.red, kSquareLineShift), _mm256_srli_epi32(line.alpha, kAlphaLineShift)};
    timesRowWeight(rowWeight, cut.blue, cut.green, cut.red, cut.alpha);
    total.blue = _mm256_add_epi32(total.blue, cut.blue);
    total.green = _mm256_add_epi32(total.green, cut.green);
    total.red = _mm256_add_epi32(total.red, cut.red);
    total.alpha = _mm256_add_epi32(total.alpha, cut.alpha);
}

// The words of eight averages: the colour bytes' roots and the alpha byte.
VELA_SIMD __attribute__((always_inline)) inline __m256i wordsOf(const ReducedVectors& averages) {
    __m256i colour = _mm256_slli_epi32(averages.alpha, 24);
    colour = _mm256_or_si256(colour, _mm256_slli_epi32(isqrtOf(averages.red), 16));
    colour = _mm256_or_si256(colour, _mm256_slli_epi32(isqrtOf(averages.green), 8));
    return _mm256_or_si256(colour, isqrtOf(averages.blue));
}

VELA_SIMD __attribute__((always_inline)) inline __m256i averaged(const ReducedVectors& total) {
    return wordsOf({_mm256_srli_epi32(total.blue, kSquareTotalShift), _mm256_srli_epi32(total.green, kSquareTotalShift),
                    _mm256_srli_epi32(total.red, kSquareTotalShift), _mm256_srli_epi32(total.alpha, kAlphaTotalShift)});
}

// The averaged words of one group of eight destination pixels, its sums kept in registers
// over all its source rows.
template <bool Halved>
VELA_SIMD __attribute__((always_inline)) inline __m256i reducedGroup(const ReducedRows& rows,
                                                                     const ReducedColumns& reduced, int32_t group) {
    const int32_t* columns = reduced.columns.data();
    const uint32_t* weights = Halved ? reduced.weightHalves.data() : reduced.weights.data();
    const int32_t* windowStarts = reduced.windowStarts.data();
    const int32_t* places = reduced.windowOffsets.data();
    int32_t firstTap = reduced.tapStarts[static_cast<size_t>(group)];
    int32_t endTap = reduced.tapStarts[static_cast<size_t>(group) + 1];
    int32_t groupWindow = reduced.groupWindows[static_cast<size_t>(group)];
    __m256i zero = _mm256_setzero_si256();
    __m256i bias = Halved ? load(reduced.squareBiases.data() + group * kLanes) : zero;
    ReducedVectors total{zero, zero, zero, zero};
    for (int32_t row = 0; row < rows.count; ++row) {
        const uint8_t* sourceRow = rows.rows[row];
        ReducedVectors line{bias, bias, bias, zero};
        if (groupWindow >= 0) {  // the common case: one window, loaded once for all taps
            __m256i low = load(sourceRow + bytesOf(groupWindow));
            __m256i high = load(sourceRow + bytesOf(groupWindow + kLanes));
            for (int32_t tap = firstTap; tap < endTap; tap += kLanes) {
                addAnyTap<Halved>(line, inWindow(low, high, places + tap), weights + tap);
            }
        } else {
            for (int32_t tap = firstTap; tap < endTap; tap += kLanes) {
                addAnyTap<Halved>(line, tapWords(sourceRow, windowStarts[tap / kLanes], places + tap, columns + tap),
                                  weights + tap);
            }
        }
        addRow(total, line, rows.weights[row]);
    }
    return averaged(total);
}

// The sums of a group in the paired form, per 128-bit lane of each vector two destination
// pixels: blue and green of pixels 0, 1 | 2, 3 (from the first eight source words), red and alpha
// of the same, then the same four of pixels 4, 5 | 6, 7 (from the second eight).
struct PairedVectors {
    __m256i blueGreen, redAlpha, nextBlueGreen, nextRedAlpha;
};

VELA_SIMD __attribute__((always_inline)) inline void addPaired(PairedVectors& sums, const PairedVectors& more) {
    sums.blueGreen = _mm256_add_epi32(sums.blueGreen, more.blueGreen);
    sums.redAlpha = _mm256_add_epi32(sums.redAlpha, more.redAlpha);
    sums.nextBlueGreen = _mm256_add_epi32(sums.nextBlueGreen, more.nextBlueGreen);
    sums.nextRedAlpha = _mm256_add_epi32(sums.nextRedAlpha, more.nextRedAlpha);
}

// A weight of kPairedWeight cuts a row's sum of two squares to its half, and the sum of two
// alpha bytes to that sum times kPairedAlphaFactor / 2.
static_assert(kPairedWeight == 1u << (kSquareLineShift - 1));
constexpr int16_t kPairedAlphaFactor = static_cast<int16_t>((kPairedWeight >> kAlphaLineShift) * 2);

// Four words' pairs of sums, cut: the byte pairs of each half of the 128-bit lane are the
// two source words of one destination pixel; one multiply-add gives a pixel's two squares
// added, or its two alpha bytes added times kPairedAlphaFactor.
VELA_SIMD __attribute__((always_inline)) inline void cutPairs(__m256i words, __m256i& blueGreen, __m256i& redAlpha) {
    const __m256i blueGreenBytes = _mm256_setr_epi8(0, -1, 4, -1, 8, -1, 12, -1, 1, -1, 5, -1, 9, -1, 13, -1, 0, -1,
                                                    4, -1, 8, -1, 12, -1, 1, -1, 5, -1, 9, -1, 13, -1);
    const __m256i redAlphaBytes = _mm256_setr_epi8(2, -1, 6, -1, 10, -1, 14, -1, 3, -1, 7, -1, 11, -1, 15, -1, 2, -1,
                                                   6, -1, 10, -1, 14, -1, 3, -1, 7, -1, 11, -1, 15, -1);
    constexpr int kAlphaDwords = 0xCC;  // the upper two 32-bit lanes of each 128-bit lane
    __m256i pairs = _mm256_shuffle_epi8(words, blueGreenBytes);
    blueGreen = _mm256_srli_epi32(_mm256_madd_epi16(pairs, pairs), 1);
    pairs = _mm256_shuffle_epi8(words, redAlphaBytes);
    __m256i factors = _mm256_blend_epi32(pairs, _mm256_set1_epi16(kPairedAlphaFactor), kAlphaDwords);
    redAlpha = _mm256_srli_epi32(_mm256_madd_epi16(pairs, factors), 1);
}

// Paired groups worked on together: each group's work is one long chain from the loads to the
// roots, and independent chains side by side keep the processor busy.
constexpr int32_t kPairedGroupsAtOnce = 2;

// One source row's cut sums of a paired group from column `start`.
VELA_SIMD __attribute__((always_inline)) inline PairedVectors pairedRow(const uint8_t* row, int32_t start) {
    const uint8_t* words = row + bytesOf(start);
    PairedVectors line;
    cutPairs(load(words), line.blueGreen, line.redAlpha);
    cutPairs(load(words + bytesOf(kLanes)), line.nextBlueGreen, line.nextRedAlpha);
    return line;
}

// The words of a paired group from its sums, which times 2^weightShift are its totals.
VELA_SIMD __attribute__((always_inline)) inline __m256i pairedWords(const PairedVectors& sums, int32_t weightShift) {
    int32_t colourShift = kSquareTotalShift - weightShift, alphaShift = kAlphaTotalShift - weightShift;
    __m256i blueGreenShifts = splat(colourShift);
    __m256i redAlphaShifts = _mm256_setr_epi32(colourShift, colourShift, alphaShift, alphaShift, colourShift,
                                               colourShift, alphaShift, alphaShift);
    __m256i blueGreen = _mm256_srlv_epi32(sums.blueGreen, blueGreenShifts);
    __m256i nextBlueGreen = _mm256_srlv_epi32(sums.nextBlueGreen, blueGreenShifts);
    __m256i redAlpha = _mm256_srlv_epi32(sums.redAlpha, redAlphaShifts);
    __m256i nextRedAlpha = _mm256_srlv_epi32(sums.nextRedAlpha, redAlphaShifts);
    // Each average in the lanes of pixels 0, 1, 4, 5 | 2, 3, 6, 7, put in order at the end.
    ReducedVectors averages{_mm256_unpacklo_epi64(blueGreen, nextBlueGreen),
                            _mm256_unpackhi_epi64(blueGreen, nextBlueGreen),
                            _mm256_unpacklo_epi64(redAlpha, nextRedAlpha),
                            _mm256_unpackhi_epi64(redAlpha, nextRedAlpha)};
    constexpr int kPixelOrder = 0xD8;  // 64-bit lanes 0, 2, 1, 3
    return _mm256_permute4x64_epi64(wordsOf(averages), kPixelOrder);
}

// Where all the rows of a destination row weigh the same 2^k (whole reductions by a power of
// two, rows kept whole), k, else -1. The totals are then the rows' cut sums added up and
// shifted left by k, with nothing lost past 32 bits (the totals stay below 2^32), so that shift
// and the final one become one.
int32_t commonRowShift(const ReducedRows& rows) {
    if (rows.count == 0 || !std::has_single_bit(rows.weights[0])) return -1;
    for (int32_t row = 1; row < rows.count; ++row) {
        if (rows.weights[row] != rows.weights[0]) return -1;
    }
    return std::countr_zero(rows.weights[0]);
}

// The averaged words of `Groups` groups in the paired form, the sixteen source words of group n
// from column starts[n]; rowShift as commonRowShift gives it. Otherwise rows of equal weight
// are added up before one multiply.
template <int32_t Groups>
VELA_SIMD __attribute__((always_inline)) inline void pairedGroups(const ReducedRows& rows, const int32_t* starts,
                                                                  int32_t rowShift, __m256i* pixels) {
    for (int32_t row = 0; row < rows.nextCount; ++row) {
        for (int32_t n = 0; n < Groups; ++n) {
            _mm_prefetch(reinterpret_cast<const char*>(rows.nextRows[row] + bytesOf(starts[n])), _MM_HINT_T0);
        }
    }
    PairedVectors total[Groups];
    if (rowShift >= 0) {  // at least one row
#pragma GCC unroll 4
        for (int32_t n = 0; n < Groups; ++n) total[n] = pairedRow(rows.rows[0], starts[n]);
        for (int32_t row = 1; row < rows.count; ++row) {
#pragma GCC unroll 4
            for (int32_t n = 0; n < Groups; ++n) addPaired(total[n], pairedRow(rows.rows[row], starts[n]));
        }
#pragma GCC unroll 4
        for (int32_t n = 0; n < Groups; ++n) pixels[n] = pairedWords(total[n], rowShift);
        return;
    }
    const __m256i zero = _mm256_setzero_si256();
    PairedVectors run[Groups];
#pragma GCC unroll 4
    for (int32_t n = 0; n < Groups; ++n) total[n] = run[n] = {zero, zero, zero, zero};
    for (int32_t row = 0; row < rows.count; ++row) {
#pragma GCC unroll 4
        for (int32_t n = 0; n < Groups; ++n) addPaired(run[n], pairedRow(rows.rows[row], starts[n]));
        uint32_t weight = rows.weights[row];
        if (row + 1 < rows.count && rows.weights[row + 1] == weight) continue;
#pragma GCC unroll 4
        for (int32_t n = 0; n < Groups; ++n) {
            timesRowWeight(weight, run[n].blueGreen, run[n].redAlpha, run[n].nextBlueGreen, run[n].nextRedAlpha);
            addPaired(total[n], run[n]);
            run[n] = {zero, zero, zero, zero};
        }
    }
#pragma GCC unroll 4
    for (int32_t n = 0; n < Groups; ++n) pixels[n] = pairedWords(total[n], 0);
}

template <bool Halved>
VELA_SIMD void reduceGroups(const ReducedRows& rows, const ReducedColumns& reduced, int32_t count,
                            uint8_t* destination) {
    int32_t rowShift = commonRowShift(rows);
    for (int32_t i = 0; i < count; i += kLanes) {
        const int32_t* pairStarts = reduced.pairStarts.data() + i / kLanes;
        constexpr int32_t kManyPixels = kPairedGroupsAtOnce * kLanes;
        // (a paired group has all eight pixels: a short last group has lanes of no weight)
        if (i + kManyPixels <= count && std::all_of(pairStarts, pairStarts + kPairedGroupsAtOnce,
                                                    [](int32_t start) { return start >= 0; })) {
            __m256i pixels[kPairedGroupsAtOnce];
            pairedGroups<kPairedGroupsAtOnce>(rows, pairStarts, rowShift, pixels);
            for (int32_t n = 0; n < kPairedGroupsAtOnce; ++n) store(destination + bytesOf(i + n * kLanes), pixels[n]);
            i += kManyPixels - kLanes;
            continue;
        }
        __m256i pixels;
        if (pairStarts[0] >= 0) {
            pairedGroups<1>(rows, pairStarts, rowShift, &pixels);
        } else {
            pixels = reducedGroup<Halved>(rows, reduced, i / kLanes);
        }
        if (i + kLanes <= count) {
            store(destination + bytesOf(i), pixels);
        } else {  // the row's last pixels, fewer than eight
            alignas(32) uint32_t last[kLanes];
            store(reinterpret_cast<uint8_t*>(last), pixels);
            std::memcpy(destination + bytesOf(i), last, static_cast<size_t>(bytesOf(count - i)));
        }
    }
}

VELA_SIMD void simdReduceRows(const ReducedRows& rows, const ReducedColumns& reduced, int32_t count,
                              uint8_t* destination) {
    if (reduced.halvedWeights) {
        reduceGroups<true>(rows, reduced, count, destination);
    } else {
        reduceGroups<false>(rows, reduced, count, destination);
    }
}

constexpr ScaledKernels kSimdKernels{simdGatherWords,    simdGatherOver,     simdFadeWords, simdFadeOver,
                                     simdMixAlongRow,    simdMixDownColumns, simdReduceRows};

}  // namespace

template <PixelPath path>
const ScaledKernels* simdScaledKernels() {
    return &kSimdKernels;
}
template const ScaledKernels* simdScaledKernels<kSimdPath>();

}  // namespace vela

