// Placing pictures into frames: clipping at every edge, copy or blend as p, q and the
// header depth select, and the BMP depths with their blue key.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bmp_fixture.h"
#include "frame/frame_store.h"
#include "frame/picture_placement.h"
#include "frame/pixel_routines.h"

namespace vela::testing {
namespace {

constexpr uint32_t kUntouched = 0xDEADBEEF;

std::unique_ptr<Frame> filledFrame(int32_t width, int32_t height, int32_t depth, uint32_t fill = kUntouched) {
    std::unique_ptr<Frame> frame = createFrame(width, height, depth, 0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) putPixel(*frame, x, y, fill);
    }
    return frame;
}

// A picture whose pixel (c, r), r = 0 the top row, is 0x00RRCCCC-like: r × 0x10000 + c.
DecodedPicture numberedPicture(int32_t width, int32_t height, bool alphaPlane = false) {
    DecodedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.hasAlphaPlane = alphaPlane;
    picture.pixels.resize(static_cast<size_t>(width * height) + 16);
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < width; ++c) picture.pixels[static_cast<size_t>((height - 1 - r) * width + c)] = uint32_t(r) << 16 | uint32_t(c);
    }
    return picture;
}

TEST(PicturePlacement, ClippedAtEveryEdge) {
    std::unique_ptr<Frame> frame = filledFrame(20, 10, 32);
    DrawnArea area = placeDecodedPicture(*frame, -10, -5, numberedPicture(20, 10), 0, 0);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            uint32_t expected = x < 10 && y < 5 ? uint32_t(y + 5) << 16 | uint32_t(x + 10) : kUntouched;
            ASSERT_EQ(pixelColour(*frame, x, y), expected) << x << "," << y;
        }
    }
    EXPECT_TRUE(area.drawn);
    EXPECT_EQ((std::vector<int32_t>{area.left, area.top, area.right, area.bottom}), (std::vector<int32_t>{-10, -5, 9, 4}));

    std::unique_ptr<Frame> wide = filledFrame(120, 3, 32);
    area = placeDecodedPicture(*wide, 50, 1, numberedPicture(100, 4), 0, 0);
    EXPECT_EQ(pixelColour(*wide, 49, 1), kUntouched);
    EXPECT_EQ(pixelColour(*wide, 50, 1), 0u);
    EXPECT_EQ(pixelColour(*wide, 119, 2), 0x10000u + 69);
    EXPECT_EQ(pixelColour(*wide, 60, 0), kUntouched);
    EXPECT_EQ((std::vector<int32_t>{area.left, area.top, area.right, area.bottom}), (std::vector<int32_t>{50, 1, 119, 2}));

    // Wholly outside: nothing written, the corners reported as computed.
    area = placeDecodedPicture(*wide, 500, 0, numberedPicture(10, 10), 0, 0);
    EXPECT_EQ(area.right, 119);
    area = placeDecodedPicture(*wide, INT32_MIN, INT32_MAX, numberedPicture(10, 10), 0, 0);
    EXPECT_TRUE(area.drawn);
}

TEST(PicturePlacement, PAndQChooseCopyOrBlendForPicturesWithAlpha) {
    constexpr uint32_t kBelow = 0xFF204060;
    constexpr uint32_t kHalf = 0x80FF0010;
    const uint32_t blended = 0xFF000000u | ((0xFFu * 128 + 0x20 * 127) / 255) << 16 | ((0x40u * 127) / 255) << 8 |
                             ((0x10u * 128 + 0x60 * 127) / 255);
    struct Case {
        bool alphaPlane;
        int32_t p, q;
        uint32_t expected;
    };
    for (Case c : {Case{true, 0, 0, kHalf}, Case{true, 255, 255, blended}, Case{true, 0, 255, blended},
                   Case{true, 7, 7, kHalf}, Case{false, 0, 255, kHalf}, Case{false, 255, 255, kHalf}}) {
        std::unique_ptr<Frame> frame = filledFrame(2, 1, 32, kBelow);
        DecodedPicture picture = numberedPicture(2, 1, c.alphaPlane);
        picture.pixels[0] = kHalf;
        picture.pixels[1] = 0x00ABCDEF;  // alpha 0: written unchanged even when blending
        placeDecodedPicture(*frame, 0, 0, picture, c.p, c.q);
        EXPECT_EQ(pixelColour(*frame, 0, 0), c.expected) << c.alphaPlane << " " << c.p << " " << c.q;
        EXPECT_EQ(pixelColour(*frame, 1, 0), 0x00ABCDEFu);
    }
    std::unique_ptr<Frame> grey = filledFrame(2, 1, 8, 0x11);
    DecodedPicture picture = numberedPicture(2, 1, true);
    picture.pixels[0] = kHalf;
    placeDecodedPicture(*grey, 0, 0, picture, 0, 0);
    EXPECT_EQ(*pixelAddress(*grey, 0, 0), 0x10);
    std::unique_ptr<Frame> other = filledFrame(2, 1, 16, 0);
    EXPECT_TRUE(placeDecodedPicture(*other, 0, 0, picture, 0, 0).drawn);
    EXPECT_EQ(other->pixels[0], 0);
}

