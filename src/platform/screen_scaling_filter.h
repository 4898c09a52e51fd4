// The sharp-bilinear filter worked out on the processor: every pixel repeated by the whole
// prescale factor (sharp edges), then the linear filter to the final size, sampling at pixel
// centres as a graphics card does. The window draws with the card where it can; this is its
// way where the renderer has no render targets, and the reference its output is checked with.
#pragma once

#include <cstdint>
#include <vector>

namespace vela::platform {

// `topDown` holds width × height pixels 0x00RRGGBB; the result outWidth × outHeight.
std::vector<uint32_t> sharpBilinear(const std::vector<uint32_t>& topDown, int32_t width, int32_t height,
                                    int32_t outWidth, int32_t outHeight);

}  // namespace vela::platform
