/*
 * Walks the visible destination pixels and looks up one source pixel for each, so enlarging leaves
 * no gaps.
 */
#include "platform/movie_overlay.h"

#include <algorithm>

namespace vela::platform {

void overlayMovie(std::vector<uint32_t>& shown, int32_t width, int32_t height, const MovieFrame& frame,
                  const ScreenRect& rect) {
    if (frame.pixels.empty() || shown.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return;
    // Edges are inclusive, hence the + 1; a default ScreenRect yields 0 and draws nothing.
    int64_t rectWidth = int64_t{rect.right} - rect.left + 1;
    int64_t rectHeight = int64_t{rect.bottom} - rect.top + 1;
    if (rectWidth <= 0 || rectHeight <= 0) return;
    for (int32_t y = std::max(rect.top, 0); y <= std::min(rect.bottom, height - 1); ++y) {
        // Measured from the unclipped top, so clipping does not shift the picture: offset 101 of
        // 480 rows reads row 50 of 240.
        int64_t sourceY = (y - int64_t{rect.top}) * frame.height / rectHeight;
        const uint32_t* row = frame.pixels.data() + sourceY * frame.width;
        uint32_t* out = shown.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = std::max(rect.left, 0); x <= std::min(rect.right, width - 1); ++x) {
            out[x] = row[(x - int64_t{rect.left}) * frame.width / rectWidth];
        }
    }
}

}  // namespace vela::platform
