// Exact integer arithmetic for the rotated and mapped copies. Their fixed-point positions come
// from products of script values (positions, sizes, steps) that can exceed 64 bits for
// extreme arguments, so the per-row set-up works in 128 bits; what is left per pixel fits 64.
#pragma once

#include <algorithm>
#include <cstdint>

#include "frame/wide_int.h"

namespace vela {

// Sums and products that wrap modulo 2^128 instead of overflowing: for the few terms that
// only arguments far beyond any frame can take past 128 bits.
inline WideInt wrappingAdd(WideInt a, WideInt b) {
    return static_cast<WideInt>(static_cast<UnsignedWideInt>(a) + static_cast<UnsignedWideInt>(b));
}
inline WideInt wrappingMultiply(WideInt a, WideInt b) {
    return static_cast<WideInt>(static_cast<UnsignedWideInt>(a) * static_cast<UnsignedWideInt>(b));
}

inline bool fits64(WideInt value) { return value >= INT64_MIN && value <= INT64_MAX; }

// Truncating division, in 64 bits when both fit (a 128-bit division is a slow library call);
// b must not be 0.
inline WideInt truncatingDivide(WideInt a, WideInt b) {
    if (fits64(a) && fits64(b) && !(a == INT64_MIN && b == -1)) {
        return static_cast<int64_t>(a) / static_cast<int64_t>(b);
    }
    return a / b;
}

// Rounding down and up, for divisors of either sign; b must not be 0.
inline WideInt floorDivide(WideInt a, WideInt b) {
    WideInt quotient = truncatingDivide(a, b);
    return (quotient * b != a && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}
inline WideInt ceilDivide(WideInt a, WideInt b) {
    WideInt quotient = truncatingDivide(a, b);
    return (quotient * b != a && (a < 0) == (b < 0)) ? quotient + 1 : quotient;
}

// Steps k of a half-open range [first, end).
struct StepRange {
    int64_t first = 0;
    int64_t end = 0;
    bool empty() const { return first >= end; }
};

// The steps k of `within` at which start + k·step lies in [low, high]: one run, since the
// value moves one way.
inline StepRange stepsWithin(WideInt start, WideInt step, WideInt low, WideInt high, StepRange within) {
    WideInt first = within.first, end = within.end;
    if (step == 0) {
        if (start < low || start > high) return {within.first, within.first};
        return within;
    }
    if (step > 0) {
        first = std::max(first, ceilDivide(low - start, step));
        end = std::min(end, floorDivide(high - start, step) + 1);
    } else {
        first = std::max(first, ceilDivide(high - start, step));
        end = std::min(end, floorDivide(low - start, step) + 1);
    }
    if (first >= end) return {within.first, within.first};
    return {static_cast<int64_t>(first), static_cast<int64_t>(end)};
}

inline StepRange intersection(StepRange a, StepRange b) {
    StepRange both{std::max(a.first, b.first), std::min(a.end, b.end)};
    return both.empty() ? StepRange{a.first, a.first} : both;
}

}  // namespace vela
