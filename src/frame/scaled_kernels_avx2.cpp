// The AVX2 forms of the scaled-copy row kernels: eight destination pixels at a time, their
// source words fetched by one load and a permutation where they lie close together, else by
// gathers; the rest of a row by the plain kernels.
#include "frame/scaled_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstddef>

#include "frame/scaled_mix.h"
#include "frame/square_root.h"

#define VELA_AVX2 __attribute__((target("avx2,fma")))

namespace vela {

namespace {

constexpr int32_t kLanes = 8;
constexpr int32_t kByteMask = 0xFF;
// t / 255 for 0 <= t <= 255 × 255 is the high half of t × 0x8081, shifted right by 7.
constexpr short kDivide255Multiplier = static_cast<short>(0x8081);
constexpr int kDivide255Shift = 7;

inline ptrdiff_t bytesOf(int32_t pixels) { return static_cast<ptrdiff_t>(pixels) * 4; }

VELA_AVX2 inline __m256i load(const void* address) { return _mm256_loadu_si256(static_cast<const __m256i*>(address)); }
VELA_AVX2 inline void store(uint8_t* address, __m256i value) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(address), value);
}
VELA_AVX2 inline __m256i splat(int32_t value) { return _mm256_set1_epi32(value); }

// The words of the row at the eight columns from i: one load and a permutation where they lie
// in one window, else a gather; 0 where a column is -1.
VELA_AVX2 inline __m256i sample(const uint8_t* row, const SampledColumns& sampled, int32_t i) {
    int32_t start = sampled.windowStarts[i / kLanes];
    if (start >= 0) return _mm256_permutevar8x32_epi32(load(row + bytesOf(start)), load(sampled.windowOffsets + i));
    __m256i columns = load(sampled.columns + i);
    __m256i inside = _mm256_cmpgt_epi32(columns, splat(-1));
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(row), columns, inside, 4);
}

SampledColumns columnsFrom(const SampledColumns& sampled, int32_t i) {
    return {sampled.columns + i, nullptr, nullptr};  // the plain kernels read the columns only
}

VELA_AVX2 void avx2GatherWords(const uint8_t* sourceRow, const SampledColumns& sampled, int32_t count,
                               uint8_t* destination) {
    int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes) store(destination + bytesOf(i), sample(sourceRow, sampled, i));
    plainScaledKernels().gatherWords(sourceRow, columnsFrom(sampled, i), count - i, destination + bytesOf(i));
}

// blendOver of the eight colours' bytes (as 16-bit lanes) onto the destination's, each
// colour byte (cX × A + dX × (255 − A)) / 255: every term fits 16 bits.
VELA_AVX2 inline __m256i blendHalf(__m256i colour, __m256i under) {
    __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(colour, 0xFF), 0xFF);
    __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
    __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(colour, alpha), _mm256_mullo_epi16(under, rest));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(sum, _mm256_set1_epi16(kDivide255Multiplier)), kDivide255Shift);
}

VELA_AVX2 void avx2GatherOver(const uint8_t* sourceRow, const SampledColumns& sampled, int32_t count,
                              uint8_t* destination) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = splat(static_cast<int32_t>(0xFF000000u));
    int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        __m256i s = sample(sourceRow, sampled, i);
        __m256i transparent = _mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), zero);
        if (_mm256_movemask_epi8(transparent) == -1) continue;
        __m256i d = load(destination + bytesOf(i));
        __m256i low = blendHalf(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
        __m256i high = blendHalf(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
        __m256i mixed = _mm256_blendv_epi8(_mm256_packus_epi16(low, high), d, alphaMask);  // d's alpha byte
        store(destination + bytesOf(i), _mm256_blendv_epi8(mixed, d, transparent));
    }
    plainScaledKernels().gatherOver(sourceRow, columnsFrom(sampled, i), count - i, destination + bytesOf(i));
}

// isqrt of values 0..65025 as the table gives it: the table holds floor(sqrt(64 k)), which
// the single-precision root of an integer below 2^24 gives exactly (such a root is either
// whole or further from the next integer than the rounding reaches).
VELA_AVX2 inline __m256i tableRoot(__m256i value) {
    __m256i small = _mm256_cmpgt_epi32(splat(kSqrtTableSize), value);
    __m256i indexTimes64 =
        _mm256_blendv_epi8(_mm256_andnot_si256(splat(63), value), _mm256_slli_epi32(value, 6), small);
    __m256i root = _mm256_cvttps_epi32(_mm256_sqrt_ps(_mm256_cvtepi32_ps(indexTimes64)));
    __m256i shortOf = _mm256_cmpgt_epi32(value, _mm256_mullo_epi32(_mm256_add_epi32(root, splat(2)), root));
    __m256i large = _mm256_sub_epi32(root, shortOf);  // the comparison's true is -1
    return _mm256_blendv_epi8(large, _mm256_srli_epi32(root, 3), small);
}

VELA_AVX2 __attribute__((always_inline)) inline __m256i byteAt(__m256i words, int shift) {
    return _mm256_and_si256(_mm256_srli_epi32(words, shift), splat(kByteMask));
}

// The square of one colour byte of each word (the byte times itself, in a 32-bit lane).
VELA_AVX2 __attribute__((always_inline)) inline __m256i squareAt(__m256i words, int shift) {
    __m256i byte = byteAt(words, shift);
    return _mm256_madd_epi16(byte, byte);
}

