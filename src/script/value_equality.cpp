#include "script/value_equality.h"

#include <bit>
#include <cstdint>

namespace vela {

namespace {

// The 32 payload bits of a value (a real's bit pattern); 0 for a missing value.
uint32_t payloadBits(const Value* value) {
    if (!value) return 0;
    if (value->type == VT_REAL) return std::bit_cast<uint32_t>(value->real);
    return static_cast<uint32_t>(value->integer);
}

bool sameReference(const ElementRef& a, const ElementRef& b) {
    return a.record == b.record && a.generation == b.generation && a.index == b.index;
}

// The integer is converted to a real first, as in every operation mixing the two.
bool realEqualsInteger(float real, int32_t integer) { return real == static_cast<float>(integer); }

}  // namespace

bool valuesEqual(const Value* left, const Value* right) {
    int32_t leftType = typeOf(left);
    int32_t rightType = typeOf(right);
    if (leftType == VT_STRING && rightType == VT_STRING) return stringText(left->string) == stringText(right->string);
    if (leftType == rightType) {
        if (leftType == VT_REFERENCE) return sameReference(left->ref, right->ref);
        return payloadBits(left) == payloadBits(right);
    }
    if (leftType == VT_REAL && rightType == VT_INT) return realEqualsInteger(left->real, right->integer);
    if (leftType == VT_INT && rightType == VT_REAL) return realEqualsInteger(right->real, left->integer);
    return false;
}

}  // namespace vela
