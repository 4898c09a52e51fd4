/*
 * Visits every pixel row by row and widens a box around each one that has a non-zero byte, so one
 * pass finds all four sides.
 */
#include "frame/frame_bounds.h"

#include <algorithm>
#include <cstring>

namespace vela {

namespace {

bool pixelSet(const uint8_t* pixel, int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i) {
        if (pixel[i] != 0) return true;
    }
    return false;
}

}  // namespace

FrameBounds nonZeroBounds(const Frame& frame) {
    // Starts inside out so that the first hit sets every side: a lone pixel (3, 5) gives 3, 5, 3,
    // 5.
    FrameBounds bounds{frame.width, frame.height, -1, -1};
    if ((frame.depth != 8 && frame.depth != 32) || !frame.pixels) return bounds;
    int32_t bytes = bytesPerPixel(frame);
    for (int32_t y = 0; y < frame.height; ++y) {
        const uint8_t* row = pixelAddress(frame, 0, y);
        for (int32_t x = 0; x < frame.width; ++x) {
            if (!pixelSet(row + static_cast<ptrdiff_t>(x) * bytes, bytes)) continue;
            bounds.left = std::min(bounds.left, x);
            bounds.right = std::max(bounds.right, x);
            bounds.top = std::min(bounds.top, y);
            bounds.bottom = std::max(bounds.bottom, y);
        }
    }
    return bounds;
}

}  // namespace vela