TEST(PicturePlacement, BmpDepthsAndTheBlueKey) {
    // 8 bits: entry 7 is pure blue, entry 3 a colour.
    std::vector<uint32_t> palette(8, 0);
    palette[7] = 0x0000FF;
    palette[3] = 0x112233;
    std::vector<uint8_t> indexed = bmpFile(3, 8, {{7, 3, 0}, {3, 7, 7}}, palette);
    std::unique_ptr<Frame> frame = filledFrame(3, 2, 32);
    DrawnArea area = placeBmp(*frame, 0, 0, indexed, 0, 0);
    EXPECT_EQ((std::vector<uint32_t>{pixelColour(*frame, 0, 0), pixelColour(*frame, 1, 0), pixelColour(*frame, 2, 0),
                                     pixelColour(*frame, 0, 1), pixelColour(*frame, 1, 1)}),
              (std::vector<uint32_t>{kUntouched, 0xFF112233, 0xFF000000, 0xFF112233, kUntouched}));
    EXPECT_EQ((std::vector<int32_t>{area.left, area.top, area.right, area.bottom}), (std::vector<int32_t>{0, 0, 2, 1}));
    std::unique_ptr<Frame> grey = filledFrame(3, 2, 8, 0x55);
    placeBmp(*grey, 0, 0, indexed, 0, 0);
    EXPECT_EQ(*pixelAddress(*grey, 0, 0), 7);
    EXPECT_EQ(*pixelAddress(*grey, 2, 1), 7);

    struct Case {
        const char* name;
        int16_t bits;
        std::vector<uint8_t> pixel;
        int32_t p, q;
        uint32_t expected;
    };
    const uint32_t blended = 0xFF000000u | ((0x12u * 128 + 0x20 * 127) / 255) << 16 |
                             ((0x34u * 128 + 0x40 * 127) / 255) << 8 | ((0x56u * 128 + 0x60 * 127) / 255);
    const Case cases[] = {
        {"24_pure_blue_skipped", 24, {0xFF, 0x00, 0x00}, 0, 0, 0xFF204060},
        {"24_near_blue_drawn", 24, {0xFE, 0x00, 0x00}, 0, 0, 0xFF0000FE},
        {"16_all_bits", 16, {0xFF, 0x7F}, 0, 0, 0xFFF8F8F8},
        {"16_pure_blue_kept", 16, {0x1F, 0x00}, 0, 0, 0xFF0000F8},
        {"32_copied_when_p_is_q", 32, {0x56, 0x34, 0x12, 0x80}, 255, 255, 0x80123456},
        {"32_blended_when_p_is_not_q", 32, {0x56, 0x34, 0x12, 0x80}, 0, 255, blended},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Frame> target = filledFrame(1, 1, 32, 0xFF204060);
        placeBmp(*target, 0, 0, bmpFile(1, c.bits, {c.pixel}), c.p, c.q);
        EXPECT_EQ(pixelColour(*target, 0, 0), c.expected) << c.name;
    }
}

TEST(PicturePlacement, BmpFilesThatCannotBeDrawn) {
    std::vector<uint8_t> rows = bmpFile(3, 24, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}});
    std::unique_ptr<Frame> frame = filledFrame(3, 2, 32);
    // The top row is stored last; its padding may be missing, its pixels not.
    std::vector<uint8_t> unpadded(rows.begin(), rows.end() - 3);
    EXPECT_EQ(bmpStatus(unpadded), DecodeStatus::Complete);
    EXPECT_TRUE(placeBmp(*frame, 0, 0, unpadded, 0, 0).drawn);
    std::vector<uint8_t> cut(rows.begin(), rows.end() - 4);
    EXPECT_EQ(bmpStatus(cut), DecodeStatus::Truncated);
    std::vector<uint8_t> headerOnly(rows.begin(), rows.begin() + 53);
    EXPECT_EQ(bmpStatus(headerOnly), DecodeStatus::BadHeader);
    std::vector<uint8_t> fourBits = bmpFile(3, 4, {{0x12, 0x30}});
    std::vector<uint8_t> topDown = rows;  // height −2: rows stored top-down are not supported
    topDown[22] = 0xFE;
    topDown[23] = topDown[24] = topDown[25] = 0xFF;
    // Compressed pixels are refused whatever their length, not read as rows of noise.
    std::vector<uint8_t> runLength8 = runLengthBmpFile();
    std::vector<uint8_t> runLength4 = bmpFile(4, 4, {{0x12, 0x30}, {0x12, 0x30}});
    runLength4[30] = 2;
    std::vector<uint8_t> longRunLength8 = bmpFile(3, 8, {{1, 2, 3}, {1, 2, 3}});
    longRunLength8[30] = 1;
    for (const std::vector<uint8_t>* file : {&runLength8, &runLength4, &longRunLength8}) {
        EXPECT_EQ(bmpStatus(*file), DecodeStatus::CompressedBmp);
    }
    for (const std::vector<uint8_t>* file : {&cut, &headerOnly, &fourBits, &topDown, &runLength8, &runLength4, &longRunLength8}) {
        std::unique_ptr<Frame> untouched = filledFrame(3, 2, 32);
        EXPECT_FALSE(placeBmp(*untouched, 0, 0, *file, 0, 0).drawn);
        EXPECT_EQ(pixelColour(*untouched, 0, 0), kUntouched);
    }
}

}  // namespace
}  // namespace vela::testing
