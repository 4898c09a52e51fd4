// The copies between two frames that move pixels without scaling: plain, transparent,
// tinted grey, negative and table-converted. Source and destination may be one frame.
// Each clips its rectangle and reports what it drew with frameChanged.
#pragma once

#include <array>
#include <cstdint>

#include "frame/clipping.h"
#include "frame/frame.h"

namespace vela {

struct Engine;

void copy(Engine& engine, Frame& source, Frame& destination, CopyRect rect);
void ccopy(Engine& engine, Frame& source, Frame& destination, CopyRect rect);
// copy and ccopy without their preparation and report, for a caller that has prepared both
// frames' rows and clipped the rectangle (the screen composition, which draws bands of the
// screen at once on several threads): they write only the destination's pixels in `rect`.
void copyPrepared(const Frame& source, Frame& destination, const CopyRect& rect);
void ccopyPrepared(const Frame& source, Frame& destination, const CopyRect& rect);
void gcopy(Engine& engine, Frame& source, Frame& destination, CopyRect rect, uint32_t colour);
void ncopy(Engine& engine, Frame& source, Frame& destination, CopyRect rect);
// Converts the bytes of an 8-bit source (other sources draw nothing) by the table: 0 and
// entries from 0x1000000 on are colours, 1..0xFFFFFF name frames whose pixel at the same offset
// within the rectangle is taken; an entry that names no frame leaves its pixels unchanged.
void cnvcopy(Engine& engine, Frame& source, Frame& destination, CopyRect rect,
             const std::array<int32_t, 256>& table);

}  // namespace vela
