#include "frame/mosaic_copy.h"

#include <algorithm>

#include "frame/drawing_primitives.h"
#include "frame/pixel_routines.h"
#include "frame/plain_copies.h"
#include "frame/scaled_geometry.h"
#include "scene/frame_changed.h"

namespace vela {

namespace {

// The rectangle in 64 bits, so that no clip or corner can overflow.
struct MosaicRect {
    int64_t sx, sy, dx, dy, w, h;
};

// A source pixel as pixelColour reads it, 0 outside the source.
uint32_t sourceColour(const Frame& source, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= source.width || y >= source.height) return 0;
    return pixelColour(source, static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// Calls draw(i, j) for the offsets of the rectangle, rows upward and pixels left to right,
// leaving out the offsets whose destination pixel lies outside the frame (they would draw
// nothing), so that a corner far to the left or top costs nothing.
template <class Draw>
void forEachDestinationOffset(const Frame& destination, const MosaicRect& r, Draw draw) {
    OffsetSpan columns = insideFrameSide({0, r.w}, r.dx, destination.width);
    OffsetSpan rows = insideFrameSide({0, r.h}, r.dy, destination.height);
    for (int64_t j = rows.first; j < rows.end; ++j) {
        for (int64_t i = columns.first; i < columns.end; ++i) draw(i, j);
    }
}

void plotAt(Frame& destination, const MosaicRect& r, int64_t i, int64_t j, uint32_t colour) {
    plotBlend(destination, static_cast<int32_t>(r.dx + i), static_cast<int32_t>(r.dy + j), colour);
}

// Each tile shows the `size` source pixels that follow its first one, in reverse order.
void mirroredTiles(Frame& destination, const Frame& source, MosaicRect& r, int64_t size) {
    r.w = std::min({r.w, destination.width - r.dx, source.width - r.sx});
    r.h = std::min({r.h, destination.height - r.dy, source.height - r.sy});
    forEachDestinationOffset(destination, r, [&](int64_t i, int64_t j) {
        int64_t x = r.sx + (i / size + 1) * size - i % size;
        int64_t y = r.sy + (j / size + 1) * size - j % size;
        plotAt(destination, r, i, j, sourceColour(source, x, y));
    });
}

// Each tile is cut by its diagonals into four triangles, each showing the source pixel at the
// middle of its outer edge.
void diamondTiles(Frame& destination, const Frame& source, const MosaicRect& r, int64_t size) {
    int64_t middle = size / 2;
    forEachDestinationOffset(destination, r, [&](int64_t i, int64_t j) {
        int64_t qi = i / size, ri = i % size, qj = j / size, rj = j % size;
        bool nearCorner = ri + rj < size;
        int64_t x = 0, y = 0;
        if (ri > rj) {
            x = nearCorner ? qi * size + middle : (qi + 1) * size;
            y = nearCorner ? qj * size : qj * size + middle;
        } else {
            x = nearCorner ? qi * size : qi * size + middle;
            y = nearCorner ? qj * size + middle : (qj + 1) * size;
        }
        plotAt(destination, r, i, j, sourceColour(source, r.sx + x, r.sy + y));
    });
}

// One tile of the centred grid: its first offset and its size along one side.
struct TileSpan {
    int64_t first, size;
};

// Tiles on a grid whose edge passes through the middle of a side of `length`: tile b runs from
// b × size + length / 2, the outer tiles cut at the side's ends.
TileSpan centredTile(int64_t b, int64_t size, int64_t length) {
    int64_t top = b * size + length / 2;
    int64_t bottom = top + size;
    TileSpan tile = top < 0 ? TileSpan{0, bottom} : TileSpan{top, size};
    tile.size = std::min(tile.size, length - tile.first);
    return tile;
}

// The grid's tile numbers -n .. n - 1 along a side, narrowed to those whose destination can lie
// inside the frame side from d: a superset, each tile is checked again.
OffsetSpan tileNumbers(int64_t length, int64_t size, int64_t d, int64_t frameSize) {
    int64_t n = ((length + 1) / 2 + size - 1) / size;
    int64_t middle = length / 2;
    return {std::max(-n, floorDivide(-d - middle, size) - 1),
            std::min(n, floorDivide(frameSize - d - middle, size) + 2)};
}

// Calls fill(L, T, tw, th) for the tiles of the centred grid that have pixels and reach into
// the destination frame, tile rows upward and tiles left to right.
template <class Fill>
void forEachCentredTile(const Frame& destination, const MosaicRect& r, int64_t size, Fill fill) {
    OffsetSpan rows = tileNumbers(r.h, size, r.dy, destination.height);
    OffsetSpan columns = tileNumbers(r.w, size, r.dx, destination.width);
    for (int64_t b = rows.first; b < rows.end; ++b) {
        TileSpan tileRow = centredTile(b, size, r.h);
        if (tileRow.size <= 0 || r.dy + tileRow.first >= destination.height || r.dy + tileRow.first + tileRow.size <= 0)
            continue;
        for (int64_t a = columns.first; a < columns.end; ++a) {
            TileSpan tileColumn = centredTile(a, size, r.w);
            if (tileColumn.size <= 0 || r.dx + tileColumn.first >= destination.width ||
                r.dx + tileColumn.first + tileColumn.size <= 0) {
                continue;
            }
            fill(tileColumn.first, tileRow.first, tileColumn.size, tileRow.size);
        }
    }
}

// A 64-bit position or size in 32 bits, far values kept at the ends (full clips them again).
int32_t narrow(int64_t value) { return reportCoordinate(value); }

void fillTile(Engine& engine, Frame& destination, const MosaicRect& r, int64_t left, int64_t top, int64_t width,
              int64_t height, uint32_t value) {
    full(engine, destination, narrow(r.dx + left), narrow(r.dy + top), narrow(width), narrow(height), value);
}

// The source pixel at each tile's centre (the rectangle is clipped to the source first).
void centredMosaic(Engine& engine, Frame& destination, const Frame& source, MosaicRect& r, int64_t size) {
    if (r.sx < 0) {
        r.dx -= r.sx;
        r.w += r.sx;
        r.sx = 0;
    }
    if (r.sy < 0) {
        r.dy -= r.sy;
        r.h += r.sy;
        r.sy = 0;
    }
    r.w = std::min<int64_t>(r.w, source.width - r.sx);
    r.h = std::min<int64_t>(r.h, source.height - r.sy);
    if (r.w <= 0 || r.h <= 0) return;
    forEachCentredTile(destination, r, size, [&](int64_t left, int64_t top, int64_t width, int64_t height) {
        int32_t value = point(source, narrow(r.sx + left + width / 2), narrow(r.sy + top + height / 2));
        fillTile(engine, destination, r, left, top, width, height, static_cast<uint32_t>(value));
    });
}

// The average of each tile's source pixels, bytes 2, 1 and 0 of their points summed apart.
// Only pixels inside the source count; a tile with none takes 0.
void averagedMosaic(Engine& engine, Frame& destination, const Frame& source, const MosaicRect& r, int64_t size) {
    forEachCentredTile(destination, r, size, [&](int64_t left, int64_t top, int64_t width, int64_t height) {
        OffsetSpan columns = insideFrameSide({0, width}, r.sx + left, source.width);
        OffsetSpan rows = insideFrameSide({0, height}, r.sy + top, source.height);
        uint64_t red = 0, green = 0, blue = 0;
        for (int64_t l = rows.first; l < rows.end; ++l) {
            for (int64_t k = columns.first; k < columns.end; ++k) {
                auto colour = static_cast<uint32_t>(point(source, narrow(r.sx + left + k), narrow(r.sy + top + l)));
                red += channel(colour, 16);
                green += channel(colour, 8);
                blue += channel(colour, 0);
            }
        }
        auto count = static_cast<uint64_t>(columns.size() * rows.size());
        uint32_t value = 0;
        if (count > 0) value = static_cast<uint32_t>(red / count << 16 | green / count << 8 | blue / count);
        fillTile(engine, destination, r, left, top, width, height, value);
    });
}

}  // namespace

void mozcopy(Engine& engine, int32_t kind, Frame& destination, Frame& source, CopyRect rect, int32_t size) {
    if (size <= 1) {
        copy(engine, source, destination, rect);
        return;
    }
    prepareRows(source);
    prepareRows(destination);
    if (!source.pixels || !drawnInto(destination)) return;
    MosaicRect r{rect.sx, rect.sy, rect.dx, rect.dy, rect.w, rect.h};
    switch (kind) {
        case kMirroredTiles: mirroredTiles(destination, source, r, size); break;
        case kCentredMosaic: centredMosaic(engine, destination, source, r, size); break;
        case kDiamondTiles: diamondTiles(destination, source, r, size); break;
        case kAveragedMosaic: averagedMosaic(engine, destination, source, r, size); break;
        default: return;
    }
    if (r.w <= 0 || r.h <= 0) return;
    frameChanged(engine, destination, narrow(r.dx), narrow(r.dy));
    frameChanged(engine, destination, narrow(r.dx + r.w), narrow(r.dy + r.h));
}

}  // namespace vela
