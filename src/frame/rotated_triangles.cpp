// The triangle mappings. The corners are sorted from the top; each destination row between
// the top and bottom corner is crossed by two edges, and the span between them steps its
// source position in 16.16 from the edges' source points. Destination pixels whose source
// position lies outside the source are left as they are.
#include <algorithm>
#include <cmath>
#include <utility>

#include "frame/clipping.h"
#include "frame/pixel_routines.h"
#include "frame/rotated_copies.h"
#include "scene/frame_changed.h"
#include "script/crt.h"

namespace vela {

namespace {

constexpr int kFixedShift = 16;
constexpr double kFixedOne = 65536.0;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int32_t kFullOpacity = 255;

// A point where an edge crosses a row, with the source point it carries.
struct EdgePoint {
    double x = 0, sx = 0, sy = 0;
};

// The point of the edge from a to b at row fy; a itself when the edge has no height.
EdgePoint onEdge(const MappedPoint& a, const MappedPoint& b, double fy) {
    if (a.y == b.y) return {a.x, a.sx, a.sy};
    double t = (fy - a.y) / (static_cast<double>(b.y) - a.y);
    return {a.x + t * (static_cast<double>(b.x) - a.x), a.sx + t * (static_cast<double>(b.sx) - a.sx),
            a.sy + t * (static_cast<double>(b.sy) - a.sy)};
}

int64_t fixedFloor(double value) { return crtFloatToInt(std::floor(value * kFixedOne)); }

// Calls visit(x, y, sourceX, sourceY) for every destination pixel of the triangle whose source
// position lies inside the source, rows from the top and pixels from the left.
template <class Visit>
void forEachMappedPixel(const Frame& destination, const Frame& source, MappedTriangle corners, Visit visit) {
    if (corners[1].y < corners[0].y) std::swap(corners[0], corners[1]);
    if (corners[2].y < corners[0].y) std::swap(corners[0], corners[2]);
    if (corners[2].y < corners[1].y) std::swap(corners[1], corners[2]);
    int64_t firstRow = std::max(0, crtFloatToInt(std::ceil(corners[0].y)));
    int64_t lastRow = std::min(destination.height - 1, crtFloatToInt(std::floor(corners[2].y)));
    int64_t sourceWidth = int64_t{source.width} << kFixedShift, sourceHeight = int64_t{source.height} << kFixedShift;
    for (int64_t y = firstRow; y <= lastRow; ++y) {
        auto fy = static_cast<double>(y);
        EdgePoint a = fy < corners[1].y ? onEdge(corners[0], corners[1], fy) : onEdge(corners[1], corners[2], fy);
        EdgePoint b = onEdge(corners[0], corners[2], fy);
        if (b.x < a.x) std::swap(a, b);
        int64_t start = crtFloatToInt(std::floor(a.x));
        int64_t end = int64_t{crtFloatToInt(std::ceil(b.x))} - 1;
        int64_t u = 0, v = 0, du = 0, dv = 0;
        if (a.x == b.x) {
            u = fixedFloor(a.sx);
            v = fixedFloor(a.sy);
        } else {
            double slopeU = (b.sx - a.sx) / (b.x - a.x), slopeV = (b.sy - a.sy) / (b.x - a.x);
            du = fixedFloor(slopeU);
            dv = fixedFloor(slopeV);
            u = fixedFloor((std::floor(a.x) - a.x) * slopeU + a.sx);
            v = fixedFloor((std::floor(a.x) - a.x) * slopeV + a.sy);
        }
        if (start < 0) {  // the skipped pixels' steps (each term at most 2^62)
            u -= start * du;
            v -= start * dv;
            start = 0;
        }
        end = std::min<int64_t>(end, destination.width - 1);
        for (int64_t x = start; x <= end; ++x, u += du, v += dv) {
            if (u < 0 || u >= sourceWidth || v < 0 || v >= sourceHeight) continue;
            visit(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(u >> kFixedShift),
                  static_cast<int32_t>(v >> kFixedShift));
        }
    }
}

// The source word over the destination by its alpha A: 255 copies it, 0 leaves the pixel,
// otherwise each colour byte dX + floor((sX − dX)·A / 256), opaque.
uint32_t blendByAlpha(uint32_t s, uint32_t d) {
    uint32_t alpha = s >> 24;
    if (alpha == 255) return s;
    uint32_t mixed = kOpaque;
    for (int shift = 0; shift < 24; shift += 8) {
        auto difference = static_cast<int32_t>(channel(s, shift)) - static_cast<int32_t>(channel(d, shift));
        auto value = static_cast<int32_t>(channel(d, shift)) + ((difference * static_cast<int32_t>(alpha)) >> 8);
        mixed |= static_cast<uint32_t>(value) << shift;
    }
    return mixed;
}

void reportCorners(Engine& engine, Frame& destination, const MappedTriangle& triangle) {
    for (const MappedPoint& corner : triangle) {
        frameChanged(engine, destination, crtFloatToInt(corner.x), crtFloatToInt(corner.y));
    }
}

}  // namespace

void copytrans(Engine& engine, Frame& destination, Frame& source, const MappedTriangle& triangle) {
    prepareRows(source);
    prepareRows(destination);
    if (!source.pixels || !drawnInto(destination)) return;
    if (source.depth == 32 && destination.depth == 32) {
        if (source.hasAlpha) {
            forEachMappedPixel(destination, source, triangle, [&](int32_t x, int32_t y, int32_t sx, int32_t sy) {
                uint32_t s = loadPixel32(rowPixel(source, sx, sy));
                if ((s >> 24) == 0) return;
                uint8_t* pixel = rowPixel(destination, x, y);
                storePixel32(pixel, blendByAlpha(s, loadPixel32(pixel)));
            });
        } else {
            forEachMappedPixel(destination, source, triangle, [&](int32_t x, int32_t y, int32_t sx, int32_t sy) {
                storePixel32(rowPixel(destination, x, y), loadPixel32(rowPixel(source, sx, sy)));
            });
        }
    } else {
        forEachMappedPixel(destination, source, triangle, [&](int32_t x, int32_t y, int32_t sx, int32_t sy) {
            putPixel(destination, x, y, pixelColour(source, sx, sy));
        });
    }
    reportCorners(engine, destination, triangle);
}

void addcopytrans(Engine& engine, Frame& destination, Frame& source, const MappedTriangle& triangle, int32_t opacity) {
    prepareRows(source);
    prepareRows(destination);
    if (!source.pixels || !drawnInto(destination)) return;
    auto a = static_cast<uint32_t>(std::clamp(opacity, 0, kFullOpacity));
    // Each pixel is drawn as pset draws it; its report is folded into one of the drawn pixels'
    // bounding box, which marks the same screen area.
    int32_t left = destination.width, top = destination.height, right = -1, bottom = -1;
    forEachMappedPixel(destination, source, triangle, [&](int32_t x, int32_t y, int32_t sx, int32_t sy) {
        uint32_t d = pixelColour(destination, x, y), s = pixelColour(source, sx, sy);
        uint32_t sum = kOpaque;
        for (int shift = 0; shift < 24; shift += 8) {
            uint32_t dX = channel(d, shift);
            uint32_t added = (dX * (255 - a) + (channel(s, shift) * (s >> 24) / 255 + dX) * a) / 255;
            sum |= std::min(added, 255u) << shift;
        }
        plotBlend(destination, x, y, sum);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    });
    if (right >= 0) {
        frameChanged(engine, destination, left, top);
        frameChanged(engine, destination, right, bottom);
    }
    reportCorners(engine, destination, triangle);
}

}  // namespace vela
