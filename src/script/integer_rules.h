// The operators' results on two integers: for the operators themselves, their shortcuts,
// and the fused sequences that keep integers out of the pool.
#pragma once

#include <cstdint>

#include "script/opcodes.h"

namespace vela {

// Integer arithmetic wraps modulo 2^32, as the processor does; unsigned arithmetic keeps
// it free of undefined behaviour.
constexpr int32_t wrapped(uint32_t bits) { return static_cast<int32_t>(bits); }
constexpr uint32_t bitsOf(int32_t number) { return static_cast<uint32_t>(number); }

using IntegerRule = int32_t (*)(int32_t left, int32_t right);

constexpr int32_t addIntegers(int32_t left, int32_t right) { return wrapped(bitsOf(left) + bitsOf(right)); }
constexpr int32_t subtractIntegers(int32_t left, int32_t right) { return wrapped(bitsOf(left) - bitsOf(right)); }
constexpr int32_t multiplyIntegers(int32_t left, int32_t right) { return wrapped(bitsOf(left) * bitsOf(right)); }

constexpr int32_t integerGreater(int32_t x, int32_t y) { return x > y ? 1 : 0; }

// Comparison k of two operands, `isGreater` telling whether one is greater than the other.
template <int k, typename Operand, typename Greater>
int32_t comparison(Operand left, Operand right, Greater isGreater) {
    switch (k) {
        case OPR_GREATER: return isGreater(left, right);
        case OPR_LESS: return isGreater(right, left);
        case OPR_GREATER_EQUAL: return isGreater(right, left) == 0 ? 1 : 0;
        case OPR_LESS_EQUAL: return isGreater(left, right) == 0 ? 1 : 0;
        default: return 0;
    }
}

template <int k>
int32_t compareIntegers(int32_t left, int32_t right) {
    return comparison<k>(left, right, integerGreater);
}

// Two integers are equal as valuesEqual has it when they are the same number.
template <bool wantEqual>
constexpr int32_t integersEqual(int32_t left, int32_t right) {
    return (left == right) == wantEqual ? 1 : 0;
}

inline constexpr uint32_t kShiftCountMask = 31;  // shift counts are taken modulo 32

constexpr int32_t shiftLeft(int32_t left, int32_t right) {
    return wrapped(bitsOf(left) << (bitsOf(right) & kShiftCountMask));
}
constexpr int32_t shiftRight(int32_t left, int32_t right) { return left >> (bitsOf(right) & kShiftCountMask); }
constexpr int32_t logicalAnd(int32_t left, int32_t right) { return left != 0 && right != 0 ? 1 : 0; }
constexpr int32_t logicalOr(int32_t left, int32_t right) { return left != 0 || right != 0 ? 1 : 0; }
constexpr int32_t bitAnd(int32_t left, int32_t right) { return left & right; }
constexpr int32_t bitOr(int32_t left, int32_t right) { return left | right; }
constexpr int32_t bitXor(int32_t left, int32_t right) { return left ^ right; }

// Truncating division. Dividing by -1 is a wrapping negation, so -2147483648 \ -1 gives
// -2147483648 (the one quotient that does not fit) instead of trapping.
constexpr int32_t truncatedQuotient(int32_t dividend, int32_t divisor) {
    if (divisor == -1) return wrapped(0u - bitsOf(dividend));
    return dividend / divisor;
}

// The remainder of the truncating division (the sign of the dividend); by -1 it is 0,
// -2147483648 included.
constexpr int32_t truncatedRemainder(int32_t dividend, int32_t divisor) {
    return divisor == -1 ? 0 : dividend % divisor;
}

// Whether operator k on two integers always gives an integer without a message, a divisor
// of 0 aside.
constexpr bool hasIntegerResult(int k) {
    switch (k) {
        case OPR_EQUAL: case OPR_NOT_EQUAL: case OPR_GREATER_EQUAL: case OPR_LESS_EQUAL:
        case OPR_SHIFT_LEFT: case OPR_SHIFT_RIGHT: case OPR_LOGICAL_AND: case OPR_LOGICAL_OR:
        case OPR_ADD: case OPR_SUBTRACT: case OPR_MULTIPLY: case OPR_REMAINDER: case OPR_GREATER:
        case OPR_LESS: case OPR_BIT_AND: case OPR_BIT_OR: case OPR_BIT_XOR: case OPR_INT_DIVIDE:
            return true;
        default: return false;
    }
}

}  // namespace vela
