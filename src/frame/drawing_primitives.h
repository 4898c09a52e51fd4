// The drawing primitives: reading a point, plotting, lines, and the opaque and translucent
// rectangle fills. Each reports what it drew with frameChanged.
#pragma once

#include <cstdint>

#include "frame/frame.h"

namespace vela {

struct Engine;

// -1 outside the frame or for depths other than 8 and 32; the byte of an 8-bit frame; the
// whole 32-bit pixel (as a signed number) of a 32-bit frame.
int32_t point(const Frame& frame, int32_t x, int32_t y);
void pset(Engine& engine, Frame& frame, int32_t x, int32_t y, uint32_t colour);
void line(Engine& engine, Frame& frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
void full(Engine& engine, Frame& frame, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
void fulla(Engine& engine, Frame& frame, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);

}  // namespace vela
