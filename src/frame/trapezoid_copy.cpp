// The trapezoid mapping in its two forms. The horizontal form maps each destination row onto
// one source row and steps along it in 16.16; the vertical form steps the source column in
// 16.16 across the span and the source row along a parabola (by forward differences) from the
// row offset at the left edge to the one at the right edge.
#include "frame/trapezoid_copy.h"

#include <algorithm>
#include <cmath>

#include "frame/clipping.h"
#include "frame/pixel_routines.h"
#include "frame/rotated_fixed_point.h"
#include "scene/frame_changed.h"
#include "script/crt.h"

namespace vela {

namespace {

constexpr int64_t kFixedOne = 65536;

enum Corner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };

struct SourceRect {
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
};

bool insideSource(const Frame& source, WideInt x, WideInt y) {
    return x >= 0 && y >= 0 && x < source.width && y < source.height;
}

// The source as colours (pixelColour), 0 outside.
uint32_t sourceColour(const Frame& source, WideInt x, WideInt y) {
    return insideSource(source, x, y) ? pixelColour(source, static_cast<int32_t>(x), static_cast<int32_t>(y)) : 0;
}

// The source's raw value by its depth: the 32-bit word, or the pixel's byte; 0 outside.
uint32_t sourceRaw(const Frame& source, WideInt x, WideInt y) {
    if (!insideSource(source, x, y)) return 0;
    const uint8_t* address = rowPixel(source, static_cast<int32_t>(x), static_cast<int32_t>(y));
    return source.depth == 32 ? loadPixel32(address) : *address;
}

// The depth rule of putPixel, through the row walk (the destination is 8 or 32 bits).
void store(const Frame& destination, uint8_t* pixel, uint32_t value) {
    if (destination.depth == 32) {
        storePixel32(pixel, value);
    } else {
        *pixel = static_cast<uint8_t>(value);
    }
}

int64_t floorToInt(double value) { return crtFloatToInt(std::floor(value)); }
int64_t ceilToInt(double value) { return crtFloatToInt(std::ceil(value)); }

// Rows Y1 to Y2 map onto source rows ay to by; the left end runs from x0 to x2 and the right
// end from x1 to x3. When both edges fall on one integer row (n = 0) that row is drawn with
// the top edge and the source row ay.
void drawHorizontal(Frame& destination, const Trapezoid& corners, const Frame& source, SourceRect from) {
    double y0 = corners[kTopLeft].y, y2 = corners[kBottomLeft].y;
    int64_t top = 0, bottom = 0, firstRow = 0, lastRow = 0;  // Y1, Y2
    if (y2 <= y0) {
        top = floorToInt(y0);
        bottom = ceilToInt(y2);
        firstRow = bottom;
        lastRow = top;
    } else {
        top = ceilToInt(y0);
        bottom = floorToInt(y2);
        firstRow = top;
        lastRow = bottom;
    }
    firstRow = std::max<int64_t>(firstRow, 0);
    lastRow = std::min<int64_t>(lastRow, destination.height - 1);
    int64_t n = bottom - top;
    double x0 = corners[kTopLeft].x, x1 = corners[kTopRight].x;
    double x2 = corners[kBottomLeft].x, x3 = corners[kBottomRight].x;
    int64_t sourceWidth = int64_t{from.bx} - from.ax;
    for (int64_t y = firstRow; y <= lastRow; ++y) {
        int64_t t = y - top;
        WideInt sourceRow = from.ay + (n == 0 ? 0 : WideInt{t} * (int64_t{from.by} - from.ay) / n);
        int64_t left = ceilToInt(x0 + (n == 0 ? 0 : (x2 - x0) * static_cast<double>(t) / static_cast<double>(n)));
        int64_t right = floorToInt(x1 + (n == 0 ? 0 : (x3 - x1) * static_cast<double>(t) / static_cast<double>(n)));
        int64_t first = std::max<int64_t>(0, left), last = std::min<int64_t>(destination.width - 1, right);
        if (first > last) continue;
        // A span of one pixel (xR = xL) shows the source column ax.
        int64_t span = right - left, u = 0, du = 0;
        if (span != 0) {
            du = sourceWidth * kFixedOne / span;
            u = static_cast<int64_t>(WideInt{first - left} * sourceWidth / span) * kFixedOne;
        }
        uint8_t* pixel = rowPixel(destination, static_cast<int32_t>(first), static_cast<int32_t>(y));
        for (int64_t x = first; x <= last; ++x, u += du, pixel += destination.pixelBytes) {
            store(destination, pixel, sourceColour(source, from.ax + u / kFixedOne, sourceRow));
        }
    }
}

// The x where the edge from a to b crosses row y.
int64_t edgeCrossing(const TrapezoidCorner& a, const TrapezoidCorner& b, int64_t y) {
    if (a.y == b.y) return crtFloatToInt(a.x);  // not reached: such an edge bounds no row
    return crtFloatToInt(a.x + (static_cast<double>(b.x) - a.x) * (static_cast<double>(y) - a.y) /
                                   (static_cast<double>(b.y) - a.y));
}

// Columns XL to XR map onto source columns ax to bx. A width of 0 (XR = XL) shows the source
// column ax with the rows of the left edge; an edge without height (Y2 = Y0, or HR = 0) maps
// its rows onto the source row ay.
void drawVertical(Frame& destination, const Trapezoid& corners, const Frame& source, SourceRect from) {
    const TrapezoidCorner &p0 = corners[kTopLeft], &p1 = corners[kTopRight];
    const TrapezoidCorner &p2 = corners[kBottomLeft], &p3 = corners[kBottomRight];
    int64_t leftX = ceilToInt(p0.x), rightX = floorToInt(p1.x);  // XL, XR
    int64_t m = rightX - leftX;
    int64_t k = m == 0 ? 0 : kFixedOne / m;
    int64_t firstRow = std::max<int64_t>(0, std::min(ceilToInt(p0.y), ceilToInt(p1.y)));
    int64_t lastRow = std::min<int64_t>(destination.height - 1, std::max(floorToInt(p2.y), floorToInt(p3.y)));
    int64_t topLeft = crtFloatToInt(static_cast<double>(p0.y) * kFixedOne);                           // Y0
    int64_t bottomLeft = crtFloatToInt(static_cast<double>(p2.y) * kFixedOne);                        // Y2
    int64_t topStep = crtFloatToInt(static_cast<double>(k) * (static_cast<double>(p1.y) - p0.y));     // dTop
    int64_t bottomStep = crtFloatToInt(static_cast<double>(k) * (static_cast<double>(p3.y) - p2.y));  // dBot
    WideInt topRight = topLeft + WideInt{m} * topStep;                                                // TopR
    WideInt rightHeight = bottomLeft + WideInt{m} * bottomStep - topRight;                            // HR
    int64_t leftHeight = bottomLeft - topLeft;
    int64_t sourceHeight = int64_t{from.by} - from.ay;
    WideInt du = WideInt{int64_t{from.bx} - from.ax} * k;
    bool fromLeft = p0.y < p1.y;  // the parabola's anchor
    for (int64_t y = firstRow; y <= lastRow; ++y) {
        int64_t start = leftX, end = rightX;
        if (y < crtFloatToInt(p0.y)) {
            start = edgeCrossing(p0, p1, y);
        } else if (y < crtFloatToInt(p1.y)) {
            end = edgeCrossing(p0, p1, y);
        }
        if (y > crtFloatToInt(p2.y)) {
            start = edgeCrossing(p2, p3, y);
        } else if (y > crtFloatToInt(p3.y)) {
            end = edgeCrossing(p2, p3, y);
        }
        start = std::max<int64_t>(start, 0);
        end = std::min<int64_t>(end, destination.width - 1);
        if (start > end) continue;
        WideInt fixedY = WideInt{y} * kFixedOne;
        WideInt leftRow = leftHeight == 0 ? 0 : (fixedY - topLeft) * sourceHeight / leftHeight;      // vL
        WideInt rightRow = rightHeight == 0 ? 0 : (fixedY - topRight) * sourceHeight / rightHeight;  // vR
        WideInt a = m == 0 ? 0 : (rightRow - leftRow) * kFixedOne / (WideInt{m} * m);
        WideInt c = fromLeft ? start - leftX : start - rightX;
        WideInt curve = wrappingMultiply(wrappingMultiply(c, c), a);
        WideInt v = fromLeft ? wrappingAdd(leftRow * kFixedOne, curve) : wrappingAdd(rightRow * kFixedOne, -curve);
        WideInt dv = wrappingMultiply(2 * c, a);
        WideInt u = WideInt{start - leftX} * du;
        uint8_t* pixel = rowPixel(destination, static_cast<int32_t>(start), static_cast<int32_t>(y));
        for (int64_t x = start; x <= end; ++x, u += du, pixel += destination.pixelBytes) {
            store(destination, pixel, sourceRaw(source, from.ax + u / kFixedOne, from.ay + v / kFixedOne));
            v = wrappingAdd(v, fromLeft ? dv : wrappingMultiply(dv, -1));
            dv = wrappingAdd(dv, 2 * a);
        }
    }
}

}  // namespace

void copytrape(Engine& engine, Frame& destination, const Trapezoid& corners, Frame& source, int32_t ax, int32_t ay,
               int32_t bx, int32_t by) {
    prepareRows(source);
    prepareRows(destination);
    if (!source.pixels || !drawnInto(destination)) return;
    SourceRect from{ax, ay, bx, by};
    if (corners[kTopLeft].y == corners[kTopRight].y && corners[kBottomLeft].y == corners[kBottomRight].y) {
        drawHorizontal(destination, corners, source, from);
    } else if (corners[kTopLeft].x == corners[kBottomLeft].x && corners[kTopRight].x == corners[kBottomRight].x) {
        drawVertical(destination, corners, source, from);
    } else {
        return;
    }
    for (const TrapezoidCorner& corner : corners) {
        frameChanged(engine, destination, crtFloatToInt(corner.x), crtFloatToInt(corner.y));
    }
}

}  // namespace vela
