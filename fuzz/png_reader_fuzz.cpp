// libFuzzer target: any bytes as a PNG file read as `vela-tool image encode` reads it. A file
// that is taken must give exactly width × height RGBA pixels, each of which is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/png_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vela::platform::PngReadResult result = vela::platform::readPng(std::span<const uint8_t>(data, size));
    if (!result.ok) return 0;
    const vela::platform::RgbaImage& image = result.image;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        std::abort();
    }
    uint32_t sum = 0;
    for (uint8_t byte : image.rgba) sum += byte;
    volatile uint32_t keep = sum;
    (void)keep;
    return 0;
}