// Words of a row at columns that all lie inside it.
VELA_AVX2 inline __m256i words(const uint8_t* row, __m256i columns) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), columns, 4);
}

// from + ((to − from) × fraction) >> 8 in each lane.
VELA_AVX2 inline __m256i step(__m256i from, __m256i to, __m256i fraction) {
    return _mm256_add_epi32(from, _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(to, from), fraction), 8));
}

VELA_AVX2 inline __m256i clampTo(__m256i value, int32_t largest) {
    return _mm256_min_epi32(_mm256_max_epi32(value, _mm256_setzero_si256()), splat(largest));
}

VELA_AVX2 void avx2MixAlongRow(const uint8_t* sourceRow, const MagnifiedColumns& columns, int32_t count,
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
VELA_AVX2 __attribute__((always_inline)) inline __m256i mixedDown(const int32_t* top, const int32_t* bottom, __m256i fy,
                                                                  int shift) {
    __m256i mixed = clampTo(step(load(top), load(bottom), fy), kLargestSquare);
    return _mm256_slli_epi32(tableRoot(mixed), shift);
}

VELA_AVX2 void avx2MixDownColumns(const RowMix& upper, const RowMix& lower, int32_t verticalFraction, int32_t count,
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
VELA_AVX2 inline __m256i weighted(__m256i value, __m256i weight) { return _mm256_mullo_epi32(value, weight); }

// total += value × weight, eight totals at a time.
VELA_AVX2 inline void addWeighted(uint32_t* total, __m256i value, __m256i weight) {
    store(reinterpret_cast<uint8_t*>(total), _mm256_add_epi32(load(total), weighted(value, weight)));
}

VELA_AVX2 void avx2ReduceRow(const uint8_t* sourceRow, uint32_t rowWeight, const ReducedColumns& reduced,
                             uint32_t* totals) {
    const __m256i rowWeights = splat(static_cast<int32_t>(rowWeight));
    for (int32_t group = 0; group < reduced.groups; ++group) {
        __m256i blue = _mm256_setzero_si256(), green = blue, red = blue, alpha = blue;
        for (int32_t tap = reduced.tapStarts[group]; tap < reduced.tapStarts[group + 1]; tap += kLanes) {
            int32_t start = reduced.windowStarts[static_cast<size_t>(tap / kLanes)];
            __m256i colour;
            if (start >= 0) {
                __m256i places = load(reduced.windowOffsets.data() + tap);
                __m256i low = _mm256_permutevar8x32_epi32(load(sourceRow + bytesOf(start)), places);
                __m256i high = _mm256_permutevar8x32_epi32(load(sourceRow + bytesOf(start + kLanes)), places);
                colour = _mm256_blendv_epi8(low, high, _mm256_cmpgt_epi32(places, splat(kLanes - 1)));
            } else {
                colour = words(sourceRow, load(reduced.columns.data() + tap));
            }
            __m256i weight = load(reduced.weights.data() + tap);
            blue = _mm256_add_epi32(blue, weighted(squareAt(colour, 0), weight));
            green = _mm256_add_epi32(green, weighted(squareAt(colour, 8), weight));
            red = _mm256_add_epi32(red, weighted(squareAt(colour, 16), weight));
            alpha = _mm256_add_epi32(alpha, weighted(_mm256_srli_epi32(colour, 24), weight));
        }
        uint32_t* groupTotals = totals + group * kReducedSums * kLanes;
        addWeighted(groupTotals, _mm256_srli_epi32(blue, kSquareLineShift), rowWeights);
        addWeighted(groupTotals + kLanes, _mm256_srli_epi32(green, kSquareLineShift), rowWeights);
        addWeighted(groupTotals + 2 * kLanes, _mm256_srli_epi32(red, kSquareLineShift), rowWeights);
        addWeighted(groupTotals + 3 * kLanes, _mm256_srli_epi32(alpha, kAlphaLineShift), rowWeights);
    }
}

VELA_AVX2 void avx2FinishReduced(const uint32_t* totals, int32_t groups, uint32_t* pixels) {
    for (int32_t group = 0; group < groups; ++group) {
        const uint32_t* groupTotals = totals + group * kReducedSums * kLanes;
        __m256i colour = _mm256_slli_epi32(_mm256_srli_epi32(load(groupTotals + 3 * kLanes), kAlphaTotalShift), 24);
        for (int k = 0; k < 3; ++k) {
            __m256i root = tableRoot(_mm256_srli_epi32(load(groupTotals + k * kLanes), kSquareTotalShift));
            colour = _mm256_or_si256(colour, _mm256_slli_epi32(root, 8 * k));
        }
        store(reinterpret_cast<uint8_t*>(pixels + group * kLanes), colour);
    }
}

constexpr ScaledKernels kAvx2Kernels{avx2GatherWords,    avx2GatherOver, avx2MixAlongRow,
                                     avx2MixDownColumns, avx2ReduceRow,  avx2FinishReduced};

}  // namespace

const ScaledKernels* avx2ScaledKernels() { return &kAvx2Kernels; }

}  // namespace vela

#else

namespace vela {

const ScaledKernels* avx2ScaledKernels() { return nullptr; }

}  // namespace vela

#endif
