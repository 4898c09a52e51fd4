// The movie's picture laid over a picture of the screen, as it is seen: scaled into its
// rectangle by the nearest pixel, clipped to the screen. The displays use it for what they
// report as shown.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace vela::platform {

// `shown`: width × height pixels, top row first; `rect` in its pixels (inclusive).
void overlayMovie(std::vector<uint32_t>& shown, int32_t width, int32_t height, const MovieFrame& frame,
                  const ScreenRect& rect);

}  // namespace vela::platform
