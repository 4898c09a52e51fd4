// The bounding box of a frame's non-zero pixels (a 32-bit pixel counts when any of its 32
// bits is set, alpha included).
#pragma once

#include <cstdint>

#include "frame/frame.h"

namespace vela {

// Inclusive, in image coordinates. A frame without such pixels (or of a depth other than
// 8 and 32) gives left = width, top = height, right = bottom = -1.
struct FrameBounds {
    int32_t left = 0, top = 0, right = -1, bottom = -1;
};

FrameBounds nonZeroBounds(const Frame& frame);

}  // namespace vela
