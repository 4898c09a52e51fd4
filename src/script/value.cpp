/*
 * Manages the pool of value cells and the heap blocks of their strings, both counted against a
 * memory budget. makePool adds cells in new blocks and rebuilds the free list, leaving live cells
 * where they are. Each string is one block, charged when allocated and credited when freed, and
 * its length decides both amounts. A free cell reuses the string field as its list link, so code
 * that walks all cells must first find out which are free.
 */
#include "script/value.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vela {

namespace {

// Which cells are free: those in the free list, and those that left it (beyond a shrunken
// pool) or never were in it, which are VT_UNUSED; a cell in use never is (takeCell).
std::vector<bool> freeCells(const ValuePool& pool) {
    std::vector<bool> isFree(pool.cells.size(), false);
    // The type alone is not enough: a returned cell keeps its old type, so the free list is
    // followed as well.
    for (const Value* cell : pool.cells) isFree[static_cast<size_t>(cell->cellIndex)] = cell->type == VT_UNUSED;
    for (const Value* cell = pool.freeHead; cell; cell = cell->nextFree) {
        isFree[static_cast<size_t>(cell->cellIndex)] = true;
    }
    return isFree;
}

}  // namespace

bool makePool(ValuePool& pool, int32_t capacity) {
    if (capacity < 0) capacity = 0;
    // Counts every cell made so far, not the current capacity. After 100 cells were shrunk to 40,
    // a pool of 60 allocates nothing and takes cells 40 to 59 back into use.
    auto oldCount = static_cast<int32_t>(pool.cells.size());
    int64_t newBytes = int64_t{std::max(capacity - oldCount, 0)} * int64_t{sizeof(Value)};
    // Comes before any change, so that a refusal leaves the pool as it was.
    if (!reserveForScript(pool.budget, newBytes, "varpool")) return false;
    if (pool.cellsHeld.bytes() == 0) pool.cellsHeld = MemoryHold(pool.budget, 0);
    pool.cellsHeld.add(newBytes);
    // Must be taken before the old list is dropped, as that list is what tells returned cells from
    // live ones.
    std::vector<bool> isFree = freeCells(pool);
    if (capacity > oldCount) {
        auto block = std::make_unique<Value[]>(static_cast<size_t>(capacity - oldCount));
        for (int32_t i = oldCount; i < capacity; ++i) {
            Value* cell = &block[static_cast<size_t>(i - oldCount)];
            cell->cellIndex = i;
            pool.cells.push_back(cell);
            isFree.push_back(true);
        }
        pool.blocks.push_back(std::move(block));
    }
    pool.capacity = capacity;
    pool.freeHead = nullptr;
    pool.usedFree = 0;  // every free cell is made VT_UNUSED below
    // `link` is the place where the next free cell's address goes, which keeps the chain
    // ascending. With four cells and cell 1 in use, the chain is 0, 2, 3.
    Value** link = &pool.freeHead;
    for (int32_t i = 0; i < static_cast<int32_t>(pool.cells.size()); ++i) {
        if (!isFree[static_cast<size_t>(i)]) continue;
        Value* cell = pool.cells[static_cast<size_t>(i)];
        cell->type = VT_UNUSED;
        cell->nextFree = nullptr;
        // A free cell beyond the capacity is left out of the chain but stays in `cells`, so a
        // later, larger pool can use it.
        if (i >= capacity) continue;
        *link = cell;
        link = &cell->nextFree;
    }
    return true;
}

void returnUncommonCell(ValuePool& pool, Value* value) {
    // Must precede linkFreeCell, which overwrites the string pointer with the list link.
    if (value->type == VT_STRING) freeString(pool.budget, value->string);
    if (value->cellIndex >= pool.capacity) {
        value->type = VT_UNUSED;  // beyond a shrunken pool: the cell leaves it
        return;
    }
    linkFreeCell(pool, value);
}

int32_t peakCellCount(const ValuePool& pool) {
    int32_t count = 0;
    for (const Value* cell : pool.cells) {
        if (cell->type != VT_UNUSED) ++count;
    }
    return count;
}

