/*
 * Encodes a picture the caller already holds as a PNG and writes it to a path, reporting failures
 * on standard error. The pixels are first unpacked into RGBA bytes, then compressed in memory, and
 * the file gets the finished bytes in one write.
 */
#include "shell/screenshot_file.h"

#include <cstdio>
#include <fstream>

#include "platform/png_image.h"

namespace vela {

bool writeScreenshot(const std::vector<uint32_t>& pixels, int32_t width, int32_t height, const std::string& path) {
    if (pixels.empty()) {
        std::fprintf(stderr, "vela: the game showed no screen; no screenshot written to '%s'\n", path.c_str());
        return false;
    }
    platform::RgbaImage image{width, height, {}};
    image.rgba.reserve(pixels.size() * 4);
    for (uint32_t pixel : pixels) {
        image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                                             static_cast<uint8_t>(pixel), 0xFF});
    }
    platform::PngWriteResult png = platform::writePng(image, platform::kPngDefaultCompression);
    std::ofstream file(path, std::ios::binary);
    if (png.ok) file.write(reinterpret_cast<const char*>(png.bytes.data()), static_cast<std::streamsize>(png.bytes.size()));
    // The flush pushes buffered bytes out before success is reported; a stream that never opened
    // fails here too.
    if (!png.ok || !file.flush()) {
        std::fprintf(stderr, "vela: cannot write the screenshot '%s'\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace vela
