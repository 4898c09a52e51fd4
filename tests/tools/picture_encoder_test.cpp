// The FD and FE encoders: the engine's decoders turn every encoded picture back into exactly
// its pixels (the colour bytes, and the alpha when the picture has an alpha plane), for
// the sample pictures at every awkward size and for pictures made to hit the arithmetic's
// edges; the sizes against PNG are printed for the record.
#include "tools/fd_encoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "frame/fd_decoder.h"
#include "frame/fe_decoder.h"
#include "tools/fe_encoder.h"
#include "platform/png_image.h"
#include "tools/sample_pictures.h"

namespace vela::tools {
namespace {

struct Format {
    const char* name;
    EncodedPicture (*encode)(const platform::RgbaImage&);
    DecodedPicture (*decode)(std::span<const uint8_t>);
};
const Format kFormats[] = {{"FD", encodeFd, decodeFd}, {"FE", encodeFe, decodeFe}};

bool isOpaque(const platform::RgbaImage& image) {
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        if (image.rgba[i] != 0xFF) return false;
    }
    return true;
}

// Encodes and decodes, and checks every pixel: picture row r (0 the top) is array row
// height − 1 − r; colour-only pictures are compared on their colour bytes alone.
void expectRoundTrip(const Format& format, const platform::RgbaImage& image, const std::string& label) {
    SCOPED_TRACE(std::string(format.name) + " " + label + " " + std::to_string(image.width) + "x" +
                 std::to_string(image.height));
    EncodedPicture encoded = format.encode(image);
    ASSERT_TRUE(encoded.ok) << encoded.error;
    bool opaque = isOpaque(image);
    ASSERT_GE(encoded.bytes.size(), 16u);
    EXPECT_EQ(encoded.bytes[0], 'F');
    EXPECT_EQ(encoded.bytes[1], format.name[1]);
    EXPECT_EQ(encoded.bytes[2], opaque ? 24 : 32);

    DecodedPicture decoded = format.decode(encoded.bytes);
    ASSERT_EQ(decoded.status, DecodeStatus::Complete);
    ASSERT_EQ(decoded.width, image.width);
    ASSERT_EQ(decoded.height, image.height);
    EXPECT_EQ(decoded.hasAlphaPlane, !opaque);
    uint32_t compared = opaque ? 0xFFFFFFu : 0xFFFFFFFFu;
    for (int32_t row = 0; row < image.height; ++row) {
        for (int32_t column = 0; column < image.width; ++column) {
            const uint8_t* in = &image.rgba[(static_cast<size_t>(row) * static_cast<size_t>(image.width) + static_cast<size_t>(column)) * 4];
            uint32_t expected = uint32_t{in[3]} << 24 | uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
            uint32_t actual = decoded.pixels[static_cast<size_t>(image.height - 1 - row) * static_cast<size_t>(image.width) + static_cast<size_t>(column)];
            ASSERT_EQ(actual & compared, expected & compared) << "at column " << column << ", row " << row;
        }
    }
}

struct Sample {
    const char* name;
    platform::RgbaImage (*make)(int32_t, int32_t, bool);
};
const Sample kSamples[] = {{"photograph", makePhotograph}, {"line art", makeLineArt}};

TEST(PictureEncoderTest, SamplePicturesComeBackExactlyAtEverySize) {
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {1, 23}, {37, 1}, {2, 9}, {3, 29}, {5, 4}, {97, 61}, {320, 240}};
    for (const Format& format : kFormats) {
        for (const Sample& sample : kSamples) {
            for (bool withAlpha : {false, true}) {
                for (auto [width, height] : sizes) {
                    expectRoundTrip(format, sample.make(width, height, withAlpha),
                                    std::string(sample.name) + (withAlpha ? " with alpha" : ""));
                }
            }
        }
    }
}

// Line art compresses to a few bits a pixel: its decode starts with an array far smaller
// than the picture and grows it as the steps reach further.
TEST(PictureEncoderTest, PicturesLargerThanTheirFirstArrayComeBackExactly) {
    for (const Format& format : kFormats) {
        for (bool withAlpha : {false, true}) {
            expectRoundTrip(format, makeLineArt(700, 500, withAlpha), withAlpha ? "line art with alpha" : "line art");
        }
    }
}

