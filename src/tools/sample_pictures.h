// Synthetic pictures made in code, for the picture tests, the decoder benchmark and the
// demo's picture sources: a "photograph" (smooth gradients, shaded shapes, fine texture and
// noise) and "line art" (flat colours, lines, outlines and text-like strokes). The same
// arguments always give the same pixels.
#pragma once

#include <cstdint>

#include "platform/png_image.h"

namespace vela::tools {

// Without alpha every alpha byte is 255. With alpha the photograph is an oval cut-out with
// a soft edge and a translucent band, the line art's background is fully transparent; the
// top-left pixel is transparent in both, so even a 1 × 1 picture has an alpha channel.
platform::RgbaImage makePhotograph(int32_t width, int32_t height, bool withAlpha);
platform::RgbaImage makeLineArt(int32_t width, int32_t height, bool withAlpha);

}  // namespace vela::tools
