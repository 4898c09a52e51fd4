// The equality of two script values, shared by the == and != operators and the `find`
// command.
#pragma once

#include "script/value.h"

namespace vela {

// True when both are strings with the same text (up to the first zero); or the types are
// the same and so are the 32-bit payloads (the bit patterns of reals; the record,
// generation and index of references); or a real and an integer are numerically equal.
// A missing value counts as VT_VOID. Never reports anything.
bool valuesEqual(const Value* left, const Value* right);

}  // namespace vela
