// The variable store: records (scalars, one- and two-dimensional arrays of element slots)
// and the tables that map variable ids to them, one global and one per task.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "script/value.h"

namespace vela {

inline constexpr int32_t kVariableIdCount = 2048;
inline constexpr int32_t kRecordsPerTable = 2048;

// dim1 = 0: scalar; dim1 = n > 0: n elements; dim1 = -w < 0: w elements per row and
// dim2 rows (element (c, r) is slot r * w + c). A slot owns its value; empty = none.
struct VarRecord {
    int32_t dim1 = 0;
    int32_t dim2 = 0;
    std::vector<Value*> elements = std::vector<Value*>(1, nullptr);
    uint32_t generation = 0;  // changes whenever the record is released (see ElementRef)
    MemoryHold slotsHeld;     // the slots of an array made by dim
};

struct VarTable {
    int32_t count = 0;
    std::array<VarRecord*, kRecordsPerTable> records{};
    std::array<VarRecord*, kVariableIdCount> byId{};  // id -> its record, none = no variable
};

// Records are recycled rather than freed, so that a stale reference can be recognised by
// its generation instead of pointing into freed memory.
struct RecordStore {
    std::deque<VarRecord> records;
    std::vector<VarRecord*> spare;
};

// The record of `id` in the table, or none.
inline VarRecord* recordOf(const VarTable& table, int32_t id) {
    if (id < 0 || id >= kVariableIdCount) return nullptr;
    return table.byId[static_cast<size_t>(id)];
}

// Appends a new scalar record for `id`; none when the id is out of range or the table is
// full.
VarRecord* addRecord(RecordStore& store, VarTable& table, int32_t id);

// Releases every record of the table with all its values and unmaps every id.
void clearTable(RecordStore& store, ValuePool& pool, VarTable& table);

// Releases every value of the record (its slots stay, empty).
void releaseElements(ValuePool& pool, VarRecord& record);
// Gives the record the one empty slot of a scalar, its former slots' memory given back.
void resetElements(VarRecord& record);

// The slot a reference reaches, or none when its record has been released or its element
// no longer exists.
Value** referencedSlot(const ElementRef& ref);

// A reference to slot `index` of `record`.
ElementRef referenceTo(VarRecord& record, int32_t index);

}  // namespace vela