// Pictures made to reach the steps' edges: colours at the channel limits (residual borrows
// between channels), exact gradients (runs of differences), noise (literals), one long flat
// area (runs split at their limit), alpha of every value in runs of every length.
platform::RgbaImage madePicture(int32_t width, int32_t height, const std::function<std::array<uint8_t, 4>(int32_t, int32_t)>& pixel) {
    platform::RgbaImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4)};
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            std::array<uint8_t, 4> value = pixel(x, y);
            std::copy(value.begin(), value.end(), image.rgba.begin() + (static_cast<ptrdiff_t>(y) * width + x) * 4);
        }
    }
    return image;
}

TEST(PictureEncoderTest, PicturesAtTheArithmeticsEdgesComeBackExactly) {
    std::mt19937 random(5);
    const uint8_t limits[] = {0x00, 0x01, 0x7F, 0x80, 0x81, 0xFE, 0xFF};
    auto limit = [&] { return limits[random() % std::size(limits)]; };
    auto byte = [&] { return static_cast<uint8_t>(random()); };
    const std::pair<const char*, platform::RgbaImage> pictures[] = {
        {"channel limits", madePicture(61, 47, [&](int32_t, int32_t) { return std::array<uint8_t, 4>{limit(), limit(), limit(), 0xFF}; })},
        {"limits with alpha", madePicture(29, 31, [&](int32_t, int32_t) { return std::array<uint8_t, 4>{limit(), limit(), limit(), limit()}; })},
        {"gradients", madePicture(90, 70, [](int32_t x, int32_t y) {
             return std::array<uint8_t, 4>{static_cast<uint8_t>(3 * x + y), static_cast<uint8_t>(250 - 2 * y),
                                           static_cast<uint8_t>(x * y), 0xFF};
         })},
        {"noise", madePicture(40, 40, [&](int32_t, int32_t) { return std::array<uint8_t, 4>{byte(), byte(), byte(), byte()}; })},
        {"flat", madePicture(300, 300, [](int32_t, int32_t) { return std::array<uint8_t, 4>{9, 8, 7, 0xFF}; })},
        {"alpha runs", madePicture(256, 20, [&](int32_t x, int32_t y) {
             return std::array<uint8_t, 4>{10, 20, 30, static_cast<uint8_t>(y % 2 ? x : (x * y) / 64)};
         })},
    };
    for (const Format& format : kFormats) {
        for (const auto& [name, image] : pictures) expectRoundTrip(format, image, name);
    }
}

TEST(PictureEncoderTest, PicturesTheHeaderCannotHoldAreRefused) {
    const platform::RgbaImage pictures[] = {
        {0, 5, {}},
        {65536, 1, std::vector<uint8_t>(65536 * 4, 0xFF)},
        {2, 2, std::vector<uint8_t>(15, 0xFF)},  // one byte short
    };
    for (const Format& format : kFormats) {
        for (const platform::RgbaImage& image : pictures) {
            EncodedPicture encoded = format.encode(image);
            EXPECT_FALSE(encoded.ok) << format.name << " " << image.width << "x" << image.height;
            EXPECT_FALSE(encoded.error.empty());
            EXPECT_TRUE(encoded.bytes.empty());
        }
    }
}

// Not a check of the sizes: a record of them, beside PNG at its best compression.
TEST(PictureEncoderTest, PrintsCompressedSizesBesidePng) {
    constexpr int32_t width = 640, height = 480;
    for (const Sample& sample : kSamples) {
        for (bool withAlpha : {false, true}) {
            platform::RgbaImage image = sample.make(width, height, withAlpha);
            EncodedPicture fd = encodeFd(image), fe = encodeFe(image);
            platform::PngWriteResult png = platform::writePng(image, platform::kPngBestCompression);
            ASSERT_TRUE(fd.ok && fe.ok && png.ok);
            std::string line = std::string(sample.name) + (withAlpha ? " with alpha" : "") + " " +
                               std::to_string(width) + "x" + std::to_string(height) + ": FD " +
                               std::to_string(fd.bytes.size()) + " bytes, FE " + std::to_string(fe.bytes.size()) +
                               " bytes, PNG level 9 " + std::to_string(png.bytes.size()) + " bytes";
            std::cout << "[ sizes    ] " << line << "\n";
            ::testing::Test::RecordProperty(std::string(sample.name) + (withAlpha ? " with alpha" : ""), line);
        }
    }
}

}  // namespace
}  // namespace vela::tools
