// vela-tool image: `image decode IN OUT.png` shows a picture as the engine loads it (into a
// fresh, cleared 32-bit frame of its own size, copied with p = q = 0) and writes it as a
// PNG whose alpha is each pixel's top byte; `image encode IN.png OUT --format fd|fe` writes
// a PNG in one of the engine's compressed formats; `image info IN` says what a picture is.
// An existing OUT is replaced only with --force; bad input writes nothing.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/png_image.h"

namespace vela::tools {

inline constexpr std::string_view kImageToolUsage =
    "image decode [--force] IN OUT.png         write an FD, FE or BMP picture as the engine loads it\n"
    "image encode [--force] IN.png OUT --format fd|fe   encode a PNG as an FD or FE picture\n"
    "image info IN                             the picture's kind, size, depth and alpha plane\n";

// The picture file as the engine draws it into a frame of its own size, top row first,
// alpha the top byte of each frame pixel. False with the reason when the engine would not
// draw it whole (damaged, an unsupported kind or depth, too large for a frame).
bool pictureAsImage(std::span<const uint8_t> file, platform::RgbaImage& image, std::string& error);

int runImageTool(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

}  // namespace vela::tools
