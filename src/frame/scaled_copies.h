// The scaled copies between two frames: the source rectangle `from` shown in the destination
// rectangle `to`. zcopy takes the nearest source pixel, zblendcopy the same pixels made
// translucent by an opacity, hzcopy mixes neighbouring pixels (magnifying) or averages the
// covered area (reducing) in squared colour space. A negative destination width or height
// turns the picture over along that axis, walking the source from sx + sw (sy + sh) backwards.
// Source pixels outside the source frame read as 0; nothing outside the destination frame is
// written. Each reports its destination rectangle with frameChanged.
#pragma once

#include <cstdint>

#include "frame/clipping.h"
#include "frame/frame.h"

namespace vela {

struct Engine;

void zcopy(Engine& engine, Frame& destination, FrameRect to, Frame& source, FrameRect from);
// opacity 0..255 (values beyond are taken as the nearer end) scales each source alpha byte.
void zblendcopy(Engine& engine, Frame& destination, FrameRect to, Frame& source, FrameRect from, int32_t opacity);
void hzcopy(Engine& engine, Frame& destination, FrameRect to, Frame& source, FrameRect from);

}  // namespace vela
