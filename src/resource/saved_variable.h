// The layout in which fsave writes a whole variable into a file buffer and fload reads it
// back; 32-bit little-endian fields from the buffer's position:
//   dim1;  dim2 only when dim1 < 0;
//   the elements, row by row (1 for a scalar, dim1, or -dim1 x dim2), each a type word
//   (-1 for an empty slot, else the value type) followed, by type, by the 32-bit payload
//   (integer, variable, label, label difference), the float (real), or the length and the
//   bytes of the string's block (string); nothing for any other type.
#pragma once

#include "resource/data_buffer.h"
#include "script/value.h"
#include "script/variables.h"

namespace vela {

// False when the buffer cannot grow enough (part of the variable may have been written).
bool writeSavedVariable(DataBuffer& buffer, const VarRecord& record);

enum class ReadVariableOutcome {
    Ok,
    Broken,         // the data ends early, or names sizes or types that cannot be
    PoolExhausted,  // the pool has no cell for an element
};

// Releases the record's values and reads a saved variable into it. The shape is checked
// before anything is allocated: the element count may not exceed the pool's capacity nor
// the elements the remaining data can hold, a two-dimensional array has at least one row,
// a string's length may not exceed the remaining data, a type word must be a value type
// (-1 to 9), and no field may lie beyond the data. Unless the outcome is Ok the record is
// left a scalar with an empty slot. An element saved empty comes back as a cell of type
// VT_UNUSED; a reference comes back as a reference to nothing; a string of length 0 as a
// string without a body.
ReadVariableOutcome readSavedVariable(DataBuffer& buffer, ValuePool& pool, VarRecord& record);

}  // namespace vela
