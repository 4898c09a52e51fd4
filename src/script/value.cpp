#include "script/value.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace vela {

namespace {

// Which cells are free: those in the free list, and those that left it (beyond a shrunken
// pool) or never were in it, which are VT_UNUSED; a cell in use never is (takeCell).
std::vector<bool> freeCells(const ValuePool& pool) {
    std::vector<bool> isFree(pool.cells.size(), false);
    for (const Value* cell : pool.cells) isFree[static_cast<size_t>(cell->cellIndex)] = cell->type == VT_UNUSED;
    for (const Value* cell = pool.freeHead; cell; cell = cell->nextFree) {
        isFree[static_cast<size_t>(cell->cellIndex)] = true;
    }
    return isFree;
}

}  // namespace

void makePool(ValuePool& pool, int32_t capacity) {
    if (capacity < 0) capacity = 0;
    std::vector<bool> isFree = freeCells(pool);
    auto oldCount = static_cast<int32_t>(pool.cells.size());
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
    Value** link = &pool.freeHead;
    for (int32_t i = 0; i < static_cast<int32_t>(pool.cells.size()); ++i) {
        if (!isFree[static_cast<size_t>(i)]) continue;
        Value* cell = pool.cells[static_cast<size_t>(i)];
        cell->type = VT_UNUSED;
        cell->nextFree = nullptr;
        if (i >= capacity) continue;
        *link = cell;
        link = &cell->nextFree;
    }
}

void returnUncommonCell(ValuePool& pool, Value* value) {
    if (value->type == VT_STRING) freeString(value->string);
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
        if (!isFree[static_cast<size_t>(cell->cellIndex)] && cell->type == VT_STRING) freeString(cell->string);
    }
    pool = ValuePool{};
}

namespace {

// The body and its bytes in one block (the bytes right after the body): one allocation
// and one release per string, the commonest heap work of scripts.
StringData* allocateString(uint32_t length) {
    if (length == 0 || length > kMaxStringLength) return nullptr;
    void* block = std::malloc(sizeof(StringData) + length);
    if (!block) return nullptr;
    auto* string = new (block) StringData{};
    string->text = reinterpret_cast<char*>(string + 1);
    string->length = length;
    return string;
}

}  // namespace

StringData* makeString(std::string_view bytes) {
    if (bytes.size() >= kMaxStringLength) return nullptr;
    StringData* string = allocateString(static_cast<uint32_t>(bytes.size() + 1));
    if (!string) return nullptr;
    if (!bytes.empty()) std::memcpy(string->text, bytes.data(), bytes.size());
    string->text[bytes.size()] = '\0';
    return string;
}

StringData* joinStrings(std::string_view first, std::string_view second) {
    if (first.size() >= kMaxStringLength || second.size() >= kMaxStringLength - first.size()) return nullptr;
    StringData* string = allocateString(static_cast<uint32_t>(first.size() + second.size() + 1));
    if (!string) return nullptr;
    if (!first.empty()) std::memcpy(string->text, first.data(), first.size());
    if (!second.empty()) std::memcpy(string->text + first.size(), second.data(), second.size());
    string->text[first.size() + second.size()] = '\0';
    return string;
}

StringData* makeExactString(std::string_view bytes) {
    StringData* string = makeString(bytes);
    if (string) string->length = static_cast<uint32_t>(bytes.size());
    return string;
}

StringData* copyString(const StringData& source) {
    StringData* string = allocateString(source.length);
    if (string) std::memcpy(string->text, source.text, source.length);
    return string;
}

void freeString(StringData* string) {
    if (!string) return;
    string->~StringData();
    std::free(string);
}

std::string_view stringText(const StringData* string) {
    if (!string || !string->text) return {};
    const void* zero = std::memchr(string->text, 0, string->length);
    size_t count = zero ? static_cast<size_t>(static_cast<const char*>(zero) - string->text) : string->length;
    return {string->text, count};
}

}  // namespace vela
