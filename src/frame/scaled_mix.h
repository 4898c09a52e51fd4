// The squared-space mix of the filtered scaled copy: four neighbouring pixels weighted by the
// fractions fx and fy (in 1/256), each colour byte mixed as its square and taken back with
// isqrt, the alpha byte mixed linearly.
#pragma once

#include <algorithm>
#include <cstdint>

#include "frame/pixel_routines.h"
#include "frame/square_root.h"

namespace vela {

// The largest square of a colour byte, the end of isqrt's range that the mix uses.
constexpr int32_t kLargestSquare = 255 * 255;

// a + ((b − a) × f) >> 8, the shift rounding down.
constexpr int32_t mixStep(int32_t a, int32_t b, int32_t fraction) { return a + (((b - a) * fraction) >> 8); }

// Fractions from 0 to 255 keep every mix between its ends. A mirrored copy steps with
// negative fractions, which reach beyond the ends: the mixes are then kept to the ranges of a
// square and of a byte.
inline uint32_t squaredMix(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, int32_t fx, int32_t fy) {
    if (p00 == p10 && p00 == p01 && p00 == p11) return p00;
    auto square = [](uint32_t colour, int shift) {
        auto byte = static_cast<int32_t>(channel(colour, shift));
        return byte * byte;
    };
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int32_t top = mixStep(square(p00, shift), square(p10, shift), fx);
        int32_t bottom = mixStep(square(p01, shift), square(p11, shift), fx);
        int32_t mixed = std::clamp(mixStep(top, bottom, fy), 0, kLargestSquare);
        result |= static_cast<uint32_t>(isqrt(mixed)) << shift;
    }
    auto alphaOf = [](uint32_t colour) { return static_cast<int32_t>(colour >> 24); };
    int32_t topAlpha = mixStep(alphaOf(p00), alphaOf(p10), fx);
    int32_t bottomAlpha = mixStep(alphaOf(p01), alphaOf(p11), fx);
    auto alpha = static_cast<uint32_t>(std::clamp(mixStep(topAlpha, bottomAlpha, fy), 0, 255));
    return alpha << 24 | result;
}

}  // namespace vela
