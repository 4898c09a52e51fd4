#include "script/value.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace vela {

void makePool(ValuePool& pool, int32_t capacity) {
    if (capacity < 0) capacity = 0;
    std::vector<bool> isFree(pool.cells.size(), false);
    for (int32_t index = pool.next.empty() ? -1 : pool.next[0]; index >= 0;
         index = pool.next[static_cast<size_t>(index) + 1]) {
        isFree[static_cast<size_t>(index)] = true;
    }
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
    pool.next.assign(pool.cells.size() + 1, -1);
    int32_t* link = &pool.next[0];
    for (int32_t i = 0; i < static_cast<int32_t>(pool.cells.size()); ++i) {
        if (!isFree[static_cast<size_t>(i)]) continue;
        pool.cells[static_cast<size_t>(i)]->type = VT_UNUSED;
        if (i >= capacity) continue;
        *link = i;
        link = &pool.next[static_cast<size_t>(i) + 1];
    }
}

Value* takeCell(ValuePool& pool) {
    int32_t index = pool.next.empty() ? -1 : pool.next[0];
    if (index < 0) return nullptr;
    pool.next[0] = pool.next[static_cast<size_t>(index) + 1];
    Value* cell = pool.cells[static_cast<size_t>(index)];
    cell->string = nullptr;
    return cell;
}

void returnCell(ValuePool& pool, Value* value) {
    if (!value) return;
    if (value->type == VT_STRING) {
        freeString(value->string);
        value->string = nullptr;
    }
    int32_t index = value->cellIndex;
    if (index >= pool.capacity) {
        value->type = VT_UNUSED;  // beyond a shrunken pool: the cell leaves it
        return;
    }
    pool.next[static_cast<size_t>(index) + 1] = pool.next[0];
    pool.next[0] = index;
}

int32_t peakCellCount(const ValuePool& pool) {
    int32_t count = 0;
    for (const Value* cell : pool.cells) {
        if (cell->type != VT_UNUSED) ++count;
    }
    return count;
}

void freePool(ValuePool& pool) {
    for (Value* cell : pool.cells) {
        if (cell->type == VT_STRING) freeString(cell->string);
    }
    pool = ValuePool{};
}

namespace {

StringData* allocateString(uint32_t length) {
    if (length == 0 || length > kMaxStringLength) return nullptr;
    auto* text = static_cast<char*>(std::malloc(length));
    if (!text) return nullptr;
    auto* string = new (std::nothrow) StringData{text, length};
    if (!string) std::free(text);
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

StringData* copyString(const StringData& source) {
    StringData* string = allocateString(source.length);
    if (string) std::memcpy(string->text, source.text, source.length);
    return string;
}

void freeString(StringData* string) {
    if (!string) return;
    std::free(string->text);
    delete string;
}

std::string_view stringText(const StringData* string) {
    if (!string || !string->text) return {};
    const void* zero = std::memchr(string->text, 0, string->length);
    size_t count = zero ? static_cast<size_t>(static_cast<const char*>(zero) - string->text) : string->length;
    return {string->text, count};
}

}  // namespace vela