void freePool(ValuePool& pool) {
    std::vector<bool> isFree = freeCells(pool);
    for (const Value* cell : pool.cells) {
        // A free cell may still say VT_STRING while its pointer field holds a list link, which
        // must not be freed as a string.
        if (!isFree[static_cast<size_t>(cell->cellIndex)] && cell->type == VT_STRING) {
            freeString(pool.budget, cell->string);
        }
    }
    // Saved because the assignment below resets the whole pool, budget included.
    MemoryBudget* budget = pool.budget;
    pool = ValuePool{};
    pool.budget = budget;
}

namespace {

// The body and its bytes in one block (the bytes right after the body): one allocation
// and one release per string, the commonest heap work of scripts. The block has room for a
// zero after the `length` bytes (an exact string's bytes are followed by one).
StringData* allocateString(MemoryBudget* budget, uint32_t length) {
    if (length > kMaxStringLength) return nullptr;
    if (!reserveForScript(budget, stringCharge(length), "string")) return nullptr;
    void* block = std::malloc(sizeof(StringData) + size_t{length} + 1);
    if (!block) {
        // The charge was made before the allocation, so a failed malloc has to give it back.
        releaseMemory(budget, stringCharge(length));
        return nullptr;
    }
    auto* string = new (block) StringData{};
    string->text = reinterpret_cast<char*>(string + 1);
    string->length = length;
    return string;
}

}  // namespace

StringData* makeString(MemoryBudget* budget, std::string_view bytes) {
    // Tested before the size is narrowed to 32 bits. The zero counts towards the length, so the
    // longest text is one byte below the limit.
    if (bytes.size() >= kMaxStringLength) return nullptr;
    StringData* string = allocateString(budget, static_cast<uint32_t>(bytes.size() + 1));
    if (!string) return nullptr;
    if (!bytes.empty()) std::memcpy(string->text, bytes.data(), bytes.size());
    string->text[bytes.size()] = '\0';
    return string;
}

StringData* joinStrings(MemoryBudget* budget, std::string_view first, std::string_view second) {
    // Subtracting from the limit, rather than adding the two sizes, keeps the test from
    // overflowing.
    if (first.size() >= kMaxStringLength || second.size() >= kMaxStringLength - first.size()) return nullptr;
    StringData* string = allocateString(budget, static_cast<uint32_t>(first.size() + second.size() + 1));
    if (!string) return nullptr;
    if (!first.empty()) std::memcpy(string->text, first.data(), first.size());
    if (!second.empty()) std::memcpy(string->text + first.size(), second.data(), second.size());
    string->text[first.size() + second.size()] = '\0';
    return string;
}

StringData* makeExactString(MemoryBudget* budget, std::string_view bytes) {
    if (bytes.size() >= kMaxStringLength) return nullptr;
    StringData* string = allocateString(budget, static_cast<uint32_t>(bytes.size()));
    if (!string) return nullptr;
    if (!bytes.empty()) std::memcpy(string->text, bytes.data(), bytes.size());
    // For three bytes the length is 3 and the zero goes to text[3], the spare byte that
    // allocateString adds.
    string->text[bytes.size()] = '\0';
    return string;
}

StringData* copyString(MemoryBudget* budget, const StringData& source) {
    // A length of 0 means an exact string without bytes. An empty string from makeString has
    // length 1 and is copied.
    if (source.length == 0) return nullptr;
    StringData* string = allocateString(budget, source.length);
    if (!string) return nullptr;
    std::memcpy(string->text, source.text, source.length);
    string->text[source.length] = '\0';
    return string;
}

void freeString(MemoryBudget* budget, StringData* string) {
    if (!string) return;
    // The amount is worked out again from `length`, which must therefore be unchanged since the
    // allocation.
    releaseMemory(budget, stringCharge(string->length));
    // The body was built in malloc memory, so it is destroyed by hand and released with free, not
    // delete.
    string->~StringData();
    std::free(string);
}

std::string_view stringText(const StringData* string) {
    if (!string || !string->text) return {};
    // "abc" from makeString has length 4 and gives 3 characters; an exact string without a zero
    // inside gives its full length. The view points into the block and ends with it.
    const void* zero = std::memchr(string->text, 0, string->length);
    size_t count = zero ? static_cast<size_t>(static_cast<const char*>(zero) - string->text) : string->length;
    return {string->text, count};
}

}  // namespace vela
