// The bit stream of the compressed pictures: gamma and signed numbers as the writer makes
// them, reads across byte boundaries, and what the reader does past the end of its data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "frame/picture_bits.h"
#include "tools/picture_bit_writer.h"

namespace vela::testing {
namespace {

// "1011..." as bytes, most significant bit first, the last byte padded with 0 bits.
std::vector<uint8_t> bitString(const std::string& bits) {
    tools::PictureBitWriter writer;
    for (char bit : bits) writer.writeBits(bit == '1' ? 1 : 0, 1);
    return writer.bytes();
}

TEST(PictureBits, GammaCodesGiveTheirNumbers) {
    struct Case {
        const char* bits;
        uint32_t value;
    };
    for (Case c : {Case{"00", 0}, Case{"01", 1}, Case{"1000", 2}, Case{"1011", 5}, Case{"110000", 6},
                   Case{"110111", 13}, Case{"11100000", 14}, Case{"1111011111", 61}}) {
        // A 1 bit after each code shows the code was consumed exactly.
        std::vector<uint8_t> bytes = bitString(std::string(c.bits) + "1");
        PictureBitReader reader(bytes);
        EXPECT_EQ(reader.readGamma(), c.value) << c.bits;
        EXPECT_EQ(reader.readBits(1), 1u) << c.bits;
        EXPECT_FALSE(reader.failed()) << c.bits;
    }
    std::vector<uint8_t> signedCodes = bitString("00" "01" "1000" "1001" "1010");
    PictureBitReader reader(signedCodes);
    for (int32_t expected : {0, -1, 1, -2, 2}) EXPECT_EQ(reader.readSigned(), expected);
}

TEST(PictureBits, WhatTheWriterWritesReadsBackAtEveryBitOffset) {
    struct Item {
        int kind;  // 0 bits, 1 gamma, 2 signed
        uint32_t value;
        uint32_t count;
    };
    std::mt19937 generator(7);
    auto random = [&generator] { return static_cast<uint32_t>(generator()); };
    std::vector<Item> items;
    const uint32_t gammaEdges[] = {0, 1, 2, 5, 6, 13, 14, 254, 255, 256, 65535, 0x7FFFFFFEu, 0xFFFFFFFDu};
    for (uint32_t edge : gammaEdges) items.push_back({1, edge, 0});
    for (int32_t edge : {0, -1, 1, 1000, -1000, 0x7FFFFFFE, -0x7FFFFFFF}) items.push_back({2, static_cast<uint32_t>(edge), 0});
    for (int n = 0; n < 3000; ++n) {
        uint32_t count = random() % 33;
        uint32_t value = random() >> (random() % 32);
        items.push_back({static_cast<int>(random() % 3), count == 32 ? value : value & ((1u << count) - 1), count});
    }
    std::shuffle(items.begin(), items.end(), generator);
    tools::PictureBitWriter writer;
    for (const Item& item : items) {
        // A look at the bytes midway (which pads the last one) leaves what follows in place.
        if (&item == &items[items.size() / 2]) {
            EXPECT_FALSE(writer.bytes().empty());
        }
        if (item.kind == 0) writer.writeBits(item.value, static_cast<int>(item.count));
        if (item.kind == 1) writer.writeGamma(item.value);
        if (item.kind == 2) writer.writeSigned(static_cast<int32_t>(item.value));
    }
    PictureBitReader reader(writer.bytes());
    for (const Item& item : items) {
        uint32_t read = item.kind == 0   ? reader.readBits(item.count)
                        : item.kind == 1 ? reader.readGamma()
                                         : static_cast<uint32_t>(reader.readSigned());
        ASSERT_EQ(read, item.value) << "kind " << item.kind << ", " << item.count << " bits";
    }
    EXPECT_FALSE(reader.failed());
}

TEST(PictureBits, ResidualsOfShortAndLongNumbersReadBack) {
    // Short numbers are read two at a time when their codes fit the lookup together (3 and
    // 3), one at a time when they do not (10 and -20); longer ones anywhere in the three
    // must leave enough bits for the rest.
    const int32_t values[] = {0, -1, 3, 10, -20, 127, -128, 255, 256, -70000, 0x7FFFFFFE, -0x7FFFFFFF};
    tools::PictureBitWriter writer;
    std::vector<uint32_t> expected;
    for (int32_t red : values) {
        for (int32_t green : values) {
            for (int32_t blue : values) {
                writer.writeSigned(red);
                writer.writeSigned(green);
                writer.writeSigned(blue);
                expected.push_back(static_cast<uint32_t>(red) * 65536u + static_cast<uint32_t>(green) * 256u +
                                   static_cast<uint32_t>(blue));
            }
        }
    }
    PictureBitReader reader(writer.bytes());
    for (uint32_t value : expected) ASSERT_EQ(reader.readResidual(), value);
    EXPECT_FALSE(reader.failed());
}

TEST(PictureBits, PastTheEndReadsAreZeroAndMarkTheReader) {
    const std::vector<uint8_t> oneByte = {0xFF};
    PictureBitReader reader(oneByte);
    EXPECT_EQ(reader.readBits(4), 0xFu);
    EXPECT_FALSE(reader.exhausted());
    EXPECT_EQ(reader.readBits(8), 0xF0u);
    EXPECT_TRUE(reader.exhausted());
    EXPECT_EQ(reader.readGamma(), 0u);
    EXPECT_EQ(reader.readBits(32), 0u);

    // Ones run into the end: the missing bits are 0, so the number ends there.
    PictureBitReader ones(oneByte);
    EXPECT_EQ(ones.readGamma(), (2u << 8) - 2);
    EXPECT_TRUE(ones.exhausted());
    EXPECT_FALSE(ones.overlong());
}

TEST(PictureBits, GammaCodesWithMoreOnesThanAnyCountEndTheStream) {
    std::vector<uint8_t> bytes(64, 0xFF);
    PictureBitReader reader(bytes);
    EXPECT_EQ(reader.readGamma(), 0u);
    EXPECT_TRUE(reader.overlong());
    EXPECT_FALSE(reader.exhausted());
    EXPECT_TRUE(reader.failed());

    // 30 ones is the most a number may have: 2^31 − 2 plus 31 payload bits.
    std::vector<uint8_t> longest = bitString(std::string(30, '1') + "0" + std::string(31, '1'));
    PictureBitReader longestReader(longest);
    EXPECT_EQ(longestReader.readGamma(), 0xFFFFFFFDu);
    EXPECT_FALSE(longestReader.failed());
    std::vector<uint8_t> tooLong = bitString(std::string(31, '1') + "0" + std::string(32, '0'));
    PictureBitReader tooLongReader(tooLong);
    EXPECT_EQ(tooLongReader.readGamma(), 0u);
    EXPECT_TRUE(tooLongReader.overlong());
}

}  // namespace
}  // namespace vela::testing
