// The AVX2 forms of the row kernels: eight pixels at a time, the rest of a row by the plain
// kernels. Every form gives the plain kernel's bytes; the comments say why where the
// arithmetic differs.
#include "frame/row_kernels.h"

#include <cstddef>

#include "frame/composite_under_table.h"
#include "frame/row_kernels_plain.h"
#include "frame/simd_target.h"

namespace vela {

namespace {

constexpr int32_t kPixelsPerVector = 8;
constexpr int32_t kBytesPerVector = 32;
constexpr uint32_t kAlphaMask = 0xFF000000u;
constexpr uint32_t kColourMask = 0x00FFFFFFu;
constexpr uint32_t kGreenKey = 0x0000FF00u;
// t / 255 for 0 <= t <= 255 × 255 is (t × 0x8081) >> 23: the high half of a 16-bit product, >> 7.
constexpr short kDivide255Multiplier = static_cast<short>(0x8081);
constexpr int kDivide255Shift = 7;
// A little above 1 / 255, so that k × it truncates to k / 255 for 0 <= k <= 255 × 255.
constexpr float kInverse255Raised = (1.0f / 255.0f) * (1.0f + 0x1p-20f);
// Adding 1.5 × 2^23 rounds a float in [0, 2^22) to an integer, kept in the low mantissa bits.
constexpr float kRoundingMagic = 0x1.8p23f;

VELA_SIMD inline __m256i splat(uint32_t value) { return _mm256_set1_epi32(static_cast<int>(value)); }
VELA_SIMD inline bool allSet(__m256i mask) { return _mm256_movemask_epi8(mask) == -1; }

VELA_SIMD void simdFill32(uint8_t* row, int32_t count, uint32_t colour) {
    __m256i value = splat(colour);
    int32_t i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector) store(row + bytesOf(i), value);
    plainFill32(row + bytesOf(i), count - i, colour);
}

// In 16-bit lanes every term fits: dX × (256 − A) + cX × A is at most 255 × 256.
VELA_SIMD void simdFade32(uint8_t* row, int32_t count, uint32_t colour) {
    uint32_t alpha = colour >> 24;
    __m256i keep = _mm256_set1_epi16(static_cast<short>(256 - alpha));
    auto term = [&](int shift) { return static_cast<uint64_t>(((colour >> shift) & 0xFF) * alpha); };
    __m256i added = _mm256_set1_epi64x(static_cast<long long>(term(0) | term(8) << 16 | term(16) << 32));
    __m256i zero = _mm256_setzero_si256();
    __m256i colourBytes = splat(kColourMask);
    int32_t i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector) {
        __m256i d = load(row + bytesOf(i));
        __m256i low = _mm256_unpacklo_epi8(d, zero);
        __m256i high = _mm256_unpackhi_epi8(d, zero);
        low = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(low, keep), added), 8);
        high = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(high, keep), added), 8);
        store(row + bytesOf(i), _mm256_and_si256(_mm256_packus_epi16(low, high), colourBytes));
    }
    plainFade32(row + bytesOf(i), count - i, colour);
}

// compositeUnder in single-precision lanes. Every product and sum below is an integer under
// 2^24, so exact; only the quotient n / k is estimated. The hardware reciprocal of k is within
// a relative 1.5 × 2^-12 of 1 / k, and n / k is at most 255, so n times it is within 0.1 of
// n / k: rounded to the nearest integer it is the true quotient or one more, and the exact
// remainder n − q × k tells which.
struct UnderTerms {
    __m256 sourceWeight;       // 255 × sA
    __m256 destinationWeight;  // 255 − sA
    __m256 sourceColour[3];    // sX × 255 × sA for blue, green, red
};

// The byte shuffle that moves byte `from` of every 32-bit lane to byte `to` and clears the
// lane's other bytes.
VELA_SIMD inline __m256i moveLaneByte(int from, int to) {
    alignas(32) int8_t control[kBytesPerVector];
    for (int i = 0; i < kBytesPerVector; ++i) {
        control[i] = static_cast<int8_t>(i % 4 == to ? i % 16 - to + from : -128);
    }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(control));
}

// The shuffles that take colour byte c of each pixel out to a lane of its own, and back.
struct ChannelShuffles {
    __m256i take[3];
    __m256i put[3];
};

