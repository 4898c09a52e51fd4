// The encoded game-data form: exact bytes of small contents, damaged data, and the linear
// encoder against a plain one-pass-per-byte-value encoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "resource/game_data_codec.h"

namespace vela {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes xorAll(Bytes bytes, uint8_t k) {
    for (uint8_t& byte : bytes) byte ^= k;
    return bytes;
}

// The encoded form written the plain way: one pass over the contents per byte value.
Bytes referenceEncoding(const Bytes& contents) {
    auto n = static_cast<uint32_t>(contents.size());
    auto k = static_cast<uint8_t>(n);
    Bytes out = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                 static_cast<uint8_t>(n >> 24)};
    Bytes body;
    for (int b = 0; b < 256; ++b) {
        int64_t previous = -1;
        for (int64_t p = 0; p < static_cast<int64_t>(n); ++p) {
            if (contents[static_cast<size_t>(p)] != b) continue;
            int64_t gap = p - previous;
            previous = p;
            for (; gap > 254; gap -= 254) body.push_back(255);
            body.push_back(static_cast<uint8_t>(gap));
        }
        body.push_back(0);
    }
    body.push_back(0);
    out.insert(out.end(), body.begin(), body.end());
    return xorAll(out, k);
}

TEST(GameDataCodec, ThreeBytesEncodeToTheirPositionLists) {
    Bytes plain;  // before the XOR with k = 3
    plain.insert(plain.end(), 0x41, 0);
    plain.insert(plain.end(), {1, 2, 0});  // 0x41 at 0 and 2
    plain.insert(plain.end(), {2, 0});     // 0x42 at 1
    plain.insert(plain.end(), 256 - 0x43, 0);
    plain.push_back(0);  // the final byte
    Bytes expected = {0x00, 0x03, 0x03, 0x03};
    Bytes body = xorAll(plain, 3);
    expected.insert(expected.end(), body.begin(), body.end());

    Bytes contents = {0x41, 0x42, 0x41};
    EXPECT_EQ(encodeGameData(contents), expected);
    DecodedGameData decoded = decodeGameData(expected);
    EXPECT_EQ(decoded.status, DecodeStatus::Ok);
    EXPECT_EQ(decoded.contents, contents);
}

TEST(GameDataCodec, AGapOf300IsWrittenAs255Then46) {
    Bytes contents(300, 0);
    contents[299] = 1;  // the first and only 1 lies 300 positions after -1
    std::optional<Bytes> encoded = encodeGameData(contents);
    ASSERT_TRUE(encoded);
    const uint8_t k = 300 & 0xFF;
    size_t list1 = 4 + 299 + 1;  // after the header and the 299 gaps of 1 and the end of the list of 0
    ASSERT_GT(encoded->size(), list1 + 3);
    EXPECT_EQ((*encoded)[list1] ^ k, 255);
    EXPECT_EQ((*encoded)[list1 + 1] ^ k, 46);
    EXPECT_EQ((*encoded)[list1 + 2] ^ k, 0);
    EXPECT_EQ(decodeGameData(*encoded).contents, contents);
}

TEST(GameDataCodec, EmptyContentsEncodeToAHeaderOfSizeZeroThatCannotBeOpened) {
    std::optional<Bytes> encoded = encodeGameData({});
    Bytes expected(4 + 257, 0);  // k = 0: nothing changes
    EXPECT_EQ(encoded, expected);
    EXPECT_EQ(decodeGameData(expected).status, DecodeStatus::EmptyContents);
}

TEST(GameDataCodec, DamagedDataIsRefused) {
    Bytes good = *encodeGameData(Bytes{0x41, 0x42, 0x41});
    // The list of 0x41 (stored XOR 3) becomes the gaps 3 and 1: position 2, then 3, which is
    // beyond the size 3.
    Bytes outside = good;
    outside[4 + 0x41] = 3 ^ 3;
    outside[4 + 0x41 + 1] = 1 ^ 3;
    // Skip bytes that never end the list of 0.
    Bytes unterminated = {0, 3, 3, 3};
    unterminated.insert(unterminated.end(), 300, 255 ^ 3);
    // "AB" under a header that says 3: the lists name two positions.
    Bytes missing = *encodeGameData(Bytes{0x41, 0x42});
    missing = xorAll(missing, 2);
    missing[0] = 3;
    missing = xorAll(missing, 3);

    struct Case {
        const char* name;
        Bytes data;
        DecodeStatus status;
    };
    const Case cases[] = {
        {"empty file", Bytes{}, DecodeStatus::TooShort},
        {"half a header", Bytes{0, 3, 3}, DecodeStatus::TooShort},
        {"position beyond the size", outside, DecodeStatus::PositionOutside},
        {"lists without end", unterminated, DecodeStatus::Unterminated},
        {"fewer positions than the size", missing, DecodeStatus::PositionsMissing},
        {"cut short", Bytes(good.begin(), good.begin() + 100), DecodeStatus::PositionsMissing},
        {"16 MiB named by 4 bytes", Bytes{0, 0xFF, 0xFF, 0}, DecodeStatus::PositionsMissing},
    };
    for (const Case& c : cases) {
        DecodedGameData decoded = decodeGameData(c.data);
        EXPECT_EQ(decoded.status, c.status) << c.name;
        EXPECT_TRUE(decoded.contents.empty()) << c.name;
    }
}

// Contents over 64 KiB are encoded in stretches of 64 KiB on up to 4 threads: their lists
// must join exactly.
TEST(GameDataCodec, LinearEncoderGivesThePlainEncodersBytes) {
    std::mt19937 random(7);
    for (size_t size : {size_t{1}, size_t{255}, size_t{256}, size_t{4097}, size_t{70000}, size_t{300007}}) {
        for (bool sparse : {false, true}) {
            Bytes contents(size);
            // Sparse contents are mostly zeros, so that the other values have long gaps.
            for (uint8_t& byte : contents) byte = sparse && random() % 500 ? 0 : static_cast<uint8_t>(random());
            std::optional<Bytes> encoded = encodeGameData(contents);
            ASSERT_TRUE(encoded);
            EXPECT_EQ(*encoded, referenceEncoding(contents)) << size << (sparse ? " sparse" : "");
            EXPECT_EQ(decodeGameData(*encoded).contents, contents) << size;
        }
    }
}

TEST(GameDataCodec, ContentsOf16MiBAreTooLargeForTheHeader) {
    EXPECT_FALSE(encodeGameData(Bytes(size_t{1} << 24)));
    std::optional<Bytes> largest = encodeGameData(Bytes((size_t{1} << 24) - 1, 0x41));
    ASSERT_TRUE(largest);
    EXPECT_EQ((*largest)[3], 0xFF);  // k, as a decoder finds it
}

}  // namespace
}  // namespace vela
