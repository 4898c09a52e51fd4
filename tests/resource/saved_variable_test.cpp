// The saved-variable layout: exact bytes of saved arrays, what comes back, and data that is
// truncated or names absurd sizes, refused without reading past the buffer.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "resource/data_buffer.h"
#include "resource/saved_variable.h"
#include "script/value.h"
#include "script/variables.h"

namespace vela {
namespace {

using Words = std::vector<uint32_t>;

// The refusal cases depend on this size: an array of 65 elements must exceed the pool, while the
// one that claims 40 must fit in it, so that only its missing data can refuse it.
constexpr int32_t kPoolCells = 64;

// Writes each word lowest byte first, so 3 becomes 03 00 00 00, then appends the tail unchanged.
// The tail is copied by its length, so zero bytes inside it survive.
std::vector<uint8_t> bytesOf(const Words& words, const std::string& tail = "") {
    std::vector<uint8_t> bytes;
    for (uint32_t word : words) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

class SavedVariable : public ::testing::Test {
protected:
    SavedVariable() { makePool(pool, kPoolCells); }
    // The elements go back while the pool still exists. Only `record` is covered here: a test that
    // fills another VarRecord or holds loose cells must return them itself.
    ~SavedVariable() override {
        releaseElements(pool, record);
        freePool(pool);
    }

    // The taken cell is used unchecked, so a caller needs at least one free cell in the pool. The
    // cell belongs to the caller until it is put into a record or returned.
    Value* cell(int32_t type, int32_t payload = 0) {
        Value* value = takeCell(pool);
        value->type = type;
        value->integer = payload;
        return value;
    }
    Value* stringCell(std::string_view text) {
        Value* value = cell(VT_STRING);
        value->string = makeString(pool.budget, text);
        return value;
    }
    // Walks the free list itself, so a cell that was neither kept in a record nor returned shows
    // up as a lower count.
    int32_t freeCells() const {
        int32_t count = 0;
        for (const Value* c = pool.freeHead; c; c = c->nextFree) ++count;
        return count;
    }
    std::vector<uint8_t> saved(const VarRecord& variable) {
        DataBuffer buffer;
        EXPECT_TRUE(writeSavedVariable(buffer, variable));
        return std::vector<uint8_t>(buffer.data.get(), buffer.data.get() + buffer.size);
    }

    ValuePool pool;
    VarRecord record;
};

TEST_F(SavedVariable, ThreeElementArrayIsWrittenAsTheLayoutSaysAndComesBack) {
    // A local record keeps the source apart from `record`, which receives the read. The destructor
    // does not know it, hence the release at the end of the test.
    VarRecord array;
    array.dim1 = 3;
    Value* real = cell(VT_REAL);
    real->real = 0.5f;
    array.elements = {cell(VT_INT, 1), real, stringCell("ab")};
    std::vector<uint8_t> bytes = saved(array);
    // The string's count is 3 for "ab" because the ending zero is counted and written too. Seven
    // words and three bytes make 31 bytes.
    EXPECT_EQ(bytes, bytesOf({3, VT_INT, 1, VT_REAL, std::bit_cast<uint32_t>(0.5f), VT_STRING, 3},
                             std::string("ab\0", 3)));

    std::optional<DataBuffer> buffer = bufferOf(bytes);
    ASSERT_EQ(readSavedVariable(*buffer, pool, record), ReadVariableOutcome::Ok);
    // The reader must stop exactly behind the last element, with nothing left over.
    EXPECT_EQ(buffer->pos, buffer->size);
    EXPECT_EQ(record.dim1, 3);
    ASSERT_EQ(record.elements.size(), 3u);
    EXPECT_EQ(record.elements[0]->type, VT_INT);
    EXPECT_EQ(record.elements[0]->integer, 1);
    EXPECT_EQ(record.elements[1]->type, VT_REAL);
    EXPECT_EQ(record.elements[1]->real, 0.5f);
    ASSERT_EQ(record.elements[2]->type, VT_STRING);
    EXPECT_EQ(record.elements[2]->string->length, 3u);
    EXPECT_EQ(std::memcmp(record.elements[2]->string->text, "ab", 3), 0);
    releaseElements(pool, array);
}

TEST_F(SavedVariable, TwoByThreeArrayWritesBothDimensionsAndSixElements) {
    VarRecord array;
    // A negative dim1 marks two dimensions: -3 means rows of 3 elements, and dim2 gives 2 rows.
    // The elements lie row by row, so 20 is the first of the second row.
    array.dim1 = -3;
    array.dim2 = 2;
    array.elements = {cell(VT_INT, 10), nullptr, cell(VT_INT, 12), cell(VT_INT, 20), cell(VT_VOID), cell(VT_INT, 22)};
    std::vector<uint8_t> bytes = saved(array);
    // The empty element writes -1 alone; void writes its type alone.
    EXPECT_EQ(bytes, bytesOf({static_cast<uint32_t>(-3), 2, VT_INT, 10, 0xFFFFFFFF, VT_INT, 12, VT_INT, 20, VT_VOID,
                              VT_INT, 22}));

    std::optional<DataBuffer> buffer = bufferOf(bytes);
    ASSERT_EQ(readSavedVariable(*buffer, pool, record), ReadVariableOutcome::Ok);
    EXPECT_EQ(record.dim1, -3);
    EXPECT_EQ(record.dim2, 2);
    ASSERT_EQ(record.elements.size(), 6u);
    EXPECT_EQ(record.elements[1]->type, VT_UNUSED);  // saved empty, back as a cell
    EXPECT_EQ(record.elements[5]->integer, 22);
    // A null element and a VT_UNUSED cell both write the single word -1, so saving what was read
    // gives the same bytes.
    EXPECT_EQ(saved(record), bytes);
    releaseElements(pool, array);
}

TEST_F(SavedVariable, ScalarComesBackAsAScalarAndReplacesAnArray) {
    record.dim1 = 2;
    record.elements = {cell(VT_INT, 1), cell(VT_INT, 2)};
    // A dim1 of 0 means a scalar: no dim2 follows, just one element.
    std::optional<DataBuffer> buffer = bufferOf(bytesOf({0, VT_LABEL, 77}));
    ASSERT_EQ(readSavedVariable(*buffer, pool, record), ReadVariableOutcome::Ok);
    EXPECT_EQ(record.dim1, 0);
    ASSERT_EQ(record.elements.size(), 1u);
    EXPECT_EQ(record.elements[0]->type, VT_LABEL);
    EXPECT_EQ(record.elements[0]->integer, 77);
    // Both cells of the old array went back and one was taken for the scalar, which leaves 63 of
    // 64 free.
    EXPECT_EQ(freeCells(), kPoolCells - 1);
}

// A one-dimensional array of `count` integers.
Words integerArray(uint32_t count) {
    // The words are dim1, then a type and a value per element: a count of 2 gives 2, VT_INT, 0,
    // VT_INT, 1.
    Words words = {count};
    for (uint32_t i = 0; i < count; ++i) words.insert(words.end(), {VT_INT, i});
    return words;
}

TEST_F(SavedVariable, TruncatedOrAbsurdDataIsRefusedLeavingAnEmptyScalar) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    };
    // Some cases break off after elements were already read, others on the sizes alone. Negating
    // -2^31 does not fit 32 bits. A string length of 2^32 - 1 added to position 12 would wrap to
    // 11, which looks as if it lay inside the 14 bytes.
    const Case cases[] = {
        {"nothing", {}},
        {"half a dim1", {3, 0}},
        {"no elements", bytesOf({3})},
        {"elements missing", bytesOf({3, VT_INT, 1, VT_INT})},
        {"more elements than the pool", bytesOf(integerArray(kPoolCells + 1))},
        {"more elements than the data", bytesOf({40, VT_INT, 1, VT_INT, 2})},
        {"no rows", bytesOf({static_cast<uint32_t>(-2), 0, VT_INT, 1})},
        {"negative rows", bytesOf({static_cast<uint32_t>(-2), static_cast<uint32_t>(-1), VT_INT, 1})},
        {"dim2 missing", bytesOf({static_cast<uint32_t>(-2)})},
        {"dim1 of -2^31", bytesOf({0x80000000u, 1, VT_INT, 1})},
        {"string beyond the data", bytesOf({0, VT_STRING, 1000}, "ab")},
        {"string of 2^32 - 1 bytes", bytesOf({0, VT_STRING, 0xFFFFFFFF}, "ab")},
        {"unknown type", bytesOf({0, 77})},
        {"real without its bits", bytesOf({0, VT_REAL})},
    };
    for (const Case& c : cases) {
        // Each case starts from a filled record, to show that a failed read drops the old contents
        // too.
        record.dim1 = 1;
        record.elements = {stringCell("old")};
        // bufferOf allocates exactly the data, so a read past it would be caught by the
        // address sanitizer.
        std::optional<DataBuffer> buffer = bufferOf(c.data);
        ASSERT_TRUE(buffer);
        EXPECT_EQ(readSavedVariable(*buffer, pool, record), ReadVariableOutcome::Broken) << c.name;
        EXPECT_LE(buffer->pos, buffer->size) << c.name;
        EXPECT_EQ(record.dim1, 0) << c.name;
        ASSERT_EQ(record.elements.size(), 1u) << c.name;
        EXPECT_EQ(record.elements[0], nullptr) << c.name;
        // All 64 cells must be free again: the old string's cell and any taken before the read
        // failed.
        EXPECT_EQ(freeCells(), kPoolCells) << c.name << ": cells were lost";
    }
}

TEST_F(SavedVariable, ExhaustedPoolStopsTheReadAndGivesBackItsCells) {
    // Holds 63 cells so that one stays free: the first element gets it and the second finds none.
    // The data itself is valid, which sets this outcome apart from Broken.
    std::vector<Value*> taken;
    while (freeCells() > 1) taken.push_back(cell(VT_INT));
    std::optional<DataBuffer> buffer = bufferOf(bytesOf({2, VT_INT, 1, VT_INT, 2}));
    EXPECT_EQ(readSavedVariable(*buffer, pool, record), ReadVariableOutcome::PoolExhausted);
    EXPECT_EQ(record.elements[0], nullptr);
    EXPECT_EQ(freeCells(), 1);
    // No record owns these cells, so they are returned by hand before the destructor frees the
    // pool.
    for (Value* value : taken) returnCell(pool, value);
}

}  // namespace
}  // namespace vela
