#include "sound/sample_conversion.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vela {

namespace {

constexpr int32_t kUnityLimit = 32767;
// Exponents of the float's bits: 127 + e is |x| in [2^e, 2^(e+1)).
constexpr int32_t kExponentOfOne = 127;           // |x| >= 1: the limit
constexpr int32_t kExponentOfSmallest = 127 - 15; // |x| < 2^-15: 0
constexpr int32_t kShiftBase = 127 + 23 - 15;     // mantissa >> (kShiftBase - exponent) = |x| × 2^15
constexpr int32_t kSnapLow = -32728;
constexpr int32_t kSnapHigh = 32727;

}  // namespace

int16_t unitySample(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF);
    int32_t magnitude;
    if (exponent >= kExponentOfOne) {
        magnitude = kUnityLimit;
    } else if (exponent < kExponentOfSmallest) {
        magnitude = 0;
    } else {
        magnitude = static_cast<int32_t>(((bits & 0x7FFFFF) | 0x800000) >> (kShiftBase - exponent));
    }
    return static_cast<int16_t>((bits >> 31) ? -magnitude : magnitude);
}

int16_t gainSample(float x, int32_t gain) {
    float scaled = x * 32767.0f * static_cast<float>(gain);
    if (std::isnan(scaled)) return 0;
    if (scaled <= static_cast<float>(kSnapLow - 1)) return INT16_MIN;
    if (scaled >= static_cast<float>(kSnapHigh + 1)) return INT16_MAX;
    return static_cast<int16_t>(static_cast<int32_t>(scaled));
}

#if defined(__SSE2__)
namespace {

// unitySample on four floats at once. Scaling by 2^15 is exact in floats, so truncating
// min(|x| × 32768, 32767) gives the same integer as the bit manipulation; a NaN lane comes out
// of the minimum as its second operand, the limit, as the bits say too.
__m128i unityLanes(__m128 x) {
    const __m128 magnitude = _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)));
    const __m128 scaled = _mm_min_ps(_mm_mul_ps(magnitude, _mm_set1_ps(32768.0f)), _mm_set1_ps(32767.0f));
    const __m128i value = _mm_cvttps_epi32(scaled);
    // Negate where the sign bit is set: (v ^ s) - s with s = 0 or -1.
    const __m128i sign = _mm_srai_epi32(_mm_castps_si128(x), 31);
    return _mm_sub_epi32(_mm_xor_si128(value, sign), sign);
}

void convertUnityStereoVector(const float* left, const float* right, int16_t* out, int32_t frames) {
    int32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        __m128i l = unityLanes(_mm_loadu_ps(left + i));
        __m128i r = unityLanes(_mm_loadu_ps(right + i));
        // Values are within ±32767, so the saturating pack keeps them exactly.
        __m128i low = _mm_unpacklo_epi32(l, r);
        __m128i high = _mm_unpackhi_epi32(l, r);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_packs_epi32(low, high));
    }
    for (; i < frames; ++i) {
        out[2 * i] = unitySample(left[i]);
        out[2 * i + 1] = unitySample(right[i]);
    }
}

}  // namespace
#endif

void convertUnityStereo(const float* left, const float* right, int16_t* out, int32_t frames, bool vectorPath) {
#if defined(__SSE2__)
    if (vectorPath) return convertUnityStereoVector(left, right, out, frames);
#else
    (void)vectorPath;
#endif
    for (int32_t i = 0; i < frames; ++i) {
        out[2 * i] = unitySample(left[i]);
        out[2 * i + 1] = unitySample(right[i]);
    }
}

bool vectorConversionAvailable() {
#if defined(__SSE2__)
    return true;
#else
    return false;
#endif
}

}  // namespace vela
