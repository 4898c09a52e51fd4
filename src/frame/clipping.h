// The rectangle of a pixel operation: which frames it draws into, the two clipping rules (a
// rectangle of one frame, and a copy rectangle between a source and a destination frame),
// and the report of what was drawn.
#pragma once

#include <cstdint>

#include "frame/frame.h"

namespace vela {

struct Engine;

struct FrameRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

struct CopyRect {
    int32_t sx = 0, sy = 0;  // source corner
    int32_t dx = 0, dy = 0;  // destination corner
    int32_t w = 0, h = 0;
};

// The operations draw into frames of 8 and 32 bits only and leave others unchanged.
inline bool drawnInto(const Frame& frame) { return frame.pixels && (frame.depth == 8 || frame.depth == 32); }

// Clips to the frame; false when nothing is left to draw (the rectangle is then unchanged).
bool clipToFrame(const Frame& frame, FrameRect& rect);
// Clips the destination side, then the source side, then the size to both frames; false
// when nothing is left to draw (the rectangle is then unchanged).
bool clipCopy(const Frame& source, const Frame& destination, CopyRect& rect);

// Reports a drawn rectangle to frameChanged by its first and last corner: (x, y) and
// (x + w, y + h).
void reportDrawn(Engine& engine, Frame& frame, int32_t x, int32_t y, int32_t w, int32_t h);

}  // namespace vela
