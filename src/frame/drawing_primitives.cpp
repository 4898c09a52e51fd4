#include "frame/drawing_primitives.h"

#include <algorithm>
#include <cstring>

#include "frame/clipping.h"
#include "frame/pixel_routines.h"
#include "frame/row_bands.h"
#include "frame/row_kernels.h"
#include "scene/frame_changed.h"

namespace vela {

namespace {

constexpr uint32_t kColourBytes = 0x00FFFFFFu;

// Calls fill(firstPixel, pixels) for every row of a clipped rectangle; whole rows are one run.
template <class RowFill>
void forEachRow(Frame& frame, const FrameRect& rect, RowFill fill) {
    if (rect.x == 0 && rect.w == frame.width) {
        fill(rowPixel(frame, 0, rect.y + rect.h - 1), rect.w * rect.h);  // bottom row first in memory
        return;
    }
    for (int32_t j = 0; j < rect.h; ++j) fill(rowPixel(frame, rect.x, rect.y + j), rect.w);
}

void fillBytes(Frame& frame, const FrameRect& rect, uint32_t colour) {
    forEachRow(frame, rect, [&](uint8_t* row, int32_t count) {
        std::memset(row, static_cast<uint8_t>(colour), static_cast<size_t>(count));
    });
}

// A line's k-th point along one axis lies (h + k × delta) / n from its start, truncated toward
// zero. |delta| <= n < 2^32 and k <= n, so the product fits 64 unsigned bits.
int64_t lineOffset(int64_t delta, uint64_t n, uint64_t h, uint64_t k) {
    uint64_t product = k * static_cast<uint64_t>(delta < 0 ? -delta : delta);
    if (delta >= 0) return static_cast<int64_t>((h + product) / n);
    if (product <= h) return 0;
    return -static_cast<int64_t>((product - h) / n);
}

// The steps k in [first, end) of a line whose coordinate start + offset(k) lies in [0, size):
// the offset moves one way only, so they are one run, found by halving.
struct StepRange {
    uint64_t first = 0, end = 0;
};

template <class Offset>
StepRange stepsInside(int64_t start, int64_t delta, int32_t size, uint64_t n, Offset offset) {
    auto firstStepWhere = [&](auto holds) {  // holds is false, then true from some step on
        uint64_t low = 0, high = n + 1;
        while (low < high) {
            uint64_t middle = low + (high - low) / 2;
            if (holds(start + offset(middle))) high = middle; else low = middle + 1;
        }
        return low;
    };
    if (delta >= 0) {
        return {firstStepWhere([](int64_t c) { return c >= 0; }), firstStepWhere([&](int64_t c) { return c >= size; })};
    }
    return {firstStepWhere([&](int64_t c) { return c < size; }), firstStepWhere([](int64_t c) { return c < 0; })};
}

}  // namespace

int32_t point(const Frame& frame, int32_t x, int32_t y) {
    const uint8_t* address = pixelAddress(frame, x, y);
    if (!address) return -1;
    if (frame.depth == 8) return *address;
    if (frame.depth == 32) return static_cast<int32_t>(loadPixel32(address));
    return -1;
}

void pset(Engine& engine, Frame& frame, int32_t x, int32_t y, uint32_t colour) {
    plotBlend(frame, x, y, colour);
    frameChanged(engine, frame, x, y);
}

// Only the steps that land inside the frame are walked, so a line of any length costs at
// most about twice the frame's longer side.
void line(Engine& engine, Frame& frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
    if (dx == 0 && dy == 0) {
        plotBlend(frame, x1, y1, colour);
    } else {
        auto n = static_cast<uint64_t>(std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy));
        uint64_t h = n / 2;
        auto offsetX = [&](uint64_t k) { return lineOffset(dx, n, h, k); };
        auto offsetY = [&](uint64_t k) { return lineOffset(dy, n, h, k); };
        StepRange alongX = stepsInside(x1, dx, frame.width, n, offsetX);
        StepRange alongY = stepsInside(y1, dy, frame.height, n, offsetY);
        uint64_t end = std::min(alongX.end, alongY.end);
        for (uint64_t k = std::max(alongX.first, alongY.first); k < end; ++k) {
            plotBlend(frame, static_cast<int32_t>(x1 + offsetX(k)), static_cast<int32_t>(y1 + offsetY(k)), colour);
        }
    }
    frameChanged(engine, frame, x1, y1);
    frameChanged(engine, frame, x2, y2);
}

void full(Engine& engine, Frame& frame, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    prepareRows(frame);
    FrameRect rect{x, y, w, h};
    if (!drawnInto(frame) || !clipToFrame(frame, rect)) return;
    if (frame.depth == 8) {
        fillBytes(frame, rect, colour);
    } else {
        const RowKernels& kernels = rowKernels(pixelPath());
        forEachRow(frame, rect, [&](uint8_t* row, int32_t count) { kernels.fill32(row, count, colour); });
    }
    reportDrawn(engine, frame, rect.x, rect.y, rect.w, rect.h);
}

void fulla(Engine& engine, Frame& frame, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    if ((colour >> 24) == 0) {
        full(engine, frame, x, y, w, h, colour & kColourBytes);
        return;
    }
    prepareRows(frame);
    FrameRect rect{x, y, w, h};
    if (!drawnInto(frame) || !clipToFrame(frame, rect)) return;
    if (frame.depth == 8) {
        fillBytes(frame, rect, colour);  // plotBlend on 8 bits stores the low byte
    } else {
        const RowKernels& kernels = rowKernels(pixelPath());
        auto kernel = frame.hasAlpha ? kernels.compositeSolid32 : kernels.fade32;
        // Mixing costs arithmetic on every pixel: a large fill is shared out in bands of rows.
        forEachRowBand(rect.h, int64_t{rect.w} * rect.h, [&](int32_t first, int32_t end) {
            forEachRow(frame, FrameRect{rect.x, rect.y + first, rect.w, end - first},
                       [&](uint8_t* row, int32_t count) { kernel(row, count, colour); });
        });
    }
    reportDrawn(engine, frame, rect.x, rect.y, rect.w, rect.h);
}

}  // namespace vela
