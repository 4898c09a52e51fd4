// The AVX2 forms of the blend kernels: eight pixels at a time, the rest of a row by the plain
// kernels. Every form gives the plain kernel's bytes; the comments say why where the
// arithmetic differs.
#include "frame/blend_kernels.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "frame/blend_kernels_plain.h"
#include "frame/row_kernels.h"
#include "frame/simd_target.h"

namespace vela {

namespace {

constexpr int32_t kPixelsPerVector = 8;
// t / 255 for 0 <= t < 65536 is (t × 0x8081) >> 23: the high half of a 16-bit product, >> 7.
constexpr short kDivide255Multiplier = static_cast<short>(0x8081);
constexpr int kDivide255Shift = 7;
// The alpha-weighted source of fadeUnder32 is made this many pixels at a time.
constexpr int32_t kWeightedChunk = 256;

VELA_SIMD inline __m256i splat(uint32_t value) { return _mm256_set1_epi32(static_cast<int>(value)); }
VELA_SIMD inline __m256i splat16(int32_t value) { return _mm256_set1_epi16(static_cast<short>(value)); }

// The 16-bit lanes of one half of eight pixels (pixels 0, 1, 4, 5 or 2, 3, 6, 7) and back.
VELA_SIMD inline __m256i lowHalf(__m256i pixels) { return _mm256_unpacklo_epi8(pixels, _mm256_setzero_si256()); }
VELA_SIMD inline __m256i highHalf(__m256i pixels) { return _mm256_unpackhi_epi8(pixels, _mm256_setzero_si256()); }

VELA_SIMD inline __m256i divide255(__m256i sums) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(sums, splat16(kDivide255Multiplier)), kDivide255Shift);
}

VELA_SIMD inline __m256i alphaInEveryLane(__m256i half) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(half, 0xFF), 0xFF);
}

VELA_SIMD inline __m256i blueKeyLanes(__m256i pixels) {
    return _mm256_cmpeq_epi32(_mm256_and_si256(pixels, splat(kColourBytes)), splat(kBlueKey));
}

// (aX × (256 − L) + bX × L) >> 8 in 16-bit lanes: each product and the sum are at most
// 255 × 256.
VELA_SIMD inline __m256i mixHalf(__m256i a, __m256i b, __m256i keep, __m256i take) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, keep), _mm256_mullo_epi16(b, take)), 8);
}

VELA_SIMD inline __m256i mixPixels(__m256i a, __m256i b, __m256i keep, __m256i take) {
    return _mm256_packus_epi16(mixHalf(lowHalf(a), lowHalf(b), keep, take),
                               mixHalf(highHalf(a), highHalf(b), keep, take));
}

VELA_SIMD void simdCrossFade32(const uint8_t* source, uint8_t* destination, int32_t count, int32_t level) {
    __m256i keep = splat16(kFullLevel - level), take = splat16(level);
    __m256i colourBytes = splat(kColourBytes);
    int32_t i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector) {
        __m256i s = load(source + bytesOf(i));
        __m256i d = load(destination + bytesOf(i));
        __m256i mixed = _mm256_and_si256(mixPixels(d, s, keep, take), colourBytes);
        store(destination + bytesOf(i), _mm256_blendv_epi8(mixed, d, blueKeyLanes(s)));
    }
    plainCrossFade32(source + bytesOf(i), destination + bytesOf(i), count - i, level);
}

VELA_SIMD void simdMix32(const uint8_t* first, const uint8_t* second, uint8_t* destination, int32_t count,
                         int32_t level, bool mixAlpha) {
    __m256i keep = splat16(kFullLevel - level), take = splat16(level);
    __m256i kept = splat(mixAlpha ? 0xFFFFFFFFu : kColourBytes);
    int32_t i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector) {
        __m256i mixed = mixPixels(load(first + bytesOf(i)), load(second + bytesOf(i)), keep, take);
        store(destination + bytesOf(i), _mm256_and_si256(mixed, kept));
    }
    plainMix32(first + bytesOf(i), second + bytesOf(i), destination + bytesOf(i), count - i, level, mixAlpha);
}

