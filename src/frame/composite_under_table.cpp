#include "frame/composite_under_table.h"

namespace vela {

namespace {

constexpr int kFactorBytes = 4;
constexpr uint64_t kByte = 0xFF;

// The entry of factors g (for dX >= sX) and h (for dX < sX), as the header lays it out.
uint64_t packFactors(uint64_t g, uint64_t h) {
    uint64_t entry = 0;
    for (int j = 0; j < kFactorBytes; ++j) {
        entry |= (g >> 8 * j & kByte) << 16 * j | (h >> 8 * j & kByte) << (16 * j + 8);
    }
    return entry;
}

}  // namespace

// The division in doubles, several times faster than in 64-bit integers and as exact: the
// quotient (below 2^25) is correctly rounded, within 2^-29 of the true one, which is either an
// integer, and then exact, or at least 1 / denominator away from the integers on both sides;
// so it truncates to the true floor.
uint64_t underFactor(uint64_t numerator, uint64_t denominator) {
    uint64_t scaled = numerator << kUnderFactorShift;
    auto floor = static_cast<uint64_t>(
        static_cast<int64_t>(static_cast<double>(scaled) / static_cast<double>(denominator)));
    return floor * denominator == scaled ? floor : floor + 1;
}

const UnderFactorTable& underFactorTable(uint32_t fillAlpha) {
    // Each band thread of a large fill keeps its own, so no thread waits for another.
    thread_local UnderFactorTable table;
    if (table.fillAlpha != fillAlpha) {
        uint64_t sourceWeight = 255 * uint64_t{fillAlpha};
        for (uint64_t alpha = 0; alpha < table.factors.size(); ++alpha) {
            uint64_t w = alpha * (255 - fillAlpha);
            uint64_t k = sourceWeight + w;
            table.factors[alpha] = packFactors(underFactor(w, k), underFactor(sourceWeight, k));
        }
        table.fillAlpha = fillAlpha;
    }
    return table;
}

}  // namespace vela
