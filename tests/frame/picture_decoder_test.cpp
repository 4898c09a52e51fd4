// The FD and FE decoders on hand-made streams: each kind of step, the FE symbol ranking,
// the alpha plane, and streams that end early or point where they must not.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "frame/fd_decoder.h"
#include "frame/fe_decoder.h"
#include "tools/picture_bit_writer.h"

namespace vela::testing {
namespace {

using tools::PictureBitWriter;

std::vector<uint8_t> compressedFile(char kind, int8_t depth, uint16_t width, uint16_t height,
                                    const PictureBitWriter& stream) {
    std::vector<uint8_t> file = {'F',
                                 static_cast<uint8_t>(kind),
                                 static_cast<uint8_t>(depth),
                                 0,
                                 static_cast<uint8_t>(width),
                                 static_cast<uint8_t>(width >> 8),
                                 static_cast<uint8_t>(height),
                                 static_cast<uint8_t>(height >> 8)};
    file.resize(16, 0);
    file.insert(file.end(), stream.bytes().begin(), stream.bytes().end());
    return file;
}

// FD step codes (the gamma number whose code-map entry is the symbol).
constexpr uint32_t kFdLiteral = 2;     // symbol 0
constexpr uint32_t kFdFromLeft = 0;    // symbol 2: the left neighbour plus a residual
constexpr uint32_t kFdCopyRun = 1;     // symbol 38
constexpr uint32_t kFdLeftDelta = 6;   // symbol 20: a run of the left neighbour's difference

void literal(PictureBitWriter& w, uint32_t code, uint32_t colour) {
    w.writeGamma(code);
    w.writeBits(colour, 24);
}

void residual(PictureBitWriter& w, int32_t red, int32_t green, int32_t blue) {
    w.writeSigned(red);
    w.writeSigned(green);
    w.writeSigned(blue);
}

// A displacement `rows` back and `columns` across (left when negative).
void displacement(PictureBitWriter& w, uint32_t rows, int32_t columns) {
    if (columns < 0) {
        w.writeGamma(2 * rows);
        w.writeGamma(static_cast<uint32_t>(-columns - 1));
    } else {
        w.writeGamma(2 * rows - 1);
        w.writeGamma(static_cast<uint32_t>(columns));
    }
}

std::vector<uint32_t> firstPixels(const DecodedPicture& picture) {
    return {picture.pixels.begin(), picture.pixels.begin() + picture.width * picture.height};
}

TEST(PictureDecoder, FdLiteralsPredictionsAndCarries) {
    PictureBitWriter w;
    literal(w, kFdLiteral, 0x123456);
    literal(w, kFdLiteral, 0xFFFFFF);
    w.writeGamma(kFdFromLeft);
    residual(w, 0, 0, 1);  // the carry runs through every channel into the top byte
    w.writeGamma(kFdFromLeft);
    residual(w, -1, 2, -3);
    DecodedPicture picture = decodeFd(compressedFile('D', 24, 4, 1, w));
    EXPECT_EQ(picture.status, DecodeStatus::Complete);
    EXPECT_FALSE(picture.hasAlphaPlane);
    EXPECT_EQ(firstPixels(picture), (std::vector<uint32_t>{0x123456, 0xFFFFFF, 0x01000000, 0x01000000u - 0x10000 + 0x200 - 3}));
}

TEST(PictureDecoder, FdRunsRepeatAnOverlappingSourceAndFollowTheirNeighbour) {
    PictureBitWriter w;
    literal(w, kFdLiteral, 0xA);
    literal(w, kFdLiteral, 0xB);
    w.writeGamma(kFdCopyRun);
    displacement(w, 0, -2);
    w.writeGamma(4);  // 5 pixels from 2 back: A B A B A
    // Second array row: a literal, then each pixel its left neighbour plus the difference
    // the row below shows between the same two columns.
    literal(w, kFdLiteral, 100);
    w.writeGamma(kFdLeftDelta);
    displacement(w, 1, 0);
    w.writeGamma(99);  // cut at the end of the picture
    DecodedPicture picture = decodeFd(compressedFile('d', 24, 7, 2, w));
    EXPECT_EQ(picture.status, DecodeStatus::Complete);
    EXPECT_EQ(firstPixels(picture), (std::vector<uint32_t>{0xA, 0xB, 0xA, 0xB, 0xA, 0xB, 0xA,  //
                                                           100, 101, 100, 101, 100, 101, 100}));
    EXPECT_EQ(picture.pixels.size(), 14u + 16u);
    for (size_t slack = 14; slack < picture.pixels.size(); ++slack) EXPECT_EQ(picture.pixels[slack], 0u);
}

TEST(PictureDecoder, AlphaPlaneSetsTheTopBytesInRunsCutAtTheEnd) {
    for (char kind : {'D', 'E'}) {
        PictureBitWriter w;
        for (uint32_t colour : {0x010203u, 0x040506u, 0x070809u}) literal(w, kind == 'D' ? kFdLiteral : 0, colour);
        w.writeBits(0x80, 8);
        w.writeGamma(1);  // 2 pixels
        w.writeBits(0xFF, 8);
        w.writeGamma(50);
        DecodedPicture picture = kind == 'D' ? decodeFd(compressedFile(kind, 32, 3, 1, w))
                                             : decodeFe(compressedFile(kind, 32, 3, 1, w));
        EXPECT_EQ(picture.status, DecodeStatus::Complete) << kind;
        EXPECT_TRUE(picture.hasAlphaPlane);
        EXPECT_EQ(firstPixels(picture), (std::vector<uint32_t>{0x80010203, 0x80040506, 0xFF070809})) << kind;
    }
}

TEST(PictureDecoder, FeRankingMovesEachSymbolTwoRanksUp) {
    PictureBitWriter w;
    literal(w, 0, 0x102030);  // rank 0: the literal; the list stays
    w.writeGamma(3);          // rank 3: from the left (43), now at rank 1
    residual(w, 0, 0, 1);
    w.writeGamma(1);          // rank 1: 43 again, swapped to rank 0
    residual(w, 0, 1, 0);
    w.writeGamma(0);          // rank 0: 43
    residual(w, 1, 0, 0);
    literal(w, 1, 0x0A0B0C);  // rank 1: the literal, swapped back to rank 0
    w.writeGamma(2);          // rank 2: the copy run (1), now at rank 0; 0 and 43 move down
    displacement(w, 0, -2);
    w.writeGamma(1);          // 3 pixels
    w.writeGamma(2);          // rank 2: 43
    residual(w, 0, 0, -1);
    DecodedPicture picture = decodeFe(compressedFile('E', 24, 9, 1, w));
    EXPECT_EQ(picture.status, DecodeStatus::Complete);
    EXPECT_EQ(firstPixels(picture), (std::vector<uint32_t>{0x102030, 0x102031, 0x102131, 0x112131, 0x0A0B0C,
                                                           0x112131, 0x0A0B0C, 0x112131, 0x112130}));
}

TEST(PictureDecoder, FeGradientsAndBytewiseDifferences) {
    // Three wide: row 0 literal, literal, left gradient; row 1 literal, upper gradient.
    PictureBitWriter w;
    literal(w, 0, 10);
    literal(w, 0, 30);
    w.writeGamma(43);  // 83: left gradient, neighbour on the left: 2 × 30 − 10
    residual(w, 0, 0, 0);
    literal(w, 0, 100);
    w.writeGamma(44);  // 123: upper gradient, neighbour on the left: 30 − 10 + 100, plus 2
    residual(w, 0, 0, 2);
    literal(w, 0, 0);
    DecodedPicture gradients = decodeFe(compressedFile('e', 24, 3, 2, w));
    EXPECT_EQ(gradients.status, DecodeStatus::Complete);
    EXPECT_EQ(firstPixels(gradients), (std::vector<uint32_t>{10, 30, 50, 100, 122, 0}));

    // Symbol 3 (rank 123): from one row back, left neighbour, two pixels; each byte alone.
    PictureBitWriter b;
    literal(b, 0, 0x10FF01);
    literal(b, 0, 0x0102F0);
    literal(b, 0, 0x203040);
    literal(b, 0, 0x050505);
    b.writeGamma(123);
    displacement(b, 1, 0);
    b.writeBits(1, 1);
    DecodedPicture bytewise = decodeFe(compressedFile('E', 24, 3, 2, b));
    EXPECT_EQ(bytewise.status, DecodeStatus::Complete);
    EXPECT_EQ(firstPixels(bytewise),
              (std::vector<uint32_t>{0x10FF01, 0x0102F0, 0x203040, 0x050505, 0xF608F4, 0x153644}));
}

TEST(PictureDecoder, DamagedStreamsStopWithTheirReasonAndPairsStopAtTheEnd) {
    struct Case {
        const char* name;
        char kind;
        int8_t depth;
        uint16_t width, height;
        std::function<void(PictureBitWriter&)> stream;
        DecodeStatus status;
        std::vector<uint32_t> pixels;  // the whole picture as decoded
    };
    const Case cases[] = {
        {"fd_ends_early", 'D', 24, 3, 1, [](PictureBitWriter& w) { literal(w, kFdLiteral, 0x123456); },
         DecodeStatus::Truncated, {0x123456, 0, 0}},
        {"fd_residual_cut", 'D', 24, 2, 1,
         [](PictureBitWriter& w) {
             literal(w, kFdLiteral, 5);
             w.writeGamma(kFdFromLeft);
         },
         DecodeStatus::Truncated, {5, 0}},
        {"fd_left_of_first", 'D', 24, 2, 1,
         [](PictureBitWriter& w) {
             w.writeGamma(kFdFromLeft);
             residual(w, 0, 0, 0);
         },
         DecodeStatus::ReferenceBeforeStart, {0, 0}},
        {"fd_run_before_start", 'D', 24, 4, 1,
         [](PictureBitWriter& w) {
             literal(w, kFdLiteral, 1);
             w.writeGamma(kFdCopyRun);
             displacement(w, 0, -2);
             w.writeGamma(0);
         },
         DecodeStatus::ReferenceBeforeStart, {1, 0, 0, 0}},
        {"fd_delta_neighbour_before_start", 'D', 24, 2, 2,
         [](PictureBitWriter& w) {
             literal(w, kFdLiteral, 1);
             literal(w, kFdLiteral, 2);
             w.writeGamma(kFdLeftDelta);
             displacement(w, 1, 0);
             w.writeGamma(0);
         },
         DecodeStatus::ReferenceBeforeStart, {1, 2, 0, 0}},
        {"fd_code_past_the_map", 'D', 24, 1, 1, [](PictureBitWriter& w) { w.writeGamma(38); }, DecodeStatus::BadCode, {0}},
        {"fd_source_past_the_array", 'D', 24, 2, 1,
         [](PictureBitWriter& w) {
             literal(w, kFdLiteral, 1);
             w.writeGamma(kFdCopyRun);
             displacement(w, 1, 1000);
             w.writeGamma(0);
         },
         DecodeStatus::BadCode, {1, 0}},
        {"fe_rank_past_the_list", 'E', 24, 1, 1, [](PictureBitWriter& w) { w.writeGamma(163); }, DecodeStatus::BadCode, {0}},
        {"fe_copy_before_start", 'E', 24, 2, 1,
         [](PictureBitWriter& w) {
             w.writeGamma(2);
             displacement(w, 0, -1);
         },
         DecodeStatus::ReferenceBeforeStart, {0, 0}},
        {"fe_gradient_before_start", 'E', 24, 2, 1,
         [](PictureBitWriter& w) {
             literal(w, 0, 7);
             w.writeGamma(44);  // the upper gradient on the first row
             residual(w, 0, 0, 0);
         },
         DecodeStatus::ReferenceBeforeStart, {7, 0}},
        {"fe_pair_cut_at_the_end", 'E', 24, 3, 1,
         [](PictureBitWriter& w) {
             literal(w, 0, 0x010101);
             literal(w, 0, 0x030303);
             w.writeGamma(123);
             displacement(w, 0, -1);
             w.writeBits(1, 1);
         },
         DecodeStatus::Complete, {0x010101, 0x030303, 0x050505}},
        {"fe_overlong_gamma", 'E', 24, 1, 1, [](PictureBitWriter& w) { w.writeBits(0xFFFFFFFF, 32); },
         DecodeStatus::BadCode, {0}},
        {"alpha_plane_missing", 'D', 32, 1, 1, [](PictureBitWriter& w) { literal(w, kFdLiteral, 0x111111); },
         DecodeStatus::Truncated, {0x111111}},
    };
    for (const Case& c : cases) {
        PictureBitWriter w;
        c.stream(w);
        std::vector<uint8_t> file = compressedFile(c.kind, c.depth, c.width, c.height, w);
        DecodedPicture picture = c.kind == 'D' ? decodeFd(file) : decodeFe(file);
        EXPECT_EQ(picture.status, c.status) << c.name;
        EXPECT_EQ(firstPixels(picture), c.pixels) << c.name;
    }
}

// 64 bytes of stream under a header that claims 16384 x 4096 pixels (256 MiB): the decode
// stops where the data does, having taken only the memory that the data reached.
TEST(PictureDecoder, AHeaderClaimingMoreThanItsDataFillsTakesLittleMemory) {
    PictureBitWriter stream;
    for (int i = 0; i < 16; ++i) literal(stream, kFdLiteral, 0x102030u * static_cast<uint32_t>(i));
    for (const auto& decode : {decodeFd, decodeFe}) {
        DecodedPicture picture = decode(compressedFile('D', 24, 16384, 4096, stream));
        EXPECT_NE(picture.status, DecodeStatus::Complete);
        EXPECT_LT(picture.pixels.size(), size_t{1} << 20) << "of " << (size_t{16384} * 4096);
    }
}

TEST(PictureDecoder, HeadersThatCannotBeDecoded) {
    PictureBitWriter empty;
    std::vector<uint8_t> shortFile = compressedFile('D', 24, 1, 1, empty);
    shortFile.resize(15);
    EXPECT_EQ(decodeFd(shortFile).status, DecodeStatus::BadHeader);
    EXPECT_EQ(decodeFe(shortFile).status, DecodeStatus::BadHeader);

    DecodedPicture huge = decodeFe(compressedFile('E', 32, 65535, 65535, empty));
    EXPECT_EQ(huge.status, DecodeStatus::TooLarge);
    EXPECT_TRUE(huge.pixels.empty());

    DecodedPicture nothing = decodeFd(compressedFile('D', 32, 0, 300, empty));
    EXPECT_EQ(nothing.status, DecodeStatus::Complete);
    EXPECT_EQ(nothing.width, 0);
    EXPECT_EQ(nothing.height, 300);
}

}  // namespace
}  // namespace vela::testing
