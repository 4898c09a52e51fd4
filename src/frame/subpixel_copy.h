// hqcopy: a source rectangle shifted by a fraction of a pixel, each destination pixel mixing
// its four source neighbours in a space made linear by the gamma g and encoded back with 1/g.
// Whole-number positions are a plain copy. Reports what it drew with frameChanged.
#pragma once

#include <cstdint>

#include "frame/frame.h"

namespace vela {

struct Engine;

// Positions beyond ±2^30 and positions that are not numbers draw nothing; a gamma that is not
// above 0 (or not a number) is taken as 1.
void hqcopy(Engine& engine, Frame& destination, int32_t dx, int32_t dy, Frame& source, float sx, float sy, int32_t w,
            int32_t h, float gamma);

}  // namespace vela