// The weighted alpha min(255, sA × L / 255) of every lane of a half: sA × L is at most 65280.
VELA_SIMD inline __m256i weightedAlphaHalf(__m256i half, __m256i level) {
    __m256i weight = divide255(_mm256_mullo_epi16(alphaInEveryLane(half), level));
    return _mm256_min_epu16(weight, splat16(255));
}

// blendOver with the weighted alpha w: (sX × w + dX × (255 − w)) / 255, at most 255 × 255.
// Where w is 0 that is dX itself, so those pixels need no mask; the alpha lane is replaced
// by the destination's.
VELA_SIMD inline __m256i overHalf(__m256i s, __m256i d, __m256i level) {
    __m256i weight = weightedAlphaHalf(s, level);
    __m256i sums = _mm256_add_epi16(_mm256_mullo_epi16(s, weight),
                                    _mm256_mullo_epi16(d, _mm256_sub_epi16(splat16(255), weight)));
    return divide255(sums);
}

VELA_SIMD void simdFadeOver32(const uint8_t* source, uint8_t* destination, int32_t count, int32_t level) {
    __m256i levels = splat16(level);
    __m256i colourBytes = splat(kColourBytes);
    int32_t i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector) {
        __m256i s = load(source + bytesOf(i));
        __m256i d = load(destination + bytesOf(i));
        __m256i over = _mm256_packus_epi16(overHalf(lowHalf(s), lowHalf(d), levels),
                                           overHalf(highHalf(s), highHalf(d), levels));
        over = _mm256_or_si256(_mm256_and_si256(over, colourBytes), _mm256_andnot_si256(colourBytes, d));
        store(destination + bytesOf(i), _mm256_blendv_epi8(over, d, blueKeyLanes(s)));
    }
    plainFadeOver32(source + bytesOf(i), destination + bytesOf(i), count - i, level);
}

// The source with its alpha replaced by the weighted alpha, in 32-bit lanes: sA × L is at
// most 65280, so (sA × L × 0x8081) >> 23 is the quotient by 255 and fits 31 bits.
VELA_SIMD void weightAlphas(const uint8_t* source, uint8_t* weighted, int32_t count, int32_t level) {
    __m256i levels = splat(static_cast<uint32_t>(level));
    __m256i multiplier = splat(0x8081);
    __m256i colourBytes = splat(kColourBytes);
    int32_t i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector) {
        __m256i s = load(source + bytesOf(i));
        __m256i product = _mm256_mullo_epi32(_mm256_srli_epi32(s, 24), levels);
        __m256i weight = _mm256_min_epu32(_mm256_srli_epi32(_mm256_mullo_epi32(product, multiplier), 23), splat(255));
        store(weighted + bytesOf(i), _mm256_or_si256(_mm256_slli_epi32(weight, 24), _mm256_and_si256(s, colourBytes)));
    }
    for (; i < count; ++i) {
        uint32_t s = loadPixel32(source + bytesOf(i));
        storePixel32(weighted + bytesOf(i), weightedAlpha(s >> 24, level) << 24 | (s & kColourBytes));
    }
}

// The plain kernel composites the source with its weighted alpha under each pixel whose
// weight is not 0, which is what the transparent copy's compositing kernel does with a source
// of those alphas; that kernel's AVX2 form gives the plain bytes.
VELA_SIMD void simdFadeUnder32(const uint8_t* source, uint8_t* destination, int32_t count, int32_t level) {
    const RowKernels& rows = rowKernels(kSimdPath);
    alignas(32) std::array<uint8_t, kWeightedChunk * 4> weighted;
    for (int32_t done = 0; done < count; done += kWeightedChunk) {
        int32_t chunk = std::min(kWeightedChunk, count - done);
        weightAlphas(source + bytesOf(done), weighted.data(), chunk, level);
        rows.compositeOver32(weighted.data(), destination + bytesOf(done), chunk);
    }
}

