// The translucent fill onto a frame with alpha in integer steps. With a fill colour of alpha
// sA (1–254) and a pixel of alpha dA, w = dA × (255 − sA) and K = 255 × sA + w, compositeUnder
// gives each colour byte floor((255 × sA × sX + w × dX) / K), which is
//   sX + floor((dX − sX) × w / K)          where dX >= sX,
//   dX + floor((sX − dX) × 255 × sA / K)   where dX < sX,
// a base byte plus the floor of a difference d <= 255 times a fraction f with denominator K.
// The factor F = ceil(f × 2^24) gives the same floor as f: d × F / 2^24 exceeds d × f by less
// than 255 / 2^24 < 1 / 65025 <= 1 / K, and a product d × f that is not an integer lies at
// least 1 / K below the next integer.
#pragma once

#include <array>
#include <cstdint>

namespace vela {

constexpr int kUnderFactorShift = 24;

// ceil(numerator × 2^24 / denominator), for numerator <= denominator <= 65025.
uint64_t underFactor(uint64_t numerator, uint64_t denominator);

// The factors of one fill alpha for every pixel alpha, one 64-bit entry each, laid out for
// the byte shuffles of the SIMD fill: byte 2j holds byte j of F for dX >= sX and byte 2j + 1
// byte j of F for dX < sX (F has 25 bits; bit 24 is set only where F is 2^24: dA = 0 and
// dX < sX).
struct UnderFactorTable {
    uint32_t fillAlpha = 0;  // 0 until built
    std::array<uint64_t, 256> factors{};
};

// The table of fill alpha sA (1–254): built when a thread first asks for that alpha and kept,
// for that thread, until it asks for another.
const UnderFactorTable& underFactorTable(uint32_t fillAlpha);

}  // namespace vela
