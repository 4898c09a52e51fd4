// The trapezoid mapping: a source rectangle drawn onto a destination shape whose top and bottom
// edges are horizontal (a perspective floor or ceiling) or whose left and right edges are
// vertical (a wall seen from the side). Source and destination may be one frame.
#pragma once

#include <array>
#include <cstdint>

#include "frame/frame.h"

namespace vela {

struct Engine;

struct TrapezoidCorner {
    float x = 0, y = 0;
};
// Top-left, top-right, bottom-left, bottom-right.
using Trapezoid = std::array<TrapezoidCorner, 4>;

// The source rectangle from (ax, ay) to (bx, by), both corners included, onto the shape. A
// shape with neither two horizontal nor two vertical edges draws nothing and reports nothing.
// Source pixels outside the source read as 0.
void copytrape(Engine& engine, Frame& destination, const Trapezoid& corners, Frame& source, int32_t ax, int32_t ay,
               int32_t bx, int32_t by);

}  // namespace vela
