// The per-pixel arithmetic of the blend and mask copies, shared by their row kernels (plain
// and SIMD) and by their pixel-by-pixel forms for frames of mixed depths.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "frame/pixel_routines.h"

namespace vela {

constexpr int32_t kFullLevel = 256;     // acopy's level that gives the second source alone
constexpr int32_t kFullOpacity = 255;   // the layer modes' opacity that gives the layer alone
constexpr uint32_t kBlueKey = 0x0000FFu;  // colour bytes that the blends leave out
constexpr uint32_t kColourBytes = 0x00FFFFFFu;
constexpr uint32_t kOpaqueAlpha = 0xFF000000u;

inline bool isBlueKey(uint32_t colour) { return (colour & kColourBytes) == kBlueKey; }

// A source alpha weighted by an acopy level: sA × level / 255, at most 255 (an opaque
// source at the full level would otherwise weigh 256, which no alpha byte holds).
inline uint32_t weightedAlpha(uint32_t alpha, int32_t level) {
    return std::min<uint32_t>(255, alpha * static_cast<uint32_t>(level) / 255);
}

// The colour bytes of a and b mixed by level (0..256): (aX × (256 − L) + bX × L) >> 8 each,
// the alpha byte mixed the same way or 0.
inline uint32_t mixByLevel(uint32_t a, uint32_t b, int32_t level, bool mixAlpha) {
    auto weight = static_cast<uint32_t>(level);
    uint32_t result = 0;
    for (int shift = 0; shift < (mixAlpha ? 32 : 24); shift += 8) {
        result |= ((channel(a, shift) * (kFullLevel - weight) + channel(b, shift) * weight) >> 8) << shift;
    }
    return result;
}

// The mask weight k (0..255) of every mask byte m: t = (((m + offset) & 0xFF) + level) ×
// sharpness, clamped; t is taken in 64 bits, so that no script value can overflow it. Kernels
// that compute k per pixel instead use t = ((m + offset) & 0xFF) × sharpness + scaledLevel in
// 32 bits, which gives the same k while |sharpness| is at most kLinearSharpnessLimit: the
// product is then under 2^24 in size, and a scaled level limited to ±2^25 is far enough
// beyond either end of the clamp.
constexpr int64_t kLinearSharpnessLimit = 65535;
constexpr int64_t kScaledLevelLimit = int64_t{1} << 25;

struct MaskWeights {
    std::array<int32_t, 256> byMask{};
    int32_t offset = 0;        // & 0xFF is all that counts
    int32_t sharpness = 0;
    int32_t scaledLevel = 0;   // level × sharpness, limited to ±kScaledLevelLimit
    bool linear = false;       // whether the 32-bit form above holds

    int32_t operator[](uint8_t m) const { return byMask[m]; }
};

inline MaskWeights maskWeights(int32_t level, int32_t offset, int32_t sharpness) {
    MaskWeights weights;
    for (int64_t m = 0; m < 256; ++m) {
        int64_t t = (((m + offset) & 0xFF) + level) * int64_t{sharpness};
        weights.byMask[static_cast<size_t>(m)] = static_cast<int32_t>(std::clamp<int64_t>(t, 0, 255));
    }
    weights.offset = offset;
    weights.sharpness = sharpness;
    weights.scaledLevel =
        static_cast<int32_t>(std::clamp(int64_t{level} * sharpness, -kScaledLevelLimit, kScaledLevelLimit));
    weights.linear = sharpness >= -kLinearSharpnessLimit && sharpness <= kLinearSharpnessLimit;
    return weights;
}

// The masked mix of the all-32-bit frames, alpha byte 0. The MMX form: (uX × (255 − k) +
// sX × k) >> 8; the other: uX + (((sX − uX) × k) >> 8), the shift rounding down.
inline uint32_t maskMix(uint32_t s, uint32_t u, int32_t k, bool mmxForm) {
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        auto sX = static_cast<int32_t>(channel(s, shift)), uX = static_cast<int32_t>(channel(u, shift));
        int32_t mixed = mmxForm ? (uX * (255 - k) + sX * k) >> 8 : uX + (((sX - uX) * k) >> 8);
        result |= static_cast<uint32_t>(mixed) << shift;
    }
    return result;
}

// The masked mix of every other frame pair: t < 1 the under pixel, t ≥ 255 the source
// pixel, otherwise (sX × t + uX × (255 − t)) / 255 with alpha byte 0.
inline uint32_t maskBlend(uint32_t s, uint32_t u, int32_t k) {
    if (k <= 0) return u;
    if (k >= 255) return s;
    auto weight = static_cast<uint32_t>(k);
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        result |= ((channel(s, shift) * weight + channel(u, shift) * (255 - weight)) / 255) << shift;
    }
    return result;
}

// The divide blend's reciprocals: R[0] = 65536, R[k] = 65536 / k; div(n, k) = (n × R[k]) >> 16.
constexpr int32_t kReciprocalCount = 257;
constexpr std::array<uint32_t, kReciprocalCount> makeReciprocals() {
    std::array<uint32_t, kReciprocalCount> table{};
    table[0] = 65536;
    for (uint32_t k = 1; k < kReciprocalCount; ++k) table[k] = 65536 / k;
    return table;
}
// Made at compile time: the same table on every run, as if filled on first use.
inline constexpr std::array<uint32_t, kReciprocalCount> reciprocals = makeReciprocals();

// The old colour byte d and the blend's e mixed by opacity, at most 255.
inline uint32_t byOpacity(uint32_t d, uint32_t e, uint32_t opacity) {
    return std::min<uint32_t>(255, (d * (255 - opacity) + e * opacity) / 255);
}

// The divide blend of one colour byte on frames whose layer has alpha: the base brightened by
// the layer, div(bX << 8, 256 − lX × lA / 255); up to 65280.
inline uint32_t divideDodge(uint32_t b, uint32_t l, uint32_t layerAlpha) {
    uint32_t k = 256 - l * layerAlpha / 255;
    return ((b << 8) * reciprocals[k]) >> 16;
}

// The overlay of one colour byte: a multiply under a dark layer byte, a screen under a light
// one, limited to 0..255 (the screen gives −1 for a black base under a layer near 128).
inline uint32_t overlayByte(uint32_t base, uint32_t layer, uint32_t layerAlpha) {
    auto a = static_cast<int32_t>(base);
    int32_t t = (static_cast<int32_t>(layer) - 128) * static_cast<int32_t>(layerAlpha);
    int32_t e = t < 0 ? ((t + 32640) * a * 2) >> 16
                      : (((a << 8) - (((t + 32640) * a) >> 8) + t) * 2 + 65280) / 256 - 256;
    return static_cast<uint32_t>(std::clamp(e, 0, 255));
}

// The additive blend of one colour byte on frames whose layer has alpha: the layer weighted
// by its alpha added to the base, mixed with the old byte by opacity, at most 255.
inline uint32_t addByte(uint32_t base, uint32_t layer, uint32_t layerAlpha, uint32_t old, uint32_t opacity) {
    return std::min<uint32_t>(255, ((base + layer * layerAlpha / 255) * opacity + old * (255 - opacity)) / 255);
}

}  // namespace vela
