// The cell of every script datum, its type codes, strings, and the pool the cells come
// from.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "memory_budget.h"

namespace vela {

enum ValueType : int32_t {
    VT_UNUSED = -1,  // a cell never handed out
    VT_VOID = 0,
    VT_INT = 1,
    VT_REAL = 2,
    VT_STRING = 3,
    VT_VARIABLE = 4,  // names a variable id; reading resolves it
    VT_REFERENCE = 5,
    VT_LABEL = 6,
    VT_CONSTSTRING = 7,  // reserved: named, never produced
    VT_LABELDIFF = 8,
    VT_REFERENCE2 = 9,  // reserved: named, never produced
};

// Code page 932 text; `length` counts every byte of the block, the terminating zero too.
// The text lies in the same heap block as the body, right after it.
struct StringData {
    char* text = nullptr;
    uint32_t length = 0;
};

struct VarRecord;

// Where a VT_REFERENCE points: an element of a variable. The generation is the record's
// at the time the reference was made; a record that has been released since (its table
// emptied) has another, and the reference then reaches nothing instead of freed memory.
struct ElementRef {
    VarRecord* record;
    uint32_t generation;
    int32_t index;
};

struct Value {
    int32_t type = VT_UNUSED;
    union {
        int32_t integer = 0;  // VT_INT, VT_VARIABLE (id), VT_LABEL (offset), VT_LABELDIFF
        float real;           // VT_REAL
    };
    union {
        StringData* string = nullptr;  // VT_STRING, owned by the cell (none when allocation failed)
        ElementRef ref;                // VT_REFERENCE, not owned
        Value* nextFree;               // a cell in the free list: the next free cell
    };
    int32_t cellIndex = 0;  // the cell's number in the pool
};

// The type of a value that may be missing (an empty stack entry counts as VT_VOID).
inline int32_t typeOf(const Value* value) { return value ? value->type : VT_VOID; }

inline constexpr int32_t kDefaultPoolCapacity = 32768;

// Fixed-capacity pool with a last-in-first-out free list, chained through the free cells
// themselves. Cells live in blocks that never move, so a pool made anew with live values
// keeps them valid. A returned cell keeps its type code, so the cells whose type is not
// VT_UNUSED are the most that have been in use at once.
//
// The free list holds first the cells returned since (each once in use), then the cells
// never handed out, in ascending order. `usedFree` counts the first kind: work that needs
// at most that many cells at once takes no cell never handed out, so it cannot raise the
// peak nor exhaust the pool, and may keep its temporaries out of the pool altogether.
struct ValuePool {
    std::vector<std::unique_ptr<Value[]>> blocks;
    std::vector<Value*> cells;  // every cell ever made, by number
    Value* freeHead = nullptr;
    int32_t capacity = 0;
    int32_t usedFree = 0;  // free cells that have been in use since the pool was made
    MemoryBudget* budget = nullptr;  // what the cells and their strings count against (none: nothing)
    MemoryHold cellsHeld;            // every block of cells
};

// Makes the pool anew with `capacity` cells: every free cell becomes VT_UNUSED and is
// chained in ascending order. Cells still in use stay valid and out of the chain; those
// beyond the new capacity leave the pool when they are returned. False, the pool as it
// was, when the new cells would pass the budget (the refusal kept for the command).
bool makePool(ValuePool& pool, int32_t capacity);
// Cells whose type is not VT_UNUSED: the peak number in use since the pool was made.
int32_t peakCellCount(const ValuePool& pool);
// Frees every string the cells still own and every cell; the pool keeps its budget.
void freePool(ValuePool& pool);

// What a string body counts against the budget: its bytes, the zero after them and its record.
inline int64_t stringCharge(uint32_t length) { return int64_t{length} + 1 + int64_t{sizeof(StringData)}; }

void freeString(MemoryBudget* budget, StringData* string);

// Takes a cell, or none when the pool is exhausted (the caller shows the warning). A cell
// never handed out becomes VT_VOID, so that it counts as used whatever the caller does.
inline Value* takeCell(ValuePool& pool) {
    Value* cell = pool.freeHead;
    if (cell) {
        pool.freeHead = cell->nextFree;
        cell->string = nullptr;
        if (cell->type == VT_UNUSED) {
            cell->type = VT_VOID;
        } else {
            --pool.usedFree;
        }
    }
    return cell;
}

// False for a cell beyond a shrunken pool, which leaves the pool when it is returned.
inline bool withinPool(const ValuePool& pool, const Value* cell) { return cell->cellIndex < pool.capacity; }

// True when returning the cell only links it into the free list: it holds no string and
// lies within the pool. Shortcuts that must not call anything check it beforehand.
inline bool returnsPlainly(const ValuePool& pool, const Value* cell) {
    return cell->type != VT_STRING && withinPool(pool, cell);
}

// Returns a cell of which returnsPlainly holds.
inline void linkFreeCell(ValuePool& pool, Value* cell) {
    cell->nextFree = pool.freeHead;
    pool.freeHead = cell;
    ++pool.usedFree;
}

// Returns two such cells, `first` then `second`, with one store of the free list's head.
inline void linkFreeCells(ValuePool& pool, Value* first, Value* second) {
    first->nextFree = pool.freeHead;
    second->nextFree = first;
    pool.freeHead = second;
    pool.usedFree += 2;
}

// returnCell for a string or a cell beyond a shrunken pool.
void returnUncommonCell(ValuePool& pool, Value* value);

// Returns a cell to the pool; frees a string's text. Referenced targets are untouched.
inline void returnCell(ValuePool& pool, Value* value) {
    if (!value) return;
    if (!returnsPlainly(pool, value)) [[unlikely]] return returnUncommonCell(pool, value);
    linkFreeCell(pool, value);
}

// The longest string a script may make; longer results count as a failed allocation.
inline constexpr uint32_t kMaxStringLength = 64u << 20;

// The string functions count each body against the budget (none: nothing counted); a body
// the budget refuses is not made, and the refusal is kept for the running command.
// A new string body holding `bytes` and a terminating zero (length = bytes + 1), or none
// when it cannot be allocated.
StringData* makeString(MemoryBudget* budget, std::string_view bytes);
// A new body holding `first`, then `second`, then a terminating zero; none when it cannot be
// allocated.
StringData* joinStrings(MemoryBudget* budget, std::string_view first, std::string_view second);
// A body of exactly these bytes, for binary data: its length counts no terminating zero,
// though one follows the block so that no reader can run past it. None when it cannot be
// made.
StringData* makeExactString(MemoryBudget* budget, std::string_view bytes);
// A body of `length` bytes holding a copy of `source`'s block (for copies of values), a
// zero after them.
StringData* copyString(MemoryBudget* budget, const StringData& source);
// The characters: the bytes up to the first zero within the length.
std::string_view stringText(const StringData* string);

}  // namespace vela