VELA_SIMD inline ChannelShuffles channelShuffles() {
    ChannelShuffles shuffles;
    for (int channel = 0; channel < 3; ++channel) {
        shuffles.take[channel] = moveLaneByte(channel, 0);
        shuffles.put[channel] = moveLaneByte(0, channel);
    }
    return shuffles;
}

VELA_SIMD inline __m256i compositeUnderChannel(__m256i d, const ChannelShuffles& shuffles, int channel, __m256 p,
                                               __m256 k, __m256 reciprocal, __m256 sourceColour) {
    __m256i dX = _mm256_shuffle_epi8(d, shuffles.take[channel]);
    __m256 magic = _mm256_set1_ps(kRoundingMagic);
    __m256 n = _mm256_fmadd_ps(_mm256_cvtepi32_ps(dX), p, sourceColour);  // at most 255 × k
    __m256 rounded = _mm256_fmadd_ps(n, reciprocal, magic);
    __m256 remainder = _mm256_fnmadd_ps(_mm256_sub_ps(rounded, magic), k, n);
    __m256 tooHigh = _mm256_cmp_ps(remainder, _mm256_setzero_ps(), _CMP_LT_OQ);
    // The quotient is the low byte of the rounded float's bits; one less where it was too high.
    __m256i quotient = _mm256_add_epi32(_mm256_castps_si256(rounded), _mm256_castps_si256(tooHigh));
    return _mm256_shuffle_epi8(quotient, shuffles.put[channel]);
}

VELA_SIMD inline __m256i compositeUnderVector(__m256i d, const UnderTerms& s, const ChannelShuffles& shuffles) {
    __m256 dA = _mm256_cvtepi32_ps(_mm256_srli_epi32(d, 24));
    __m256 p = _mm256_mul_ps(s.destinationWeight, dA);  // (255 − sA) × dA
    __m256 k = _mm256_add_ps(p, s.sourceWeight);
    __m256 reciprocal = _mm256_rcp_ps(k);
    __m256i alpha = _mm256_slli_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(k, _mm256_set1_ps(kInverse255Raised))), 24);
    __m256i blue = compositeUnderChannel(d, shuffles, 0, p, k, reciprocal, s.sourceColour[0]);
    __m256i green = compositeUnderChannel(d, shuffles, 1, p, k, reciprocal, s.sourceColour[1]);
    __m256i red = compositeUnderChannel(d, shuffles, 2, p, k, reciprocal, s.sourceColour[2]);
    return _mm256_or_si256(_mm256_or_si256(alpha, blue), _mm256_or_si256(green, red));
}

// Under an opaque destination k is 255 × 255 and compositeUnder is, per colour byte,
// (sX × sA + dX × (255 − sA)) / 255 with alpha 255: in 16-bit lanes that sum is at most
// 255 × 255, and the division the 0x8081 multiplication. `alpha` holds sA in every lane of
// its pixel (its alpha lane included, where the result is replaced by 255).
VELA_SIMD inline __m256i overOpaqueHalf(__m256i s, __m256i d, __m256i alpha) {
    __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(s, alpha),
                                   _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha)));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(sum, _mm256_set1_epi16(kDivide255Multiplier)), kDivide255Shift);
}

VELA_SIMD inline __m256i alphaInEveryLane(__m256i pixels16) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pixels16, 0xFF), 0xFF);
}

VELA_SIMD inline __m256i overOpaque(__m256i s, __m256i d) {
    __m256i zero = _mm256_setzero_si256();
    __m256i sLow = _mm256_unpacklo_epi8(s, zero), sHigh = _mm256_unpackhi_epi8(s, zero);
    __m256i low = overOpaqueHalf(sLow, _mm256_unpacklo_epi8(d, zero), alphaInEveryLane(sLow));
    __m256i high = overOpaqueHalf(sHigh, _mm256_unpackhi_epi8(d, zero), alphaInEveryLane(sHigh));
    return _mm256_or_si256(_mm256_packus_epi16(low, high), splat(kAlphaMask));
}