// The mask bytes of eight pixels as 32-bit lanes.
VELA_SIMD inline __m256i maskBytes(const uint8_t* mask, int32_t maskStep) {
    if (maskStep == 1) return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask)));
    return _mm256_and_si256(load(mask), splat(0xFF));
}

// The weight of each pixel (a 32-bit lane) in every 16-bit lane of its pixel in both halves.
struct HalfWeights {
    __m256i low, high;
};
VELA_SIMD inline HalfWeights spreadWeights(__m256i weights) {
    __m256i pairs = _mm256_or_si256(weights, _mm256_slli_epi32(weights, 16));
    return {_mm256_unpacklo_epi32(pairs, pairs), _mm256_unpackhi_epi32(pairs, pairs)};
}

// The MMX form (uX × (255 − k) + sX × k) >> 8: the sum is at most 255 × 255.
VELA_SIMD inline __m256i maskMixMmxHalf(__m256i s, __m256i u, __m256i k) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(u, _mm256_sub_epi16(splat16(255), k)), _mm256_mullo_epi16(s, k)), 8);
}

// The other form uX + (((sX − uX) × k) >> 8) with the shift rounding down, from the
// unsigned product p = |sX − uX| × k (at most 255 × 255): p >> 8 where sX ≥ uX, else
// −((p + 255) >> 8).
VELA_SIMD inline __m256i maskMixShiftHalf(__m256i s, __m256i u, __m256i k) {
    __m256i product = _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_max_epu16(s, u), _mm256_min_epu16(s, u)), k);
    __m256i up = _mm256_add_epi16(u, _mm256_srli_epi16(product, 8));
    __m256i down = _mm256_sub_epi16(u, _mm256_srli_epi16(_mm256_add_epi16(product, splat16(255)), 8));
    return _mm256_blendv_epi8(up, down, _mm256_cmpgt_epi16(u, s));
}

// The weights are computed from the mask bytes in 32-bit lanes (see MaskWeights), which
// is cheaper than looking them up; sharpness beyond the limit takes the plain kernel.
VELA_SIMD void simdMaskMix32(const uint8_t* source, const uint8_t* under, const uint8_t* mask, int32_t maskStep,
                             uint8_t* destination, int32_t count, const MaskWeights& weights, bool mmxForm) {
    if ((maskStep != 1 && maskStep != 4) || !weights.linear) {
        return plainMaskMix32(source, under, mask, maskStep, destination, count, weights, mmxForm);
    }
    __m256i colourBytes = splat(kColourBytes);
    __m256i offset = splat(static_cast<uint32_t>(weights.offset) & 0xFF);
    __m256i sharpness = splat(static_cast<uint32_t>(weights.sharpness));
    __m256i scaledLevel = splat(static_cast<uint32_t>(weights.scaledLevel));
    __m256i byte = splat(0xFF);
    int32_t i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector) {
        __m256i m = maskBytes(mask + static_cast<ptrdiff_t>(i) * maskStep, maskStep);
        __m256i shifted = _mm256_and_si256(_mm256_add_epi32(m, offset), byte);
        __m256i t = _mm256_add_epi32(_mm256_mullo_epi32(shifted, sharpness), scaledLevel);
        HalfWeights k = spreadWeights(_mm256_min_epi32(_mm256_max_epi32(t, _mm256_setzero_si256()), byte));
        __m256i s = load(source + bytesOf(i)), u = load(under + bytesOf(i));
        __m256i low, high;
        if (mmxForm) {
            low = maskMixMmxHalf(lowHalf(s), lowHalf(u), k.low);
            high = maskMixMmxHalf(highHalf(s), highHalf(u), k.high);
        } else {
            low = maskMixShiftHalf(lowHalf(s), lowHalf(u), k.low);
            high = maskMixShiftHalf(highHalf(s), highHalf(u), k.high);
        }
        store(destination + bytesOf(i), _mm256_and_si256(_mm256_packus_epi16(low, high), colourBytes));
    }
    plainMaskMix32(source + bytesOf(i), under + bytesOf(i), mask + static_cast<ptrdiff_t>(i) * maskStep, maskStep,
                   destination + bytesOf(i), count - i, weights, mmxForm);
}

