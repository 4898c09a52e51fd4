// The two clipping rules of the pixel operations: a rectangle of one frame, and a copy
// rectangle between a source and a destination frame.
#pragma once

#include <cstdint>

#include "frame/frame.h"

namespace vela {

struct FrameRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

struct CopyRect {
    int32_t sx = 0, sy = 0;  // source corner
    int32_t dx = 0, dy = 0;  // destination corner
    int32_t w = 0, h = 0;
};

// Clips to the frame; false when nothing is left to draw.
bool clipToFrame(const Frame& frame, FrameRect& rect);
// Clips the destination side, then the source side, then the size to both frames; false
// when nothing is left to draw.
bool clipCopy(const Frame& source, const Frame& destination, CopyRect& rect);

}  // namespace vela