// The translucent fill's mixed blocks in 16-bit lanes, half a block (four pixels) at a time as
// unpacking gives it: each colour byte is min(dX, sX) + (|dX − sX| × F) >> 24 with F the
// pixel's factor for dX >= sX or for dX < sX (composite_under_table.h). The byte shuffles
// take F from the pixel's table entry: its even bytes for dX >= sX, and one byte on, its odd
// bytes, where the comparison's −1 is subtracted from the shuffle. The product is F's bits
// 16–24 times the difference plus the high half of its low 16 bits times it, which is
// floor(|dX − sX| × F / 2^16) and below 2^16 because the quotient is at most 255. The alpha
// lane takes the same steps with sX = 255 and the factor of sA / 255 (its shuffle only clears,
// one byte on or not): K / 255 is dA + floor((255 − dA) × sA / 255).
struct SolidUnderTerms {
    __m256i source;               // sB, sG, sR, 255 in the lanes of each pixel
    __m256i lowShuffle;           // F's low 16 bits for dX >= sX; cleared in the alpha lane
    __m256i highShuffle;          // F's bits 16–24 for dX >= sX; cleared in the alpha lane
    __m256i alphaLow, alphaHigh;  // the alpha lane's factor, 0 in the colour lanes
};

constexpr int kFactorEntryBytes = 8;
constexpr int kZeroingShuffle = -128;
constexpr int kAlphaByte = 3;  // of a pixel in memory, and its lane once unpacked

// Four 16-bit lanes (blue, green, red, alpha) repeated for every pixel.
VELA_SIMD inline __m256i pixelLanes(uint64_t blue, uint64_t green, uint64_t red, uint64_t alpha) {
    return _mm256_set1_epi64x(static_cast<long long>(blue | green << 16 | red << 32 | alpha << 48));
}

VELA_SIMD inline SolidUnderTerms solidUnderTerms(uint32_t colour) {
    alignas(32) int8_t low[kBytesPerVector], high[kBytesPerVector];
    for (int i = 0; i < kBytesPerVector; ++i) {
        int lane = i % kFactorEntryBytes / 2, entry = i % 16 / kFactorEntryBytes * kFactorEntryBytes, byte = i % 2;
        bool alphaLane = lane == kAlphaByte;
        low[i] = static_cast<int8_t>(alphaLane ? kZeroingShuffle : entry + 2 * byte);
        high[i] = static_cast<int8_t>(alphaLane ? kZeroingShuffle : entry + 4 + 2 * byte);
    }
    uint64_t alphaFactor = underFactor(colour >> 24, 255);
    SolidUnderTerms terms;
    terms.source = pixelLanes(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF, 255);
    terms.lowShuffle = _mm256_load_si256(reinterpret_cast<const __m256i*>(low));
    terms.highShuffle = _mm256_load_si256(reinterpret_cast<const __m256i*>(high));
    terms.alphaLow = pixelLanes(0, 0, 0, alphaFactor & 0xFFFF);
    terms.alphaHigh = pixelLanes(0, 0, 0, alphaFactor >> 16);
    return terms;
}

VELA_SIMD inline __m256i broadcastFactors(const uint64_t* factors, const uint8_t* alphas, int pixel) {
    return _mm256_set1_epi64x(static_cast<long long>(factors[alphas[bytesOf(pixel)]]));
}

// The table entries of pixels first, first + 1, first + 4 and first + 5 of a block, in the
// order of the pixels in the half that unpacking gives (first 0: the low bytes, 2: the high).
// Broadcast loads and blends (odd 64-bit lanes from the second, then the upper 128 bits from
// the back pair) keep the shuffle port free; a gather is far slower on many processors.
VELA_SIMD inline __m256i factorsOfHalf(const uint64_t* factors, const uint8_t* alphas, int first) {
    __m256i front = _mm256_blend_epi32(broadcastFactors(factors, alphas, first),
                                       broadcastFactors(factors, alphas, first + 1), 0xCC);
    __m256i back = _mm256_blend_epi32(broadcastFactors(factors, alphas, first + 4),
                                      broadcastFactors(factors, alphas, first + 5), 0xCC);
    return _mm256_blend_epi32(front, back, 0xF0);
}

VELA_SIMD inline __m256i solidUnderHalf(__m256i d, __m256i factors, const SolidUnderTerms& terms) {
    __m256i base = _mm256_min_epu16(d, terms.source);
    __m256i difference = _mm256_sub_epi16(_mm256_max_epu16(d, terms.source), base);
    __m256i below = _mm256_cmpgt_epi16(terms.source, d);  // all ones (−1) in lanes where dX < sX
    __m256i low = _mm256_shuffle_epi8(factors, _mm256_sub_epi8(terms.lowShuffle, below));
    __m256i high = _mm256_shuffle_epi8(factors, _mm256_sub_epi8(terms.highShuffle, below));
    low = _mm256_or_si256(low, terms.alphaLow);
    high = _mm256_or_si256(high, terms.alphaHigh);
    __m256i product = _mm256_add_epi16(_mm256_mullo_epi16(difference, high), _mm256_mulhi_epu16(difference, low));
    return _mm256_add_epi16(base, _mm256_srli_epi16(product, kUnderFactorShift - 16));
}