// The layer's weighted byte lX × lA / 255 in every 16-bit lane of a half (alpha lanes too).
VELA_SIMD inline __m256i weightedLayerHalf(__m256i layer) {
    return divide255(_mm256_mullo_epi16(layer, alphaInEveryLane(layer)));
}

// min(255, q × o / 255 + …): the sum q × opacity + d × (255 − opacity) of each lane, made in
// 32-bit lanes (q runs to 510, so the sum to 130050); from 255 × 255 on the quotient is 255,
// below it the sum fits 16 bits and divides exactly there.
VELA_SIMD inline __m256i limitedMixHalf(__m256i q, __m256i d, __m256i weights) {
    __m256i low = _mm256_madd_epi16(_mm256_unpacklo_epi16(q, d), weights);
    __m256i high = _mm256_madd_epi16(_mm256_unpackhi_epi16(q, d), weights);
    __m256i limit = splat(255 * 255);
    return divide255(_mm256_packus_epi32(_mm256_min_epu32(low, limit), _mm256_min_epu32(high, limit)));
}

VELA_SIMD void simdAdd32(const uint8_t* base, const uint8_t* layer, uint8_t* destination, int32_t count,
                         int32_t opacity) {
    __m256i weights = splat(static_cast<uint32_t>(opacity) | static_cast<uint32_t>(255 - opacity) << 16);
    __m256i opaque = splat(kOpaqueAlpha);
    int32_t i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector) {
        __m256i b = load(base + bytesOf(i)), l = load(layer + bytesOf(i)), d = load(destination + bytesOf(i));
        __m256i low = limitedMixHalf(_mm256_add_epi16(lowHalf(b), weightedLayerHalf(lowHalf(l))), lowHalf(d), weights);
        __m256i high =
            limitedMixHalf(_mm256_add_epi16(highHalf(b), weightedLayerHalf(highHalf(l))), highHalf(d), weights);
        store(destination + bytesOf(i), _mm256_or_si256(_mm256_packus_epi16(low, high), opaque));
    }
    plainAdd32(base + bytesOf(i), layer + bytesOf(i), destination + bytesOf(i), count - i, opacity);
}

// overlayByte in 16-bit lanes. With t = (lX − 128) × lA (−32640..32385): under a dark layer
// ((t + 32640) × 2 × aX) >> 16 is the high half of a 16-bit product; under a light one the
// inner sum n = (aX << 8) − (((t + 32640) × aX) >> 8) + t lies in 0..32894, and
// (n × 2 + 65280) / 256 − 256 limited to 0..255 is (n >> 7) − 1 limited the same way.
VELA_SIMD inline __m256i overlayHalf(__m256i a, __m256i l) {
    __m256i t = _mm256_mullo_epi16(_mm256_sub_epi16(l, splat16(128)), alphaInEveryLane(l));
    __m256i lifted = _mm256_add_epi16(t, splat16(32640));  // 0..65025, unsigned
    __m256i dark = _mm256_mulhi_epu16(_mm256_add_epi16(lifted, lifted), a);
    __m256i productShifted = _mm256_or_si256(_mm256_slli_epi16(_mm256_mulhi_epu16(lifted, a), 8),
                                             _mm256_srli_epi16(_mm256_mullo_epi16(lifted, a), 8));
    __m256i inner = _mm256_add_epi16(_mm256_sub_epi16(_mm256_slli_epi16(a, 8), productShifted), t);
    __m256i light = _mm256_sub_epi16(_mm256_srli_epi16(inner, 7), splat16(1));
    light = _mm256_min_epi16(_mm256_max_epi16(light, _mm256_setzero_si256()), splat16(255));
    return _mm256_blendv_epi8(light, dark, _mm256_cmpgt_epi16(_mm256_setzero_si256(), t));
}

