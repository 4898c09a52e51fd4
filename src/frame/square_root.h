// The integer square root of the squared-space mixes (filtered scaling, smooth text):
// sqrtTable[i] = floor(sqrt(64 i)), 1024 entries, and isqrt for 0 <= v < 65536 built on it.
#pragma once

#include <array>
#include <cstdint>

namespace vela {

constexpr int32_t kSqrtTableSize = 1024;

// Made at compile time: the table is the same on every run, as if built once at start-up.
constexpr std::array<uint8_t, kSqrtTableSize> makeSqrtTable() {
    std::array<uint8_t, kSqrtTableSize> table{};
    uint32_t root = 0;
    for (uint32_t i = 0; i < kSqrtTableSize; ++i) {
        while ((root + 1) * (root + 1) <= 64 * i) ++root;
        table[i] = static_cast<uint8_t>(root);
    }
    return table;
}

inline constexpr std::array<uint8_t, kSqrtTableSize> sqrtTable = makeSqrtTable();

// For 0 <= v < 65536: below 1024 from the table in eighths; above, the table's root of v / 64,
// corrected by one where it falls short.
constexpr int32_t isqrt(int32_t v) {
    if (v < kSqrtTableSize) return sqrtTable[v] >> 3;
    int32_t s = sqrtTable[v >> 6];
    return (s + 2) * s < v ? s + 1 : s;
}

}  // namespace vela
