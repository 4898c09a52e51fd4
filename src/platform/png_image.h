// PNG files read into and written from plain 8-bit RGBA images, with libpng.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vela::platform {

// Pixels in reading order: the top row first, each pixel the bytes red, green, blue, alpha.
struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4 bytes
};

constexpr int kPngBestCompression = 9;
constexpr int kPngDefaultCompression = 6;

struct PngReadResult {
    bool ok = false;
    RgbaImage image;
    std::string error;  // why the bytes are not a readable PNG (when not ok)
};

struct PngWriteResult {
    bool ok = false;
    std::vector<uint8_t> bytes;
    std::string error;
};

// Any colour type and bit depth, interlaced or not, is expanded to 8-bit RGBA (16-bit
// channels keep their high byte; without transparency alpha is 255).
PngReadResult readPng(std::span<const uint8_t> file);

// An image whose alpha bytes are all 255 is stored as RGB, others as RGBA; `compressionLevel`
// is zlib's, 0 to 9.
PngWriteResult writePng(const RgbaImage& image, int compressionLevel);

}  // namespace vela::platform