// Whole blocks of transparent or opaque destination pixels, which real frames are mostly
// made of, take shorter exact forms: under a transparent pixel the result is the source
// colour itself, under an opaque one overOpaque. An opaque colour covers every pixel; a row
// shorter than a block needs no factor table.
VELA_SIMD void simdCompositeSolid32(uint8_t* row, int32_t count, uint32_t colour) {
    uint32_t alpha = colour >> 24;
    if (alpha == 255) {
        simdFill32(row, count, colour);
        return;
    }
    if (count < kPixelsPerVector) {
        plainCompositeSolid32(row, count, colour);
        return;
    }
    const uint64_t* factors = underFactorTable(alpha).factors.data();
    SolidUnderTerms terms = solidUnderTerms(colour);
    __m256i source = splat(colour);
    __m256i alphaMask = splat(kAlphaMask);
    __m256i zero = _mm256_setzero_si256();
    int32_t i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector) {
        uint8_t* pixels = row + bytesOf(i);
        __m256i d = load(pixels);
        if (_mm256_testz_si256(d, alphaMask)) {
            store(pixels, source);
        } else if (_mm256_testc_si256(d, alphaMask)) {
            store(pixels, overOpaque(source, d));
        } else if (kSimdPath == PixelPath::Sse2) {
            // The mixed blocks' byte shuffles are emulated a byte at a time without SSSE3:
            // the plain form is faster there.
            plainCompositeSolid32(pixels, kPixelsPerVector, colour);
        } else {
            const uint8_t* alphas = pixels + kAlphaByte;
            __m256i low = solidUnderHalf(_mm256_unpacklo_epi8(d, zero), factorsOfHalf(factors, alphas, 0), terms);
            __m256i high = solidUnderHalf(_mm256_unpackhi_epi8(d, zero), factorsOfHalf(factors, alphas, 2), terms);
            store(pixels, _mm256_packus_epi16(low, high));
        }
    }
    plainCompositeSolid32(row + bytesOf(i), count - i, colour);
}

// Lanes with source alpha 0 compute nonsense (k may be 0) and are then left as they were.
// An opaque source gives itself.
VELA_SIMD void simdCompositeOver32(const uint8_t* source, uint8_t* destination, int32_t count) {
    __m256i alphaMask = splat(kAlphaMask);
    __m256i zero = _mm256_setzero_si256();
    ChannelShuffles shuffles = channelShuffles();
    int32_t i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector) {
        __m256i s = load(source + bytesOf(i));
        __m256i sourceAlphas = _mm256_and_si256(s, alphaMask);
        __m256i transparent = _mm256_cmpeq_epi32(sourceAlphas, zero);
        if (allSet(transparent)) continue;
        if (allSet(_mm256_cmpeq_epi32(sourceAlphas, alphaMask))) {
            store(destination + bytesOf(i), s);
            continue;
        }
        __m256i d = load(destination + bytesOf(i));
        __m256i destinationAlphas = _mm256_and_si256(d, alphaMask);
        __m256i composite;
        if (allSet(_mm256_cmpeq_epi32(destinationAlphas, zero))) {
            composite = s;
        } else if (allSet(_mm256_cmpeq_epi32(destinationAlphas, alphaMask))) {
            composite = overOpaque(s, d);
        } else {
            __m256 sA = _mm256_cvtepi32_ps(_mm256_srli_epi32(s, 24));
            UnderTerms terms;
            terms.sourceWeight = _mm256_mul_ps(sA, _mm256_set1_ps(255));
            terms.destinationWeight = _mm256_sub_ps(_mm256_set1_ps(255), sA);
            for (int channel = 0; channel < 3; ++channel) {
                __m256i sX = _mm256_shuffle_epi8(s, shuffles.take[channel]);
                terms.sourceColour[channel] = _mm256_mul_ps(_mm256_cvtepi32_ps(sX), terms.sourceWeight);
            }
            composite = compositeUnderVector(d, terms, shuffles);
        }
        store(destination + bytesOf(i), _mm256_blendv_epi8(composite, d, transparent));
    }
    plainCompositeOver32(source + bytesOf(i), destination + bytesOf(i), count - i);
}

