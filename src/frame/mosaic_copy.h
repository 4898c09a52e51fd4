// The tile effects of mozcopy: a rectangle of the source cut into tiles of `size` pixels
// and drawn into the destination. Kinds: 0 mirrored tiles, 1 mosaic of tile centres,
// 2 diamond tiles, 3 mosaic of tile averages; other kinds draw nothing. A size of 1 or less is
// a plain copy for every kind. Reports what it drew with frameChanged.
#pragma once

#include <cstdint>

#include "frame/clipping.h"
#include "frame/frame.h"

namespace vela {

struct Engine;

enum MosaicKind : int32_t {
    kMirroredTiles = 0,
    kCentredMosaic = 1,
    kDiamondTiles = 2,
    kAveragedMosaic = 3,
};

void mozcopy(Engine& engine, int32_t kind, Frame& destination, Frame& source, CopyRect rect, int32_t size);

}  // namespace vela