// byOpacity of 8-bit values: the sum is at most 255 × 255.
VELA_SIMD inline __m256i byOpacityHalf(__m256i d, __m256i e, __m256i keep, __m256i take) {
    return divide255(_mm256_add_epi16(_mm256_mullo_epi16(d, keep), _mm256_mullo_epi16(e, take)));
}

VELA_SIMD void simdOverlay32(const uint8_t* base, const uint8_t* layer, uint8_t* destination, int32_t count,
                             int32_t opacity) {
    __m256i keep = splat16(255 - opacity), take = splat16(opacity);
    __m256i opaque = splat(kOpaqueAlpha);
    int32_t i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector) {
        __m256i b = load(base + bytesOf(i)), l = load(layer + bytesOf(i)), d = load(destination + bytesOf(i));
        __m256i low = byOpacityHalf(lowHalf(d), overlayHalf(lowHalf(b), lowHalf(l)), keep, take);
        __m256i high = byOpacityHalf(highHalf(d), overlayHalf(highHalf(b), highHalf(l)), keep, take);
        store(destination + bytesOf(i), _mm256_or_si256(_mm256_packus_epi16(low, high), opaque));
    }
    plainOverlay32(base + bytesOf(i), layer + bytesOf(i), destination + bytesOf(i), count - i, opacity);
}

// The divide blend one colour byte at a time in 32-bit lanes, the reciprocals gathered from
// their table: (bX << 8) × R[k] is under 2^32, and the mix with the old byte is limited at
// 255 × 255 before the exact 16-bit-range division.
VELA_SIMD void simdDivide32(const uint8_t* base, const uint8_t* layer, uint8_t* destination, int32_t count,
                            int32_t opacity) {
    __m256i keep = splat(static_cast<uint32_t>(255 - opacity)), take = splat(static_cast<uint32_t>(opacity));
    __m256i byte = splat(0xFF), multiplier = splat(0x8081), limit = splat(255 * 255);
    const auto* table = reinterpret_cast<const int*>(reciprocals.data());
    int32_t i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector) {
        __m256i b = load(base + bytesOf(i)), l = load(layer + bytesOf(i)), d = load(destination + bytesOf(i));
        __m256i alpha = _mm256_srli_epi32(l, 24);
        __m256i result = splat(kOpaqueAlpha);
        for (int shift = 0; shift < 24; shift += 8) {
            __m256i bX = _mm256_and_si256(_mm256_srli_epi32(b, shift), byte);
            __m256i lX = _mm256_and_si256(_mm256_srli_epi32(l, shift), byte);
            __m256i dX = _mm256_and_si256(_mm256_srli_epi32(d, shift), byte);
            __m256i weighted = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_mullo_epi32(lX, alpha), multiplier), 23);
            __m256i reciprocal = _mm256_i32gather_epi32(table, _mm256_sub_epi32(splat(256), weighted), 4);
            __m256i e = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_slli_epi32(bX, 8), reciprocal), 16);
            __m256i sum = _mm256_add_epi32(_mm256_mullo_epi32(dX, keep), _mm256_mullo_epi32(e, take));
            __m256i quotient = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_min_epu32(sum, limit), multiplier), 23);
            result = _mm256_or_si256(result, _mm256_slli_epi32(quotient, shift));
        }
        store(destination + bytesOf(i), result);
    }
    plainDivide32(base + bytesOf(i), layer + bytesOf(i), destination + bytesOf(i), count - i, opacity);
}

constexpr BlendKernels kSimdKernels{simdCrossFade32, simdFadeOver32, simdFadeUnder32, simdMix32,
                                    simdMaskMix32,   simdAdd32,      simdOverlay32,   simdDivide32};

}  // namespace

template <PixelPath path>
const BlendKernels* simdBlendKernels() {
    return &kSimdKernels;
}
template const BlendKernels* simdBlendKernels<kSimdPath>();

}  // namespace vela