VELA_SIMD void simdCopyOpaque32(const uint8_t* source, uint8_t* destination, int32_t count) {
    __m256i alphaMask = splat(kAlphaMask);
    int32_t i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector) {
        store(destination + bytesOf(i), _mm256_or_si256(load(source + bytesOf(i)), alphaMask));
    }
    plainCopyOpaque32(source + bytesOf(i), destination + bytesOf(i), count - i);
}

VELA_SIMD void simdInvert(const uint8_t* source, uint8_t* destination, int32_t bytes) {
    __m256i ones = _mm256_set1_epi32(-1);
    int32_t i = 0;
    for (; i + kBytesPerVector <= bytes; i += kBytesPerVector) {
        store(destination + i, _mm256_xor_si256(load(source + i), ones));
    }
    plainInvert(source + i, destination + i, bytes - i);
}

// One half of the pixels in 16-bit lanes: dX + (sA × (sX − dX)) / 255 truncated toward zero,
// from |sX − dX| and the sign put back, which is the mix table's entry.
VELA_SIMD inline __m256i mixHalf(__m256i s, __m256i d) {
    __m256i alpha = alphaInEveryLane(s);
    __m256i difference = _mm256_sub_epi16(_mm256_max_epu16(s, d), _mm256_min_epu16(s, d));
    __m256i product = _mm256_mullo_epi16(difference, alpha);
    __m256i quotient = _mm256_srli_epi16(_mm256_mulhi_epu16(product, _mm256_set1_epi16(kDivide255Multiplier)),
                                         kDivide255Shift);
    __m256i negative = _mm256_cmpgt_epi16(d, s);
    return _mm256_sub_epi16(_mm256_add_epi16(d, _mm256_xor_si256(quotient, negative)), negative);
}

// Alpha 255 gives s itself: the mix is then exactly sX.
VELA_SIMD void simdMixOpaque32(const uint8_t* source, uint8_t* destination, int32_t count) {
    __m256i alphaMask = splat(kAlphaMask);
    __m256i zero = _mm256_setzero_si256();
    int32_t i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector) {
        __m256i s = load(source + bytesOf(i));
        __m256i alphas = _mm256_and_si256(s, alphaMask);
        __m256i transparent = _mm256_cmpeq_epi32(alphas, zero);
        if (allSet(transparent)) continue;
        if (allSet(_mm256_cmpeq_epi32(alphas, alphaMask))) {
            store(destination + bytesOf(i), s);
            continue;
        }
        __m256i d = load(destination + bytesOf(i));
        __m256i low = mixHalf(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
        __m256i high = mixHalf(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
        __m256i mixed = _mm256_or_si256(_mm256_packus_epi16(low, high), alphaMask);
        store(destination + bytesOf(i), _mm256_blendv_epi8(mixed, d, transparent));
    }
    plainMixOpaque32(source + bytesOf(i), destination + bytesOf(i), count - i);
}

VELA_SIMD void simdKeyCopy32(const uint8_t* source, uint8_t* destination, int32_t count) {
    __m256i colourMask = splat(kColourMask);
    __m256i key = splat(kGreenKey);
    int32_t i = 0;
    for (; i + kPixelsPerVector <= count; i += kPixelsPerVector) {
        __m256i s = load(source + bytesOf(i));
        __m256i d = load(destination + bytesOf(i));
        __m256i keyed = _mm256_cmpeq_epi32(_mm256_and_si256(s, colourMask), key);
        store(destination + bytesOf(i), _mm256_blendv_epi8(s, d, keyed));
    }
    plainKeyCopy32(source + bytesOf(i), destination + bytesOf(i), count - i);
}

constexpr RowKernels kSimdKernels{simdFill32,       simdFade32,      simdCompositeSolid32,
                                  simdCopyOpaque32, simdInvert,      simdMixOpaque32,
                                  simdCompositeOver32, simdKeyCopy32};

}  // namespace

template <PixelPath path>
const RowKernels* simdRowKernels() {
    return &kSimdKernels;
}
template const RowKernels* simdRowKernels<kSimdPath>();

}  // namespace vela

