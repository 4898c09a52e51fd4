// The file buffer: its growth, its reads that stop at the end, and little-endian words.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "resource/data_buffer.h"

namespace vela {
namespace {

TEST(DataBuffer, FirstAllocationIsExactThenGrowsIn4096ByteStepsKeepingTheBytes) {
    DataBuffer buffer;
    const std::array<uint8_t, 3> abc = {'a', 'b', 'c'};
    ASSERT_TRUE(writeBytes(buffer, abc));
    // The first write allocates just its 3 bytes. The next needs 3 + 4 = 7 and gets a whole step
    // of 4096, and 4097 is rounded up to 8192.
    EXPECT_EQ(buffer.capacity, 3);
    EXPECT_EQ(buffer.size, 3);
    EXPECT_EQ(buffer.pos, 3);
    ASSERT_TRUE(writeWord(buffer, 0x11223344));
    EXPECT_EQ(buffer.capacity, 4096);
    EXPECT_EQ(buffer.size, 7);
    ASSERT_TRUE(resizeBuffer(buffer, 4097));
    EXPECT_EQ(buffer.capacity, 8192);
    EXPECT_EQ(std::vector<uint8_t>(buffer.data.get(), buffer.data.get() + 7),
              (std::vector<uint8_t>{'a', 'b', 'c', 0x44, 0x33, 0x22, 0x11}));
    // Resizing to zero releases the memory instead of keeping an empty block.
    ASSERT_TRUE(resizeBuffer(buffer, 0));
    EXPECT_EQ(buffer.capacity, 0);
    EXPECT_EQ(buffer.data, nullptr);
}

TEST(DataBuffer, ReadsStopAtTheEnd) {
    std::optional<DataBuffer> buffer = bufferOf(std::vector<uint8_t>{1, 0, 0, 0, 0xAA, 0xBB});
    ASSERT_TRUE(buffer);
    EXPECT_EQ(readWord(*buffer), 1u);
    EXPECT_FALSE(readWord(*buffer));  // two bytes left: nothing is consumed
    EXPECT_EQ(buffer->pos, 4);
    std::array<uint8_t, 10> into{};
    // A byte read takes what is left, here 2 of 10, and then gives 0, whereas a word is read whole
    // or not at all.
    EXPECT_EQ(readBytes(*buffer, into), 2);
    EXPECT_EQ(into[1], 0xBB);
    EXPECT_EQ(readBytes(*buffer, into), 0);
}

TEST(DataBuffer, RefusesToGrowBeyondItsLimit) {
    DataBuffer buffer;
    // Two four-byte values fill the limit exactly. The third is refused as a whole, leaving `size`
    // and `pos` at 8.
    buffer.limit = 8;
    ASSERT_TRUE(writeFloat(buffer, 0.5f));
    ASSERT_TRUE(writeWord(buffer, 7));
    EXPECT_FALSE(writeWord(buffer, 9));
    EXPECT_EQ(buffer.size, 8);
    EXPECT_EQ(buffer.pos, 8);
    // Reads and writes share one position, so it must go back to the start first.
    buffer.pos = 0;
    EXPECT_EQ(readFloat(buffer), 0.5f);
}

}  // namespace
}  // namespace vela
