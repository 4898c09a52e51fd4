/*
 * Turns a script variable into a run of words in a file buffer and rebuilds it from one. Both
 * directions move the buffer's position field by field, so writer and reader must agree on which
 * types carry a payload. Writing walks the record's element slots. Reading clears the record
 * first, checks the shape against the pool and the remaining data, fills a local list of cells,
 * and hands it to the record only once the last element has been read.
 */
#include "resource/saved_variable.h"

#include <span>
#include <string_view>
#include <utility>

namespace vela {

namespace {

constexpr uint32_t kEmptySlotWord = 0xFFFFFFFF;  // the type word of an empty slot
constexpr int64_t kWordBytes = 4;

// Asked by both the writer and the reader, so a type added here changes the saved layout on both
// sides at once.
bool hasWordPayload(int32_t type) {
    return type == VT_INT || type == VT_VARIABLE || type == VT_LABEL || type == VT_LABELDIFF;
}

bool writeElement(DataBuffer& buffer, const Value* value) {
    if (!value) return writeWord(buffer, kEmptySlotWord);
    if (!writeWord(buffer, static_cast<uint32_t>(value->type))) return false;
    if (hasWordPayload(value->type)) return writeWord(buffer, static_cast<uint32_t>(value->integer));
    if (value->type == VT_REAL) return writeFloat(buffer, value->real);
    if (value->type == VT_STRING) {
        const StringData* string = value->string;
        uint32_t length = string ? string->length : 0;
        if (!writeWord(buffer, length)) return false;
        return length == 0 || writeBytes(buffer, {reinterpret_cast<const uint8_t*>(string->text), length});
    }
    // Any other type is its type word alone; what a reference pointed to is not saved.
    return true;
}

// The number of elements a saved shape names; none for a shape that cannot be.
std::optional<int64_t> elementCount(DataBuffer& buffer, int32_t dim1, int32_t& dim2) {
    dim2 = 0;
    if (dim1 == 0) return 1;
    if (dim1 > 0) return dim1;
    std::optional<uint32_t> rows = readWord(buffer);
    if (!rows || static_cast<int32_t>(*rows) < 1) return std::nullopt;
    dim2 = static_cast<int32_t>(*rows);
    // Widened before the negation, so even the lowest 32-bit dim1 cannot overflow: dim1 = -3 with
    // dim2 = 4 gives 12.
    return -int64_t{dim1} * dim2;
}

// Reads one element's type and payload into a fresh cell; false for broken data.
bool readElement(DataBuffer& buffer, MemoryBudget* budget, Value& cell) {
    std::optional<uint32_t> word = readWord(buffer);
    if (!word) return false;
    auto type = static_cast<int32_t>(*word);
    // An empty slot's word 0xFFFFFFFF becomes -1 in the cast and passes as the lowest type
    // accepted.
    if (type < VT_UNUSED || type > VT_REFERENCE2) return false;
    cell.type = type;
    cell.integer = 0;
    if (hasWordPayload(type)) {
        std::optional<uint32_t> payload = readWord(buffer);
        if (!payload) return false;
        cell.integer = static_cast<int32_t>(*payload);
    } else if (type == VT_REAL) {
        std::optional<float> number = readFloat(buffer);
        if (!number) return false;
        cell.real = *number;
    } else if (type == VT_STRING) {
        std::optional<uint32_t> length = readWord(buffer);
        std::span<const uint8_t> remaining = remainingBytes(buffer);
        if (!length || *length > remaining.size()) return false;
        if (*length > 0) {
            cell.string = makeExactString(budget, {reinterpret_cast<const char*>(remaining.data()), *length});
            // The string was taken through the span, so the position is moved past its bytes by
            // hand.
            buffer.pos += static_cast<int32_t>(*length);
        }
    } else if (type == VT_REFERENCE) {
        cell.ref = ElementRef{nullptr, 0, 0};
    }
    return true;
}

void releaseAll(ValuePool& pool, std::vector<Value*>& elements) {
    for (Value*& value : elements) {
        returnCell(pool, value);
        value = nullptr;
    }
}

}  // namespace

// The element count is not written: the reader derives it from the dimensions, so the record's
// elements must match them.
bool writeSavedVariable(DataBuffer& buffer, const VarRecord& record) {
    if (!writeWord(buffer, static_cast<uint32_t>(record.dim1))) return false;
    if (record.dim1 < 0 && !writeWord(buffer, static_cast<uint32_t>(record.dim2))) return false;
    for (const Value* value : record.elements) {
        if (!writeElement(buffer, value)) return false;
    }
    return true;
}

ReadVariableOutcome readSavedVariable(DataBuffer& buffer, ValuePool& pool, VarRecord& record) {
    releaseElements(pool, record);
    resetElements(record);
    record.dim1 = 0;
    record.dim2 = 0;
    ++record.generation;  // references into the old layout now reach nothing

    std::optional<uint32_t> dim1 = readWord(buffer);
    if (!dim1) return ReadVariableOutcome::Broken;
    int32_t dim2 = 0;
    std::optional<int64_t> count = elementCount(buffer, static_cast<int32_t>(*dim1), dim2);
    // Every element takes at least its type word: with 40 bytes left, a count above 10 is refused
    // before the list is allocated.
    int64_t wordsLeft = static_cast<int64_t>(remainingBytes(buffer).size()) / kWordBytes;
    if (!count || *count > pool.capacity || *count > wordsLeft) return ReadVariableOutcome::Broken;

    std::vector<Value*> elements(static_cast<size_t>(*count), nullptr);
    for (Value*& slot : elements) {
        // The slot refers into the list, so a cell whose reading fails is given back with the
        // earlier ones.
        slot = takeCell(pool);
        if (!slot) {
            releaseAll(pool, elements);
            return ReadVariableOutcome::PoolExhausted;
        }
        // readElement can fail before it sets a type, and the cell then goes back to the pool as
        // it stands here.
        slot->type = VT_VOID;
        if (!readElement(buffer, pool.budget, *slot)) {
            releaseAll(pool, elements);
            return ReadVariableOutcome::Broken;
        }
    }
    record.elements = std::move(elements);
    record.dim1 = static_cast<int32_t>(*dim1);
    record.dim2 = dim2;
    return ReadVariableOutcome::Ok;
}

}  // namespace vela
