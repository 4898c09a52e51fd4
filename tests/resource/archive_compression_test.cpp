// The stored form of archive members: unpacking hand-made bytes, the encoder's choices, and
// every unpacking kernel against a plain byte-at-a-time unpacking.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "resource/archive_compression.h"
#include "resource/archive_decompression.h"
#include "resource/archive_pieces.h"
#include "script_harness.h"

namespace vela {
namespace {

std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

struct UnpackCase {
    std::string name;
    std::string stored;
    uint32_t unpackedSize;
    std::string expected;
    DecompressionFault fault = DecompressionFault::None;
};

class Unpacking : public ::testing::TestWithParam<UnpackCase> {};

TEST_P(Unpacking, GivesTheBytesOrTheFault) {
    const UnpackCase& c = GetParam();
    Decompression result = decompressArchiveData(bytesOf(c.stored), c.unpackedSize);
    EXPECT_EQ(result.fault, c.fault);
    EXPECT_EQ(std::string(result.bytes.begin(), result.bytes.end()), c.expected);
}

const std::string k64 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+-";

INSTANTIATE_TEST_SUITE_P(
    Archive, Unpacking,
    ::testing::Values(
        UnpackCase{"RepeatOfOneByte", "\x41\xFF\x03", 7, "AAAAAAA"},
        UnpackCase{"EscapedFF", "\xFF\xFF", 1, "\xFF"},
        UnpackCase{"Literals", "abc", 3, "abc"},
        UnpackCase{"DistanceTwoLengthThree", "ab\xFF\x04", 5, "ababa"},
        UnpackCase{"OverlapRepeatsTheLastBytes", "ab\xFF\x07", 8, "abababab"},
        UnpackCase{"FarReferenceThenLiteral", "0123456789\xFF\x25X", 100, "01234567890123X"},
        UnpackCase{"FarReferenceAtTheEnd", "0123456789\xFF\x25", 14, "01234567890123"},
        UnpackCase{"FarthestDistance", k64 + "\xFF\xFE", 69, k64 + "01234"},
        UnpackCase{"StopsAtTheUnpackedSize", "\x41\xFF\x03\x42", 3, "AAA"},
        UnpackCase{"LoneEscapeAfterTheEndIsNotRead", "A\xFF", 1, "A"},
        UnpackCase{"ShorterThanTheUnpackedSize", "AB", 10, "AB"},
        UnpackCase{"AbsurdUnpackedSize", "\x41\xFF\x03", 0xFFFFFFFF, "AAAAAAA"},
        UnpackCase{"NothingStored", "", 5, ""},
        UnpackCase{"ReferenceAtTheStart", "\xFF\x03", 7, "", DecompressionFault::ReferenceBeforeStart},
        UnpackCase{"ReferenceOneTooFar", "A\xFF\x04", 7, "", DecompressionFault::ReferenceBeforeStart},
        UnpackCase{"EscapeAtTheEnd", "AB\xFF", 7, "", DecompressionFault::EscapeAtEnd}),
    testing::CaseName());

// The unpacking as the format reads: one stored byte, one output byte at a time.
Decompression plainDecompress(const std::vector<uint8_t>& stored, uint32_t unpackedSize) {
    Decompression result;
    std::vector<uint8_t>& out = result.bytes;
    for (size_t i = 0; i < stored.size() && out.size() < unpackedSize;) {
        uint8_t byte = stored[i++];
        if (byte != 0xFF) {
            out.push_back(byte);
            continue;
        }
        if (i == stored.size()) return {{}, DecompressionFault::EscapeAtEnd};
        uint8_t code = stored[i++];
        if (code == 0xFF) {
            out.push_back(0xFF);
            continue;
        }
        size_t length = (code & 3u) + 3, distance = (code >> 2) + 1u;
        if (distance > out.size()) return {{}, DecompressionFault::ReferenceBeforeStart};
        for (size_t k = 0; k < length && out.size() < unpackedSize; ++k) out.push_back(out[out.size() - distance]);
    }
    return result;
}

const UnpackKernel kKernels[] = {UnpackKernel::Vector, UnpackKernel::Portable, UnpackKernel::Careful};

// Every kernel this processor has against the plain unpacking, on the same stored bytes and
// size in one pass, and with the first of them in the smallest pieces (so that short inputs
// have many).
void expectEveryKernelGivesThePlainResult(const std::vector<uint8_t>& stored, uint32_t unpackedSize,
                                          const std::string& what) {
    Decompression plain = plainDecompress(stored, unpackedSize);
    for (UnpackKernel kernel : kKernels) {
        if (!unpackKernelAvailable(kernel)) continue;
        Decompression fast = decompressArchiveData(stored, unpackedSize, kernel);
        ASSERT_EQ(fast.fault, plain.fault) << what << ", kernel " << static_cast<int>(kernel);
        ASSERT_EQ(fast.bytes, plain.bytes) << what << ", kernel " << static_cast<int>(kernel);
    }
    UnpackKernel fastest = unpackKernelAvailable(UnpackKernel::Vector) ? UnpackKernel::Vector : UnpackKernel::Portable;
    Decompression pieces = decompressInPieces(stored, unpackedSize, kMinArchivePieceBytes, fastest);
    ASSERT_EQ(pieces.fault, plain.fault) << what << " in pieces";
    ASSERT_EQ(pieces.bytes, plain.bytes) << what << " in pieces";
}

TEST(ArchiveUnpacking, EveryKernelGivesThePlainResult) {
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        // Literal runs of every length, escapes of every code, some starting too far back;
        // long enough for the block loops, which leave the last bytes to the careful one.
        std::vector<uint8_t> stored;
        size_t size = random() % 2000;
        int escapeOdds = 2 + static_cast<int>(random() % 20);
        while (stored.size() < size) {
            if (random() % 50 == 0) {
                stored.insert(stored.end(), 1 + random() % 9, 0xFF);  // pairs, maybe a back-reference
            } else if (static_cast<int>(random() % escapeOdds) == 0) {
                stored.push_back(0xFF);
                stored.push_back(static_cast<uint8_t>(random() % 2 ? random() % 256 : random() % 32));
            } else {
                stored.push_back(static_cast<uint8_t>(random() % 255));
            }
        }
        if (round % 17 == 0 && !stored.empty()) stored.back() = 0xFF;
        auto unpackedSize = static_cast<uint32_t>(round % 5 == 0 ? random() % 3000 : 100000);
        expectEveryKernelGivesThePlainResult(stored, unpackedSize, "round " + std::to_string(round));
    }
}

// Each code byte after an escape at every offset in a block (the blocks start where the first
// 64 output bytes end), with the output or the stored bytes ending just before, inside and
// after the last escapes.
TEST(ArchiveUnpacking, EscapesAtEveryAlignmentAndNearTheEnd) {
    for (size_t shift = 0; shift < 64; ++shift) {
        std::vector<uint8_t> stored(64 + shift, 'a');
        for (size_t code = 0; code < 256; ++code) {
            stored.insert(stored.end(), static_cast<size_t>(code % 5), static_cast<uint8_t>('b' + code % 7));
            stored.insert(stored.end(), {0xFF, static_cast<uint8_t>(code)});
        }
        Decompression whole = plainDecompress(stored, 1 << 20);
        ASSERT_EQ(whole.fault, DecompressionFault::None);
        auto produced = static_cast<uint32_t>(whole.bytes.size());
        for (uint32_t cut = 0; cut <= 12; ++cut) {
            std::string what = "shift " + std::to_string(shift) + ", cut " + std::to_string(cut);
            expectEveryKernelGivesThePlainResult(stored, produced - cut, what + " of the output");
            std::vector<uint8_t> shorter(stored.begin(), stored.end() - cut);
            expectEveryKernelGivesThePlainResult(shorter, produced, what + " of the stored bytes");
        }
    }
}

// Runs made by back-references carry a byte from before a piece through it and the next ones:
// settling must follow them to their ends.
TEST(ArchiveUnpacking, PiecesFollowRunsAcrossThem) {
    std::vector<uint8_t> stored = {'x'};
    for (int i = 0; i < 3000; ++i) stored.insert(stored.end(), {0xFF, 0x00});  // distance 1, length 3
    stored.insert(stored.end(), {'y', 'z'});
    for (int i = 0; i < 500; ++i) stored.insert(stored.end(), {0xFF, 0x07});  // distance 2, length 6
    stored.insert(stored.end(), 301, 0xFF);                                  // pairs, then a reference
    stored.push_back(0x05);
    expectEveryKernelGivesThePlainResult(stored, 1 << 20, "runs");
    Decompression plain = plainDecompress(stored, 1 << 20);
    for (UnpackKernel kernel : kKernels) {  // each kernel's own count of the pieces' sizes too
        Decompression pieces = decompressInPieces(stored, 1 << 20, kMinArchivePieceBytes, kernel);
        EXPECT_EQ(pieces.bytes, plain.bytes) << "kernel " << static_cast<int>(kernel);
    }
}

// A member large enough to be unpacked in pieces by default, packed as the packer packs it.
TEST(ArchiveUnpacking, LargeMembersRoundTrip) {
    std::mt19937 random(3);
    std::vector<uint8_t> input;
    while (input.size() < 2 * kMinStoredBytesForPieces) {
        size_t run = 1 + random() % 300;
        uint8_t byte = static_cast<uint8_t>(random());
        for (size_t i = 0; i < run; ++i) input.push_back(random() % 4 == 0 ? static_cast<uint8_t>(random()) : byte);
    }
    std::vector<uint8_t> stored = compressArchiveData(input);
    ASSERT_GE(stored.size(), kMinStoredBytesForPieces);
    Decompression unpacked = decompressArchiveData(stored, static_cast<uint32_t>(input.size()));
    EXPECT_EQ(unpacked.fault, DecompressionFault::None);
    EXPECT_EQ(unpacked.bytes, input);
}

struct PackCase {
    std::string name;
    std::string bytes;
    std::string stored;
};

class Packing : public ::testing::TestWithParam<PackCase> {};

TEST_P(Packing, TakesTheLongestNearestReference) {
    const PackCase& c = GetParam();
    std::vector<uint8_t> stored = compressArchiveData(bytesOf(c.bytes));
    EXPECT_EQ(std::string(stored.begin(), stored.end()), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Archive, Packing,
    ::testing::Values(PackCase{"RunOfOneByte", "AAAAAAA", "A\xFF\x03"},
                      PackCase{"LiteralFF", "\xFF", std::string("\xFF\xFF")},
                      PackCase{"TooShortToRepeat", "abab", "abab"},
                      PackCase{"LongestWins", "abcdefabcXabcdef", "abcdef\xFF\x14X\xFF\x27"},
                      PackCase{"NearestOfEqualLength", "abcXabcYabc", "abcX\xFF\x0CY\xFF\x0C"},
                      PackCase{"FarthestDistanceTakesFive", k64 + k64.substr(0, 6), k64 + "\xFF\xFE" "5"},
                      PackCase{"BeyondTheWindow", k64 + "_" + k64.substr(0, 3), k64 + "_012"}),
    testing::CaseName());

TEST(ArchivePacking, RoundTripsAndShrinksRepetitiveBytes) {
    std::mt19937 random(3);
    std::vector<std::vector<uint8_t>> inputs = {{}, std::vector<uint8_t>(1000, 0xFF), std::vector<uint8_t>(1000, 0)};
    std::vector<uint8_t> everyByte, noise, text;
    for (int i = 0; i < 256 * 3; ++i) everyByte.push_back(static_cast<uint8_t>(i));
    for (int i = 0; i < 5000; ++i) noise.push_back(static_cast<uint8_t>(random() % 4 == 0 ? 0xFF : random()));
    for (int i = 0; i < 500; ++i) {
        std::string line = "line " + std::to_string(random() % 50) + "\n";
        text.insert(text.end(), line.begin(), line.end());
    }
    inputs.insert(inputs.end(), {everyByte, noise, text});
    for (const std::vector<uint8_t>& input : inputs) {
        std::vector<uint8_t> stored = compressArchiveData(input);
        Decompression unpacked = decompressArchiveData(stored, static_cast<uint32_t>(input.size()));
        ASSERT_EQ(unpacked.fault, DecompressionFault::None);
        EXPECT_EQ(unpacked.bytes, input);
    }
    EXPECT_LT(compressArchiveData(std::vector<uint8_t>(1000, 0xFF)).size(), 400u);
    EXPECT_LT(compressArchiveData(text).size(), text.size() * 3 / 4);
}

}  // namespace
}  // namespace vela
